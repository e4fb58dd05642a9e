/*
 * Turns the document's layer by the slider's angle, with previews made on the algorithm thread. A
 * slider message leads to a run from m_pSource into m_dest; OnStepEnd then has ShowResult convert
 * m_dest to the 8-bit m_display, which RenderBaseLayer scales and draws under the guides. OK waits
 * for the thread, queues a final run and leaves the dialog open; when that run ends, OnStepEnd
 * swaps the result into the layer, records it and closes. m_bFinal separates the two phases,
 * keeping previews away from m_dest and m_param once the final run is under way.
 */
#include "FreeRotateDlg.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditedDocument.h"
#include "FastResample.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SMessageDlg.h"
#include "SliderSprite.h"

namespace {

constexpr int kIconCell = 24;
// All four cells must load, though one dialog draws only the two starting at m_nFirstIcon.
constexpr int kIconCount = 4;
constexpr int kDashRun = 4;
constexpr int kDisabledAlpha = 96;
const CPixel8 kGuideLight{0xE6, 0xE6, 0xE6, 0xFF};
const CPixel8 kBlack{0, 0, 0, 255};
constexpr double kPi = 3.1415926;
// The guides' handle: a cell of the toolkit's shared icons.
constexpr size_t kHandleCell = 12;

} // namespace

CFreeRotateDlg::CFreeRotateDlg() = default;

CFreeRotateDlg::~CFreeRotateDlg() = default;

wxRect CFreeRotateDlg::PictureRect(const wxRect& area, int width, int height)
{
    wxRect r = area;
    r.Deflate(10);
    if (width <= 0 || height <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    // Cross-multiplying compares the proportions without division, in 64 bits so large pictures
    // cannot overflow. For an area of 1000 x 500 at 0,0 and a 4000 x 3000 picture, the deflated
    // area is 980 x 480; 980 * 3000 exceeds 480 * 4000, so the height limits, the width becomes
    // 640 and x becomes 10 + 340 / 2 = 180.
    if (int64_t(r.width) * height > int64_t(r.height) * width) {
        const int w = int(int64_t(r.height) * width / height);
        r.x += (r.width - w) / 2;
        r.width = w;
    } else {
        const int h = int(int64_t(r.width) * height / width);
        r.y += (r.height - h) / 2;
        r.height = h;
    }
    return r;
}

// The positions are tenths of a degree, so the range is -180 to 180 degrees; FillRecord does the
// conversion.
void CFreeRotateDlg::SetUpSlider() { m_pSlider->SetRange(-1800, 1800, 0, 10, nullptr); }

bool CFreeRotateDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog() || !m_pDoc)
        return false;
    MovMax(50);
    // This is the layer itself, not a copy. Duplicating it into m_dest gives ShowResult an
    // unturned picture to show before any run has ended.
    m_pSource = m_pDoc->GetCurLayerImage();
    if (!m_pSource || !m_dest.DuplicateFrom(m_pSource))
        return false;
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("rotateandbarrel.png").wc_str(), kIconCell)
        || m_icons.m_images.size() < size_t(kIconCount))
        return false;
    ShowResult();
    // A missing control and one of another type both give null here, and either makes the dialog
    // fail to open.
    m_pSlider = dynamic_cast<CSliderSprite*>(GetDlgItem(kSlider));
    if (!m_pSlider || !GetDlgItem(kCrop))
        return false;
    SetUpSlider();
    AddUpdateDataPair(kCrop, &m_nCrop, DATA_RANGE, 1, 0);
    UpdateData(false);
    // The controls take their places now that they exist.
    MoveSprite(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    return true;
}

void CFreeRotateDlg::MoveSprite(int x, int y, int w, int h)
{
    CAlgorithmDialog::MoveSprite(x, y, w, h);
    // The slider and the crop box share the middle two thirds of the width. With w = 900, g is
    // 600: the slider spans 150 to 500 and the crop box 550 to 750, and the gap holds the
    // right-hand icon. Each control is tested for null because this can run before the controls
    // exist.
    const int g = 2 * w / 3;
    const wxRect slider((w - g) / 2, h - 70, g - 250, 20);
    if (CMessageSprite* s = GetDlgItem(kSlider))
        s->MoveSprite(slider.x, slider.y, slider.width, slider.height);
    if (CMessageSprite* c = GetDlgItem(kCrop))
        c->MoveSprite(w - 200 - (w - g) / 2, h - 70, 200, 25);
    if (CMessageSprite* line = GetDlgItem(kSeparator))
        line->MoveSprite(10, h - 40, w - 20, 2);
    m_rcProgress = wxRect(slider.x, slider.y + 25, slider.width - 40, 4);
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite((w - 220) / 2, h - 30, 100, 25);
    if (CMessageSprite* cancel = GetDlgItem(kIDCancel))
        cancel->MoveSprite((w - 220) / 2 + 110, h - 30, 100, 25);
    m_rcPreview = wxRect(10, 40, w - 20, h - 120);
    // The guides start a third of the way into the preview area; a resize puts them back there,
    // and ShowResult later clamps them to the picture.
    m_nGuideX = 10 + ((w - 20) & ~1) / 3;
    m_nGuideY = 40 + ((h - 120) & ~1) / 3;
    SetRedrawFlag();
}

void CFreeRotateDlg::ShowResult()
{
    wxMutexLocker lock(m_mutex);
    m_dest.To8Bit(&m_display, 1);
    // The rectangle is worked out anew after each run because the turned picture can have other
    // proportions than the last one. The guides are then pulled back inside it.
    m_rcPicture = PictureRect(m_rcPreview, int(m_display.m_nWidth), int(m_display.m_nHeight));
    m_nGuideX = std::clamp(m_nGuideX, m_rcPicture.x, m_rcPicture.x + m_rcPicture.width);
    m_nGuideY = std::clamp(m_nGuideY, m_rcPicture.y, m_rcPicture.y + m_rcPicture.height);
}

bool CFreeRotateDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    if (!drawn || !m_canvas.GetBuffer())
        return drawn;
    wxRect area = m_rcPreview;
    // The preview area is clipped to the canvas before it is filled.
    area.Intersect(wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)));
    CBasicImageResource::FillSolidRect(&m_canvas, area, kBlack, 255);
    if (CMessageSprite* slider = GetDlgItem(kSlider)) {
        const wxRect s = slider->m_rect;
        if (m_icons.m_images.size() > m_nFirstIcon + 1) {
            CBasicImageResource::BlendImage(&m_canvas, m_icons.m_images[m_nFirstIcon], s.x - 30, s.y - 2, true, wxRect(), 256);
            CBasicImageResource::BlendImage(&m_canvas, m_icons.m_images[m_nFirstIcon + 1], s.GetRight() + 7, s.y - 2, true,
                                            wxRect(), 256);
        }
    }
    const wxRect pic = m_rcPicture;
    if (m_display.GetBuffer() && pic.width > 0 && pic.height > 0) {
        CQuorinImage8 scaled;
        if (FastSubSampleResize(&m_display, &scaled, pic.width, pic.height, 2, wxRect()))
            CBasicImageResource::BlendImage(&m_canvas, &scaled, pic.x, pic.y, false, wxRect(), 256);
    }
    // Dashed guides, 4-pixel runs of light grey and black.
    auto put = [&](int x, int y, int k) {
        // The pixels are written straight into the row, so each one is tested against the canvas
        // first. k counts from the picture's edge, which keeps the dashes in place while a guide
        // moves: 0 to 3 are light, 4 to 7 black, 8 is light again.
        if (x >= 0 && y >= 0 && x < int(m_canvas.m_nWidth) && y < int(m_canvas.m_nHeight))
            m_canvas.GetRow(unsigned(y))[x] = (k / kDashRun) % 2 == 0 ? kGuideLight : kBlack;
    };
    for (int y = pic.y; y <= pic.GetBottom(); ++y)
        put(m_nGuideX, y, y - pic.y);
    for (int x = pic.x; x <= pic.GetRight(); ++x)
        put(x, m_nGuideY, x - pic.x);
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    if (cells.size() > kHandleCell) {
        CBasicImageResource::BlendImage(&m_canvas, cells[kHandleCell], m_nGuideX - 5, pic.y + pic.height / 2 - 5, true,
                                        wxRect(), 256);
        CBasicImageResource::BlendImage(&m_canvas, cells[kHandleCell], pic.x + pic.width / 2 - 5, m_nGuideY - 5, true,
                                        wxRect(), 256);
    }
    return true;
}

int CFreeRotateDlg::GuideAt(wxPoint p) const
{
    // Outside the picture no guide can be grabbed. Inside, a guide at 233 answers from 229 to 237.
    if (!m_rcPicture.Contains(p))
        return kNone;
    if (std::abs(p.y - m_nGuideY) <= kGuideReach)
        return kHorizontal;
    if (std::abs(p.x - m_nGuideX) <= kGuideReach)
        return kVertical;
    return kNone;
}

void CFreeRotateDlg::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // A running drag is served first and clamps the guide, so the pointer may leave the picture
    // without losing it. The hover state is not updated meanwhile.
    if (m_nDrag == kVertical) {
        m_nGuideX = std::clamp(p.x, m_rcPicture.x, m_rcPicture.x + m_rcPicture.width);
        SetRedrawFlag();
        UpdateRectangle(wxRect(), true);
        return;
    }
    if (m_nDrag == kHorizontal) {
        m_nGuideY = std::clamp(p.y, m_rcPicture.y, m_rcPicture.y + m_rcPicture.height);
        SetRedrawFlag();
        UpdateRectangle(wxRect(), true);
        return;
    }
    m_nHover = GuideAt(p);
    if (!m_rcPicture.Contains(p))
        CAlgorithmDialog::OnMouseMove(p, event);
}

void CFreeRotateDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (m_nDrag == kNone && m_rcPicture.Contains(p)) {
        m_nDrag = GuideAt(p);
        // The capture keeps moves coming when the pointer leaves the window. A press inside the
        // picture that hits no guide is swallowed and does not reach the base class.
        if (m_nDrag != kNone)
            SetMouseCapture();
        return;
    }
    CAlgorithmDialog::OnLButtonDown(p, event);
}

void CFreeRotateDlg::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_nDrag != kNone) {
        // The drag is cleared before the capture is released, so a loss notice caused by the
        // release finds nothing left to end.
        m_nDrag = kNone;
        ReleaseMouseCapture();
        return;
    }
    CAlgorithmDialog::OnLButtonUp(p, event);
}

void CFreeRotateDlg::OnLossMouseCapture()
{
    m_nDrag = kNone;
    CAlgorithmDialog::OnLossMouseCapture();
}

bool CFreeRotateDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // The dragged guide goes before the hovered one, so the cursor keeps its shape when the
    // pointer runs ahead of a clamped guide.
    const int guide = m_nDrag != kNone ? m_nDrag : m_nHover;
    if (!host || guide == kNone)
        return CAlgorithmDialog::OnSetCursor(p);
    host->SetStockCursor(guide == kVertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS);
    return true;
}

bool CFreeRotateDlg::ProcessMessage(SpriteMesPtr mes)
{
    // Once the final run is queued, slider messages still reach the base class but start no
    // preview.
    if (mes->code == SMES_SLIDER && !m_bFinal)
        Preview();
    return CAlgorithmDialog::ProcessMessage(mes);
}

int CFreeRotateDlg::SliderPosition() const { return m_pSlider ? m_pSlider->GetValue() : 0; }

void* CFreeRotateDlg::FillRecord(int position, bool final)
{
    // The record is a member because the thread reads it after this call has returned. Position
    // 455 gives 45.5 degrees, about 0.794 radians. Previews leave the crop off whatever the check
    // box says.
    m_param = ROTATE_PARAM{};
    m_param.dAngle = double(position) / 10 * kPi / 180;
    m_param.nCrop = final ? m_nCrop : 0;
    return &m_param;
}

void CFreeRotateDlg::OnPreview()
{
    // Each run starts from the untouched layer, so successive angles do not add up.
    g_AThread->DoAlgorithm(Algorithm(), m_pSource, &m_dest, FillRecord(SliderPosition(), false), kPreviewStep);
}

void CFreeRotateDlg::EnableOK(bool enable)
{
    if (CMessageSprite* ok = GetDlgItem(kIDOK)) {
        ok->m_bEnabled = enable;
        ok->m_nAlpha = enable ? 255 : kDisabledAlpha;
        ok->UpdateRectangle(wxRect(), true);
    }
}

bool CFreeRotateDlg::OnOK()
{
    if (!UpdateData(true))
        return false;
    EnableOK(false);
    // A preview still running would be writing m_dest and reading m_param, both of which the final
    // run takes over. The wait must therefore come before FillRecord.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    m_bPendingPreview = false;
    // Nothing would change.
    if (SliderPosition() == 0) {
        // An angle of zero closes as a cancel, so no history step is made.
        CAlgorithmDialog::OnCancel();
        return false;
    }
    m_bFinal = true;
    SetReceiver(true);
    g_AThread->DoAlgorithm(Algorithm(), m_pSource, &m_dest, FillRecord(SliderPosition(), true), kFinalStep);
    // False keeps the dialog open; OnStepEnd closes it when the final run has succeeded.
    return false;
}

bool CFreeRotateDlg::RecordStep()
{
    // m_param still holds the angle and crop of the final run, which are what the history step
    // stores.
    uint8_t record[sizeof(ROTATE_PARAM)];
    StoreParamRecord(m_param, record);
    return m_pHistory->Backup(HIS_LAYER, -1, g_App.m_StringTab.Str("hisRotate"), true, 8, record, sizeof record);
}

void CFreeRotateDlg::OnStepEnd(int step, int ok)
{
    if (step != kFinalStep) {
        if (m_bFinal)
            return;
        // A failed preview leaves the last picture; it says nothing.
        if (ok)
            ShowResult();
        // However many slider moves came in during the run, one new preview follows, at the
        // slider's position now.
        if (m_bPendingPreview) {
            m_bPendingPreview = false;
            SetReceiver(true);
            OnPreview();
        }
        SetRedrawFlag();
        return;
    }
    if (!ok) {
        // The layer stays as it was; nothing is recorded.
        m_bFinal = false;
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("unexpect"),
                                                            MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        EnableOK(true);
        return;
    }
    COVDoc* doc = m_pDoc->GetOVDoc();
    const wxSize canvas = doc->m_sizeCavas;
    {
        wxMutexLocker lock(doc->m_Lock);
        // The swap moves the result into the layer without copying and leaves the old pixels in
        // m_dest, where they serve as the way back if recording fails.
        m_pSource->Swap(m_dest);
        CPixel16* p = m_pSource->GetBuffer();
        // Full alpha makes the whole layer opaque, including corners the turned picture does not
        // cover.
        for (uint32_t i = 0; i < m_pSource->m_nTotalPixel; ++i)
            p[i].a = 65535;
        doc->m_sizeCavas = wxSize(int(m_pSource->m_nWidth), int(m_pSource->m_nHeight));
    }
    if (m_bRecordHistory && m_pHistory && !RecordStep()) {
        // A change the history cannot hold could not be undone: the layer
        // and the canvas go back, the selections were never touched.
        {
            wxMutexLocker lock(doc->m_Lock);
            // The second swap undoes the first, and the canvas size saved earlier goes back with
            // it under the same lock.
            m_pSource->Swap(m_dest);
            doc->m_sizeCavas = canvas;
        }
        m_bFinal = false;
        m_pDoc->SetModified();
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("unexpect"),
                                                            MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        EnableOK(true);
        return;
    }
    {
        wxMutexLocker lock(doc->m_Lock);
        // The selections were made for the unturned picture, so they go, but only once the step
        // has been recorded or no recording was wanted.
        doc->m_Channel.Free();
        doc->m_rgpSelMasks.clear();
    }
    m_pDoc->SetModified();
    // The base version is called on purpose: this class's own OnOK would queue another run instead
    // of closing.
    CAlgorithmDialog::OnOK();
}
