#pragma once
#include "ColorRange.h"
#include "DialogSprite.h"
#include "QuorinImage8.h"
#include "RangeSelector.h"
#include "SMenu.h"
#include "SPicView.h"

class COVDoc;
class COVLayer;

// The colour-range dialog (layout "IDD_DLG_COLOR_RANGE"): up to five
// criteria (a hue range on the range selector, highlights, midtones,
// shadows, edges) build a selection channel from the document's current
// layer, previewed on ticks after a change; OK replaces, adds to or takes
// from the document's selection. Presets set a named hue range.
class CSelColorDlg : public CDialogSprite {
public:
    static constexpr unsigned kWholeLayerID = 1034;
    static constexpr unsigned kWithinID = 1035;
    static constexpr unsigned kColourID = 1036;
    static constexpr unsigned kHighlightsID = 1037;
    static constexpr unsigned kMidtonesID = 1038;
    static constexpr unsigned kShadowsID = 1039;
    static constexpr unsigned kReplaceID = 1040;
    static constexpr unsigned kAddID = 1041;
    static constexpr unsigned kSubtractID = 1042;
    static constexpr unsigned kEdgesID = 1043;
    static constexpr unsigned kPresetButtonID = 1044;
    static constexpr unsigned kMaskDisplayID = 1046;
    static constexpr unsigned kLayerDisplayID = 1047;
    static constexpr unsigned kPreviewAreaID = 1048;
    static constexpr unsigned kRangeID = 9999;
    static constexpr unsigned kMenuID = 9998;
    static constexpr unsigned kViewID = 9997;
    static constexpr int kTickFrames = 20;
    // Display modes: the channel as grey, the layer with the channel as
    // transparency.
    static constexpr int kShowMask = 1;
    static constexpr int kShowLayer = 2;

    explicit CSelColorDlg(COVDoc* doc);

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnBtnClicked(unsigned id) override;
    // Builds the channel and puts it into the selection; the dialog stays
    // open with a message when no criterion is on or the channel fails.
    bool OnOK() override;
    void Free(bool all) override;

    // Rebuilds the channel and the preview from the controls.
    void OnPreview();
    // The channel of the current criteria from the document's current
    // layer; false without a layer or memory.
    bool BuildChannel(CChannel8* channel);
    void PopupPresetMenu();
    // Takes the preset of a menu id; false for any other id.
    bool OnMenuPreset(unsigned id);
    // The radios show scope, mode and display; the range selector is
    // enabled with the colour option.
    void UpdateInterface();
    // The criteria as the controls and the range selector hold them.
    COLOR_RANGE_CRITERIA Criteria() const;

    bool m_bWholeLayer = true;
    int m_nMode = CColorRange::kReplace;
    // Bound to the check boxes: colour, highlights, midtones, shadows,
    // edges.
    int m_rgOptions[5] = {};
    CRangeSelector m_range;
    CSMenu m_menu;
    CQuorinImage8 m_preview;
    CSPicView m_view;
    int m_nDisplay = kShowLayer;
    bool m_bDirty = false;

private:
    // The document's current layer; null without one.
    wxSharedPtr<COVLayer> CurrentLayer() const;
    void ShowPreview(const CChannel8& channel);
    void SetOption(unsigned id, bool on);

    COVDoc* m_pDoc;
    bool m_bPreviewShown = false;
};
