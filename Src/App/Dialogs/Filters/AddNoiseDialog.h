#pragma once
#include <wx/gdicmn.h>

#include "AddSomething.h"
#include "AlgorithmFilterDlg.h"
#include "QuorinImageList.h"

// The old-photo effects, layout "IDD_DLG_ADDNOICE": colour fading toward a
// film or a photo tint, grain, scratches and dark corners around a centre
// the user clicks on a small picture of the layer (a marker shows it). The
// dialog opens showing the layer untouched; the first control touched
// starts the previews. OK records the 32-byte record as one step.
class CAddNoiseDialog : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kGrainSlider = 1242,
        kScratchSlider = 1243,
        kFilmOption = 1244,
        kPhotoOption = 1245,
        kCornerSlider = 1246,
        kCornerArea = 1247,
        kFadingSlider = 1248,
    };
    static constexpr unsigned short kStepId = 39;
    static constexpr int kMarkerCell = 12;
    // The marker's point lies this far inside its icon.
    static constexpr int kMarkerOffset = 5;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void OnApply() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void SetFilm(bool film);

    // The dark corners' centre, in whole percent, of a point of the picture.
    static wxPoint CentreAt(const wxRect& picture, wxPoint p);
    // The top left of the marker for a centre in percent.
    static wxPoint MarkerAt(const wxRect& picture, wxPoint centre);
    // Null when a slider's value is refused.
    void* FillRecord() override;
    const AGEING_PARAM& Record() const { return m_param; }
    const wxRect& PictureRect() const { return m_rcPicture; }

    bool m_bFilm = false;
    wxPoint m_centre{50, 50};
    int m_nGrain = 0;
    int m_nScratch = 0;
    int m_nCorner = 0;
    int m_nFading = 0;
    // The algorithm, reachable so that a run's grain can be fixed.
    CAddSomething m_ageing;

protected:
    CAlgorithm& Algorithm() override { return m_ageing; }

private:
    // The small picture of the layer as it now starts, fitted into the
    // area; made on the interface's thread, drawn by the render thread.
    bool MakePicture();
    void DrawDrakCornerPicture();

    CQuorinImageList m_markers;
    CQuorinImage8 m_picture;
    wxRect m_rcArea;
    wxRect m_rcPicture;
    AGEING_PARAM m_param;
};
