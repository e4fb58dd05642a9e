/*
 * Builds a 9 x 9 blur kernel from the chosen kind, size and angle, and hands it to an iterative
 * deconvolution of the visible part of the layer. Any change of a slider or kind goes through
 * PrepareMaskAndPreview, which rebuilds the kernel before the sample and the preview use it.
 * Panning keeps the kernel but previews again, since the region has moved. The blurred sample is
 * shared with the render pass and is guarded by the dialog's mutex.
 */
#include "DeblurDlg.h"

#include <cmath>

#include "AdjustControls.h"
#include "BasicImageResource.h"
#include "MessageCodes.h"
#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "SliderSprite.h"

namespace {

// 9 / 2 gives 4, so cell offsets run from -4 to 4 and the anchor is element 40 of the array.
constexpr int kCentre = CDeblurDlg::kSide / 2;
constexpr int kSizeScale = 2;
// Raw slider units are half pixels: 4 to 16 reads as 2 to 8 px, starting at 2 px.
constexpr int kSizeMin = 4, kSizeMax = 16, kSizeStart = 4;
constexpr int kAngleLimit = 90;
constexpr int kSRGB = 1;
// The Gaussian's base, as the kernels were tuned with it.
constexpr double kGaussBase = 2.7188282;
constexpr double kPi = 3.14159265358979;
// Sample points of a cell, 4 x 4 around its centre.
constexpr double kOffsets[4] = {-0.1875, -0.0625, 0.0625, 0.1875};

} // namespace

int32_t CDeblurDlg::MakeKernel(int kind, double size, double angle, int32_t* weights)
{
    // The Gaussian's spread grows slowly with the size: 2 px gives about 0.81 and 8 px about 1.73.
    const double g = size / 6.5 + 0.5;
    const double a = angle * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    int32_t sum = 0;
    for (int dy = -kCentre; dy <= kCentre; ++dy)
        for (int dx = -kCentre; dx <= kCentre; ++dx) {
            int32_t w = 0;
            if (kind == kGauss) {
                // The centre weighs 32 and fractions are cut off: at 2 px the cell next to it
                // comes to 14.87 and is stored as 14.
                w = int32_t(32 * std::pow(kGaussBase, -(dx * dx + dy * dy) / (2 * g * g)));
            } else {
                for (double oy : kOffsets)
                    for (double ox : kOffsets) {
                        const double x = dx + ox, y = dy + oy;
                        // The lens is a disc of diameter size; the shake is a bar one pixel thick
                        // and size long, horizontal at 0 degrees and vertical at 90. A cell's
                        // weight is the number of its 16 points inside. A 2 px lens gives 16 in
                        // the centre, 8 in each of the four direct neighbours and 0 elsewhere, a
                        // sum of 48.
                        const bool in = kind == kLens ? std::hypot(x, y) <= size / 2
                                                      : std::fabs(x * ca - y * sa) < size / 2
                                                            && std::fabs(x * sa + y * ca) < 0.5;
                        w += in ? 1 : 0;
                    }
            }
            weights[(dy + kCentre) * kSide + dx + kCentre] = w;
            sum += w;
        }
    // The sum becomes the divisor. Over the slider's sizes the centre cell has its full weight, 32
    // or 16, so the sum cannot be zero.
    return sum;
}

bool CDeblurDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pSize = dynamic_cast<CSliderSprite*>(GetDlgItem(kSizeSlider));
    m_pAngle = dynamic_cast<CSliderSprite*>(GetDlgItem(kAngleSlider));
    if (!m_pSize || !m_pAngle || !GetDlgItem(kSampleCorner) || !GetDlgItem(kGaussOption)
        || !GetDlgItem(kLensOption) || !GetDlgItem(kShakeOption)
        || !CBasicImageResource::LoadSkinImage("blurtest.png", m_sample))
        return false;
    // The control only marks a place: RenderBaseLayer still reads its rectangle to position the
    // blurred sample.
    GetDlgItem(kSampleCorner)->ShowSprite(false);
    m_pSize->SetRange(kSizeMin, kSizeMax, kSizeStart, kSizeScale, L"px");
    m_pAngle->SetRange(-kAngleLimit, kAngleLimit, 0, 1, nullptr);
    // The deconvolution works on what the views show at 100 %.
    for (CSPicView* view : {&m_viewBefore, &m_viewAfter}) {
        view->SetRatio(1.0);
        view->m_bLockedAtRealSize = true;
        view->m_toolbar.ShowSprite(false);
    }
    UpdateInterface();
    PrepareMaskAndPreview();
    return true;
}

void CDeblurDlg::UpdateInterface()
{
    SetCheck(GetDlgItem(kGaussOption), m_nKind == kGauss);
    SetCheck(GetDlgItem(kLensOption), m_nKind == kLens);
    SetCheck(GetDlgItem(kShakeOption), m_nKind == kShake);
    EnableControl(m_pAngle, m_nKind == kShake);
}

void CDeblurDlg::SetKind(int kind)
{
    m_nKind = kind;
    UpdateInterface();
    PrepareMaskAndPreview();
}

void CDeblurDlg::PrepareMaskAndPreview()
{
    // The kernel and its sum must be renewed together and first, as both the sample and the
    // preview below read them. Without a size slider the fallback is 4 / 2 = 2 px.
    m_nKernelSum = MakeKernel(m_nKind, Shown(m_pSize, kSizeStart / double(kSizeScale)), Shown(m_pAngle, 0), m_rgKernel);
    ShowBlurredSample();
    Preview();
}

void CDeblurDlg::ShowBlurredSample()
{
    // The sample only illustrates the kernel: without it the layer is still
    // previewed.
    CQuorinImage16 sample, blurred;
    CQuorinImage8 shown;
    CPatternProcess pattern;
    if (!sample.From8Bit(&m_sample, kSRGB) || !pattern.SetPattern(m_rgKernel, m_nKernelSum, kSide, kSide, kCentre, kCentre)
        || !pattern.Apply(&sample, &blurred, 0, -1) || !blurred.To8Bit(&shown, kSRGB))
        return;
    {
        // The blurring is done before the lock is taken, so the render pass waits only for the
        // swap.
        wxMutexLocker lock(m_mutex);
        m_blurredSample.Swap(shown);
    }
    SetRedrawFlag();
}

wxRect CDeblurDlg::Region() const
{
    return wxRect(m_deblur.m_nLeft, m_deblur.m_nTop, m_deblur.m_nWidth, m_deblur.m_nHeight);
}

void* CDeblurDlg::FillRecord()
{
    m_param = ITERANTIBLUR_PARAM{};
    // The record points at the dialog's own array instead of holding the weights, so it is valid
    // only as long as the dialog and changes with the next kernel.
    m_param.pKernel = m_rgKernel;
    m_param.nKernelWidth = kSide;
    m_param.nKernelHeight = kSide;
    m_param.nAnchorX = kCentre;
    m_param.nAnchorY = kCentre;
    m_param.nDivisor = m_nKernelSum;
    m_param.nStrength = kIterations;
    m_param.nSplit = 1;
    m_param.nEnvelope = kStrengthMode;
    wxRect visible;
    {
        // The rectangle is copied under the view's mutex. It then goes into the algorithm's
        // members, not into the record.
        wxMutexLocker lock(m_viewBefore.m_mutex);
        visible = m_viewBefore.m_rcVisible;
    }
    m_deblur.m_nLeft = visible.x;
    m_deblur.m_nTop = visible.y;
    m_deblur.m_nWidth = visible.width;
    m_deblur.m_nHeight = visible.height;
    return &m_param;
}

bool CDeblurDlg::ProcessMessage(SpriteMesPtr mes)
{
    // This branch returns by itself so that the base class gets the message just once. The kernel
    // is unchanged; Preview refills the record with the new visible rectangle.
    if (mes->code == SMES_PICTURE_VIEW && mes->wparam == CSPicView::kStatusPanEnded) {
        // The newly shown part is deconvolved too.
        const bool handled = CFilterDialog::ProcessMessage(mes);
        Preview();
        return handled;
    }
    if (mes->code == SMES_SLIDER)
        PrepareMaskAndPreview();
    else if (mes->code == SMES_CHECK && mes->lparam && mes->wparam == kGaussOption)
        SetKind(kGauss);
    else if (mes->code == SMES_CHECK && mes->lparam && mes->wparam == kLensOption)
        SetKind(kLens);
    else if (mes->code == SMES_CHECK && mes->lparam && mes->wparam == kShakeOption)
        SetKind(kShake);
    return CFilterDialog::ProcessMessage(mes);
}

// The render pass holds the dialog's mutex.
bool CDeblurDlg::RenderBaseLayer(unsigned now)
{
    // Taken before the base call, so that the test below uses the flag as it stood on entry.
    const bool full = m_bRedrawAll;
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    const CMessageSprite* corner = GetDlgItem(kSampleCorner);
    // The sample is blended over the finished base layer, and only after a full redraw. Its buffer
    // is tested because making the sample can fail.
    if (full && drawn && corner && m_canvas.GetBuffer() && m_blurredSample.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_blurredSample, corner->m_rect.x, corner->m_rect.y, false, wxRect(),
                                        256);
    return drawn;
}

bool CDeblurDlg::OnOK()
{
    return KeepSettings() && CloseUnrepeatable(L"hisDeblur");
}
