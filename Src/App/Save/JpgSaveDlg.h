#pragma once
#include <cstdint>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "FilterDialog.h"
#include "JpegOptimize.h"
#include "JpegPresets.h"
#include "QuorinImage8.h"
#include "SMenu.h"
#include "SaveFileChooser.h"
#include "TextAsker.h"

class CMetaData;
class COVDoc;
class CSButton;
class CSliderSprite;

// The JPEG save dialog, layout "IDD_DLG_JPG": the flattened document saved
// as JPEG with the optimiser's full control (quality, colour precision,
// metadata, resizing, a target size reached by shrinking or by lowering the
// quality, softening, the extra optimisations), a before/after preview of a
// trial encoding, an information area comparing the source's size with the
// new file's, and presets to store, choose and delete.
//
// The opener sets m_pDoc (and m_pMeta, may be null), creates the dialog and
// runs it modally; OK saves and closes with kIDOK after the save ended,
// Apply saves and stays, close leaves without saving. The edit page's layer
// is never touched: the frame's session is left unbound.
class CJpgSaveDlg : public CFilterDialog {
public:
    enum : unsigned {
        kSizeEdit = 1001,
        kPresetButton = 1052,
        kStorePresetButton = 1082,
        kDeletePresetButton = 1083,
        kQualitySlider = 1084,
        kQualityBySizeButton = 1085,
        kHQColorCheck = 1086,
        kHQColorTipButton = 1087,
        kHQColorDecideButton = 1088,
        kAdpTableTipButton = 1089,
        kExifButton = 1090,
        kAdpTableCheck = 1091,
        kOptMoreTipButton = 1092,
        kBlurSlider = 1093,
        kOptMoreCheck = 1094,
        kImageSizeButton = 1095,
        kTargetEdit = 1096,
        kPolicyButton = 1097,
        kPolicyTipButton = 1098,
        kInfoArea = 1099,
        kMenuId = 100,
        // Menu groups: the hundreds name the group, the rest the choice.
        kMenuSizeGroup = 2,
        kMenuPolicyGroup = 3,
        kMenuPresetGroup = 4,
        kMenuExifGroup = 5,
    };
    // Steps on the algorithm thread.
    enum : int { kStepPreview = 1, kStepSave = 100, kStepSaveClose = 101 };
    // The menu ids hold the preset index in their last two digits.
    static constexpr size_t kMaxPresetMenu = 100;
    static constexpr int kMinSize = 1, kMaxSize = 5000000;
    static constexpr int kMinTargetKB = 1, kMaxTargetKB = 10000;
    static constexpr int kPresetNameLength = 32;

    CJpgSaveDlg();
    ~CJpgSaveDlg() override;

    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    bool OnInitDialog() override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;
    void OnApply() override;
    void Free(bool all) override;
    // Remembers whether the last reading of the controls passed, so that a
    // preview after a refused value does not run (and is not refused twice).
    bool UpdateData(bool save) override;
    // The frame binds no layer: the document is the opener's.
    IEditedDocument* GetDocument() override { return nullptr; }

    // Flattens the document, decides the colour precision, measures the
    // source and loads the presets; false when there is nothing to save.
    bool PrepareDialog();
    void UpdateInterface();
    void OnPreset();
    void OnExif();
    void OnImageSizeType();
    void OnPolicy();
    // A menu command of the four menus (id = group * 100 + index).
    void OnMenuCommand(unsigned id);
    void OnSavePreset();
    void OnDelPreset();
    void OnQualityBySize();
    void SaveNow(bool close);
    void GetDefaultNameAndPath(wxString& folder, wxString& name, const wchar_t* key) const;
    static void SaveLastPath(const wchar_t* path, const wchar_t* key);

    // Reads the controls into the bound values and the two slider values;
    // false when a field's value is refused.
    bool ReadControls();
    // The optimiser's block from the values as ReadControls left them.
    void FillBlock(JPEG_OPTIMIZE_PARAM& block);
    // Bytes the metadata adds to the file for the current choice; 0
    // without metadata.
    uint32_t MetaEstimate() const;
    // The file's expected size: the last trial plus the metadata estimate.
    uint32_t CurrentFileSize() const;
    // Whether the delete button is offered (a stored preset is shown).
    bool IsDeleteEnabled() const { return m_bDeleteEnabled; }
    bool IsSaving() const { return m_bSaving; }
    // The quality of the last run's block (preview or save).
    int GetParamQuality() const { return m_Param.nQuality; }
    // The result of the last finished optimiser run.
    const CJpegOptimize& Optimizer() const { return m_Optimize; }

    COVDoc* m_pDoc = nullptr;
    CMetaData* m_pMeta = nullptr;
    JPEG_OPTIMIZE_PARAM m_Param;
    CJpegPresets m_Presets;
    CQuorinImage8 m_imgBefore;
    CQuorinImage8 m_imgAfter;

    CSButton* m_preset = nullptr;
    CSButton* m_exif = nullptr;
    CSButton* m_imagesize = nullptr;
    CSButton* m_policy = nullptr;
    CSliderSprite* m_quality = nullptr;
    CSliderSprite* m_blur = nullptr;

    // Values bound to the controls.
    int m_nHQColor = 0;
    int m_nAdpQTable = 0;
    int m_nOptMore = 0;
    int m_nSizeValue = 1024;
    int m_nTargetKB = 200;
    // The sliders' values as last read or set.
    int m_nQuality = 90;
    int m_nBlur = 0;
    // Menu choices.
    int m_nExif = 2;
    int m_nSizeType = 0;
    int m_nPolicy = 0;
    wchar_t m_szPreset[kPresetNameLength] = {};

    CSMenu m_Menu;
    wxRect m_rcInfo;
    uint32_t m_nOrgSize = 0;
    bool m_bHasFile = false;
    bool m_bEdited = false;
    bool m_bPreviewed = false;

    // Replaceable for tests: the file chooser, the text prompt.
    SaveFileChooser m_chooseFile;
    TextAsker m_askText;

private:
    // The information area's text pictures; empty ones are made again.
    bool PreparePreview();
    bool DrawPreview();
    void FreeInfoTexts();
    // A preview, or after a running save ends (a save is never aborted
    // for a setting change).
    void RequestPreview();
    // The shown preset name becomes the default's; deleting is off.
    void ShowDefaultPresetName();
    void ShowPresetName();
    void EnableDelete(bool enable);
    void EnableRunButtons(bool enable);
    void PopMenuAt(CSButton* button);
    void Say(const wxString& text);
    // Writes the chosen metadata into the saved file; false when that fails.
    bool WriteMeta(const wchar_t* path);

    CJpegOptimize m_Optimize;
    // What the optimiser writes; swapped into m_imgAfter when a preview
    // ends, so that the after view never draws a picture being replaced.
    CQuorinImage8 m_imgWork;
    CQuorinImage8 m_txtSource, m_txtCurrent, m_txtQuality, m_txtNewSize;
    // What the information area shows, taken when its texts were made.
    uint32_t m_nInfoCurrent = 0;
    wxSize m_sizeInfoBefore, m_sizeInfoAfter;
    bool m_bValuesRead = true;
    bool m_bDeleteEnabled = false;
    bool m_bSaving = false;
    bool m_bPreviewAfterSave = false;
    // The last preview failed for a size no quality reaches.
    bool m_bTargetMissed = false;
};
