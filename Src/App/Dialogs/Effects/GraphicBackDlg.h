#pragma once
#include <wx/gdicmn.h>
#include <wx/sharedptr.h>

#include "FilterDialog.h"
#include "GraphicMaker.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SimpleShadowMaker.h"

class COVDoc;
class COVLayer;

// Puts an extracted object on a generated background, layout
// "IDD_DLG_GRAPHBK": a plain colour or a two-colour linear, radial or
// reflected gradient between two points that the user drags on a small
// picture of the document (a double click on a point picks its colour), and
// a drop shadow placed by a click in the shadow box and shaped by softness
// (1093) and opacity (1062). The after view shows the object over the
// background; OK replaces the document by two layers, the background and the
// object with its shadow. The dialog records no history step: its opener
// does.
//
// Use: SetCutOut (the object, its alpha the matte), SetEditedDocument,
// Create, DoModal.
class CGraphicBackDlg : public CFilterDialog {
public:
    enum : unsigned {
        kStylePanelId = 1001,
        kStylePlaceId = 1249,
        kPictureId = 1250,
        kShadowPlaceId = 1251,
        kSoftnessId = 1093,
        kOpacityId = 1062,
    };
    static constexpr int kStyleCount = 4;
    static constexpr int kStyleIconCell = 40;
    static constexpr int kStyleItemSide = 50;
    static constexpr int kShadowBoxSide = 66;
    static constexpr int kPointSide = 11;
    // The picture keeps this margin inside its control.
    static constexpr int kPictureMargin = 20;
    // Completions of the background run and of the shadow run.
    enum : int { kBackgroundStep = 1, kShadowStep = 2 };
    enum : int { kNoPoint = -1, kFirstPoint = 0, kSecondPoint = 1 };

    // One style's two points (percent of the picture) and colours.
    struct STYLE_SET {
        wxPoint point1;
        CPixel16 colour1;
        wxPoint point2;
        CPixel16 colour2;
    };
    // Answers a colour for the current one; alpha 0 when cancelled.
    using ColourChooser = CPixel16 (*)(CPixel16 colour);

    CGraphicBackDlg();
    ~CGraphicBackDlg() override;

    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Replaces the document by the background and the object; "unexpect"
    // and the dialog stays open when that cannot be done.
    bool OnOK() override;
    bool OnInitDialog() override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;
    IEditedDocument* GetDocument() override { return m_pEdited; }
    void Free(bool all) override;

    void SetCutOut(CQuorinImage16* cutOut) { m_pLayer = cutOut; }
    void SetEditedDocument(IEditedDocument* doc) { m_pEdited = doc; }
    // Makes the style current (its item alone checked) and previews.
    void SetType(int style);
    int GetType() const { return m_nStyle; }
    // Every style back to its default points and colours.
    void ResetStyles();
    STYLE_SET& Style(int style) { return m_styles[style]; }
    // A click in the shadow box (dialog coordinates) moves the shadow by the
    // click's distance from the box centre; false outside the box.
    bool ClickShadowBox(wxPoint p);
    // The 66-pixel square centred in control 1251; empty without it.
    wxRect GetShadowBox() const;
    // The gradient's picture inside control 1250: its rectangle less the
    // margin, shrunk on one axis to the document's proportions, centred.
    wxRect GetPictureRect() const;
    // The window pixel of a point given in percent of the picture.
    static wxPoint PointPixel(const wxRect& picture, wxPoint percent);

    // Runs both makers on the calling thread and lays the result into the
    // layer, as a finished preview does; false when a maker fails.
    bool MakeNow();
    // The finished preview: the layer becomes the background, darkened under
    // the shadow, with the object laid over it centred.
    bool ComposePreview();
    // The two-layer document the preview shows: the background, then the
    // object with its shadow under it at the top-left of their union.
    bool BuildDocument(COVDoc* out, const wchar_t* objectName) const;
    // Where the object lies on the background (centred, floored).
    wxPoint CutOutPosition() const;
    // The union of the object's and the shadow's rectangles on the
    // background.
    wxRect GetLayerRect() const { return m_rcLayer; }
    bool HasShadow() const { return m_shadow.GetBuffer() != nullptr; }
    const CQuorinImage16& Background() const { return m_background; }

    int m_nSoftness = 0;
    int m_nOpacity = 50;
    // In thousandths of the object's reference length, as the shadow box
    // gives it.
    wxPoint m_ptShadowOffset;
    CPanelSprite m_stylePanel;
    ColourChooser m_pChooseColour;

private:
    bool ShadowWanted() const;
    void FillBackgroundParam();
    void FillShadowParam();
    // The shadow's rectangle on the background; empty without a shadow.
    wxRect ShadowRect() const;
    void DrawGraphicPreview();
    void DrawGradient(const wxRect& rect);
    wxPoint DrawCtrlPoint(const wxRect& rect, wxPoint percent, CPixel16 colour);
    void DrawShadowPosition();
    // The control point under p; kNoPoint for none.
    int PointAt(wxPoint p) const;
    void EndDrag();

    STYLE_SET m_styles[kStyleCount];
    CGraphicMaker m_maker;
    GRAPHIC_PARAM m_backParam;
    CSimpleShadowMaker m_shadowMaker;
    SHADOW_PARAM m_shadowParam;
    CQuorinImage16 m_shadow;
    wxRect m_rcLayer;
    CQuorinImage16* m_pLayer = nullptr;
    IEditedDocument* m_pEdited = nullptr;
    CQuorinImage16 m_background;
    CQuorinImageList m_styleIcons;
    int m_nDragged = kNoPoint;
    int m_nStyle = 0;
    // The layer shows the makers' result for the current settings.
    bool m_bPreviewCurrent = false;
    // The layer the views drew from, kept until the dialog is freed once OK
    // replaced the document's layers.
    wxSharedPtr<COVLayer> m_replacedLayer;
};
