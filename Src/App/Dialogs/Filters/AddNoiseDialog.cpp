/*
 * Gathers four slider values, a film or photo choice and a clicked centre into one ageing record,
 * which the preview runs and the history step both use. The dialog paints a small picture of the
 * source with a marker over its own canvas. The interface thread changes that picture, its
 * rectangle and the centre under m_mutex, because the render pass reads them while holding the
 * same mutex.
 */
#include "AddNoiseDialog.h"

#include <algorithm>

#include "AdjustControls.h"
#include "BasicImageResource.h"
#include "DialogControls.h"
#include "FastResample.h"
#include "MessageCodes.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"

namespace {

constexpr int kPictureSamples = 2;
constexpr int kSRGB = 1;
const CPixel8 kBlack{0, 0, 0, 255};

} // namespace

wxPoint CAddNoiseDialog::CentreAt(const wxRect& picture, wxPoint p)
{
    // With the picture at x 20 and 150 wide, a click at 95 gives 75 * 100 / 150 = 50. Points
    // inside give 0 to 99, and the lower bound of 1 avoids a division by zero for an empty
    // rectangle.
    return wxPoint((p.x - picture.x) * 100 / std::max(1, picture.width),
                   (p.y - picture.y) * 100 / std::max(1, picture.height));
}

wxPoint CAddNoiseDialog::MarkerAt(const wxRect& picture, wxPoint centre)
{
    // For the same picture, centre 50 gives 20 + 75 - 5 = 90, which puts the marker's point back
    // at 95. Both divisions truncate, so the marker can lie slightly up and left of the click.
    return wxPoint(picture.x + centre.x * picture.width / 100 - kMarkerOffset,
                   picture.y + picture.height * centre.y / 100 - kMarkerOffset);
}

bool CAddNoiseDialog::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    CMessageSprite* area = GetDlgItem(kCornerArea);
    // The drawing code takes the first marker image without a check, so an empty list has to stop
    // the dialog here.
    if (!area || !GetDlgItem(kFilmOption) || !GetDlgItem(kPhotoOption)
        || !m_markers.Create(CBasicImageResource::GetResourcePath("indicator.png").wc_str(), kMarkerCell)
        || m_markers.m_images.empty())
        return false;
    m_rcArea = area->m_rect;
    // Only the rectangle of this control is used; the dialog draws there itself.
    area->ShowSprite(false);
    // These pairs tie each slider to its member, and UpdateData(true) in FillRecord reads them
    // back.
    AddUpdateDataPair(kGrainSlider, &m_nGrain, DATA_INT, 0, 0);
    AddUpdateDataPair(kScratchSlider, &m_nScratch, DATA_INT, 0, 0);
    AddUpdateDataPair(kCornerSlider, &m_nCorner, DATA_INT, 0, 0);
    AddUpdateDataPair(kFadingSlider, &m_nFading, DATA_INT, 0, 0);
    SetCheck(GetDlgItem(kFilmOption), m_bFilm);
    SetCheck(GetDlgItem(kPhotoOption), !m_bFilm);
    return MakePicture();
}

bool CAddNoiseDialog::MakePicture()
{
    const CQuorinImage16* source = GetSource();
    const wxRect fitted = FitPictureInto(m_rcArea, source->m_nWidth, source->m_nHeight);
    CQuorinImage8 picture;
    if (fitted.IsEmpty()
        || !FastSubSampleResize16(source, &picture, fitted.width, fitted.height, kPictureSamples, wxRect(), kSRGB))
        return false;
    // Made opaque so that the layer's own transparency does not carry over into the small picture.
    for (uint32_t i = 0; i < picture.m_nTotalPixel; ++i)
        picture.GetBuffer()[i].a = 255;
    {
        // The slow resampling is done on a local image, and the lock covers just the swap. Picture
        // and rectangle change together, so a render pass cannot pair a new picture with an old
        // position.
        wxMutexLocker lock(m_mutex);
        m_picture.Swap(picture);
        m_rcPicture = fitted;
    }
    SetRedrawFlag();
    return true;
}

void CAddNoiseDialog::SetFilm(bool film)
{
    m_bFilm = film;
    // Both boxes are set each time, so exactly one of the two options is asked to be ticked.
    SetCheck(GetDlgItem(kFilmOption), m_bFilm);
    SetCheck(GetDlgItem(kPhotoOption), !m_bFilm);
    Preview();
}

void* CAddNoiseDialog::FillRecord()
{
    if (!UpdateData(true))
        return nullptr;
    // Starting from a fresh record keeps values of an earlier run out of fields that are not set
    // below.
    m_param = AGEING_PARAM{};
    m_param.nNoise = m_nGrain;
    m_param.nFading = m_nFading;
    m_param.bFilm = m_bFilm ? 1 : 0;
    m_param.nScratch = m_nScratch;
    m_param.nDarkCorner = m_nCorner;
    m_param.nCenterX = m_centre.x;
    m_param.nCenterY = m_centre.y;
    return &m_param;
}

bool CAddNoiseDialog::ProcessMessage(SpriteMesPtr mes)
{
    // A check message counts only with a nonzero lparam, so an option being cleared does not
    // switch the choice. Handled messages still go on to the base class.
    if (mes->code == SMES_SLIDER)
        Preview();
    else if (mes->code == SMES_CHECK && mes->wparam == kFilmOption && mes->lparam)
        SetFilm(true);
    else if (mes->code == SMES_CHECK && mes->wparam == kPhotoOption && mes->lparam)
        SetFilm(false);
    return CFilterDialog::ProcessMessage(mes);
}

bool CAddNoiseDialog::RenderBaseLayer(unsigned now)
{
    // The base class draws first, as its layer would otherwise cover the picture.
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (drawn && m_canvas.GetBuffer())
        DrawDrakCornerPicture();
    return drawn;
}

// The render pass holds the dialog's mutex.
void CAddNoiseDialog::DrawDrakCornerPicture()
{
    // The fill also covers the margins left where the fitted picture is narrower or lower than the
    // area.
    CBasicImageResource::FillSolidRect(&m_canvas, m_rcArea, kBlack, 255);
    if (!m_picture.GetBuffer())
        return;
    CBasicImageResource::BlendImage(&m_canvas, &m_picture, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
    const wxPoint marker = MarkerAt(m_rcPicture, m_centre);
    CBasicImageResource::BlendImage(&m_canvas, m_markers.m_images[0], marker.x, marker.y, true, wxRect(), 256);
}

void CAddNoiseDialog::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    OnSetCursor(p);
    CFilterDialog::OnMouseMove(p, event);
}

bool CAddNoiseDialog::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host || !m_rcPicture.Contains(p))
        return CFilterDialog::OnSetCursor(p);
    host->SetStockCursor(wxCURSOR_CROSS);
    return true;
}

void CAddNoiseDialog::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    CFilterDialog::OnLButtonDown(p, event);
    if (!m_rcPicture.Contains(p))
        return;
    {
        // The render pass reads the centre for the marker, so the write needs the lock; redraw and
        // preview are asked for after it is released.
        wxMutexLocker lock(m_mutex);
        m_centre = CentreAt(m_rcPicture, p);
    }
    SetRedrawFlag();
    Preview();
}

void CAddNoiseDialog::OnApply()
{
    // This must come before MakePicture, which reads the source that an Apply replaces.
    CAlgorithmFilterDlg::OnApply();
    // The picture shows the layer as it now starts.
    MakePicture();
}

bool CAddNoiseDialog::OnOK()
{
    // No step is recorded when the settings could not be kept.
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(AGEING_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisAddNoise", kStepId, record, sizeof record);
}
