#pragma once
#include <wx/gdicmn.h>

#include "AlgorithmDialog.h"
#include "QuorinImage16.h"
#include "QuorinImageList.h"
#include "Rotate.h"

class CSliderSprite;

// The free rotation dialog, layout "IDD_DLG_FREE_ROTATE", for documents of
// one layer: a slider sets the angle, the turned layer is previewed in a
// large black area with two draggable guides for judging horizons and
// verticals, and OK turns the layer (the canvas grows to hold it, or is cut
// to the largest inner rectangle with the crop option). The barrel
// correction derives from it.
class CFreeRotateDlg : public CAlgorithmDialog {
public:
    enum : unsigned { kSeparator = 1057, kSlider = 1058, kCrop = 1059 };
    enum : int { kNone = 0, kVertical = 1, kHorizontal = 2 };
    static constexpr int kPreviewStep = 1;
    static constexpr int kFinalStep = 100;
    static constexpr int kGuideReach = 4;

    CFreeRotateDlg();
    ~CFreeRotateDlg() override;

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    bool OnInitDialog() override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;

    // The rectangle the result is drawn in: the area less 10 pixels on each
    // side, fitted to the result's proportions and centred.
    static wxRect PictureRect(const wxRect& area, int width, int height);
    // The guide the point lies on (kVertical, kHorizontal or kNone); the
    // horizontal guide wins.
    int GuideAt(wxPoint p) const;
    // The algorithm's record for a slider position, for a preview (crop
    // off) or the final run (crop from the check box).
    virtual void* FillRecord(int position, bool final);

    CQuorinImage16 m_dest;
    CQuorinImage8 m_display;
    CQuorinImage16* m_pSource = nullptr;
    CSliderSprite* m_pSlider = nullptr;
    int m_nCrop = 1;
    wxRect m_rcPreview;
    wxRect m_rcPicture;
    int m_nGuideX = 0;
    int m_nGuideY = 0;
    int m_nDrag = kNone;
    int m_nHover = kNone;

protected:
    virtual CAlgorithm* Algorithm() { return &m_rotate; }
    // The final step's history entry.
    virtual bool RecordStep();
    // Loads the icons and sets the slider; the barrel changes the range.
    virtual void SetUpSlider();
    // Shows the result after a run, under the dialog's lock.
    void ShowResult();
    // The slider's position.
    int SliderPosition() const;
    void EnableOK(bool enable);

    CRotate m_rotate;
    ROTATE_PARAM m_param;
    CQuorinImageList m_icons;
    size_t m_nFirstIcon = 0;
    // Set once the final run is queued: later preview ends leave the
    // destination alone.
    bool m_bFinal = false;
};
