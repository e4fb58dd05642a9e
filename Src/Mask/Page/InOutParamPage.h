#pragma once
#include <cstdint>

#include "CurveBox.h"
#include "InjectTool.h"
#include "MaskFreeSelTool.h"
#include "MaskInOutPolygon.h"
#include "PanelSprite.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "SButton.h"
#include "SStaticText.h"
#include "STabPage.h"
#include "StrokeTool.h"

class CInOutMaskPage;

// The settings panel of the inside/outside extraction page: a strip of tool
// buttons (outline, lasso, seed, segment and paint tools for the inside and
// the outside marks, the two show buttons, and the keep, unsure and drop
// strokes), the mask level curve and the matting button. It owns the tools
// behind the buttons and the four display flags the page hands to the view,
// and after every matting run it shows the alpha histogram in the curve box
// and passes the result's alpha through the curve.
class CInOutParamPage : public CSTabPage {
public:
    enum : unsigned {
        kStripID = 1,
        kCurveID = 1007,
        kLabelID = 9999,
        kApplyID = 1200,
        kOutsideLabel = 1000,
        kInsideLabel = 1001,
        kSeparator = 1002,
        kInPolygon = 1012,
        kInSeed = 1013,
        kShowInside = 1015,
        kStrokeIn = 1016,
        kInFree = 1017,
        kInPaint = 1018,
        kInSegment = 1019,
        kOutPolygon = 1101,
        kOutSeed = 1103,
        kShowOutside = 1105,
        kStrokeOut = 1106,
        kOutFree = 1107,
        kStrokeMid = 1117,
        kOutPaint = 1122,
        kOutSegment = 1123,
    };
    static constexpr int kIconCell = 24;
    // The seven stroke tools in the order the panel makes them.
    static constexpr int kStrokeTools = 7;

    explicit CInOutParamPage(const wchar_t* title);

    void SetOwner(CInOutMaskPage* owner) { m_pOwner = owner; }
    bool OnCreate() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool CreatePanel();
    // A copy of the icon with a 5 x 5 colour mark in its bottom-right corner,
    // in a scratch image the strip copies; null when the copy fails.
    CQuorinImage8* AddColorRect(const CQuorinImage8* icon, CPixel8 colour);
    // Enables the tools that need both mark channels and the matting button
    // once the owner's document has them, and ticks the show buttons.
    void UpdateInterface();
    // What a strip item's release does (message 96).
    void OnItem(unsigned id);
    // The matting run ended: the button is usable again, as "apply".
    void OnThreadEnd();
    // The histogram of the result's alpha into the curve box, then the
    // result's alpha through the curve.
    void UpdateCurve(CQuorinImage16* result);

    // The tool behind a strip item, or null.
    CMaskTool* FindTool(unsigned id);
    // The stroke tool of a strip item (the keep stroke for other ids).
    CStrokeTool& StrokeTool(unsigned id) { return m_strokes[StrokeIndex(id)]; }
    const CStrokeTool& StrokeTool(unsigned id) const { return m_strokes[StrokeIndex(id)]; }
    static int StrokeIndex(unsigned id);
    // One of the seven stroke, paint and region brushes.
    bool IsStrokeTool(const CMaskTool* tool) const;

    CPanelSprite m_strip;
    CQuorinImageList m_icons;
    CMaskInOutPolygon m_inPolygon;
    CMaskInOutPolygon m_outPolygon;
    CMaskFreeSelTool m_inFree;
    CMaskFreeSelTool m_outFree;
    CInjectTool m_inSeed;
    CInjectTool m_outSeed;
    CStrokeTool m_strokes[kStrokeTools];
    CCurveBox m_curve;
    CSStaticText m_label;
    CSButton m_apply;

    // Read by the page when it tells the view what to draw.
    bool m_bShowInside = true;
    bool m_bShowOutside = true;
    // One of the seven stroke tools is current.
    bool m_bStrokeTool = false;
    // The current stroke tool works on segments or strokes.
    bool m_bSegments = false;

    CQuorinImage16 m_thumb;

private:
    void Refresh();

    CInOutMaskPage* m_pOwner = nullptr;
    CQuorinImage8 m_iconScratch;
};
