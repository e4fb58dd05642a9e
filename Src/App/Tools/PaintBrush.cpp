/*
 * Turns size and softness into a coverage mask, and mask and opacity into an icon, and moves the
 * three numbers to and from the dialog and the profile. Apart from SetBrush, code here that
 * changes the numbers leaves the mask stale, so UpdateBrush has to follow, and BuildIcon after
 * that, because BuildIcon reuses whatever mask exists. A failed build frees the mask, and an
 * absent buffer is what BuildIcon tests for.
 */
#include "PaintBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "BasicImageResource.h"
#include "BrushDlg.h"
#include "FastResample.h"
#include "GaussBlur.h"
#include "GlobalData.h"
#include "QuorinApplication.h"

namespace {

constexpr uint8_t kIconGrey = 240;
constexpr int kDigitsSize = 10;
constexpr int kSubSamples = 2;

// Alpha of an icon pixel for a mask value: the square root lifts the soft
// edge; opacity 0 still shows the shape faintly.
uint8_t IconAlpha(int opacity, uint8_t m)
{
    // Full coverage gives 255 at opacity 100 and 23 at opacity 0; a mask value of 64 at opacity
    // 100 gives 127.
    return uint8_t((opacity + 10) * int(std::sqrt(m / 255.0) * 255) / 110);
}

// Overwrites pixels without clipping, so the mask must fit in the target from left and top on.
void DrawBrush(const CChannel8& mask, int opacity, CQuorinImage8* target, int left, int top)
{
    for (unsigned y = 0; y < mask.m_nHeight; ++y) {
        const uint8_t* m = mask.GetRow(y);
        CPixel8* row = target->GetRow(unsigned(top) + y) + left;
        for (unsigned x = 0; x < mask.m_nWidth; ++x)
            row[x] = CPixel8{kIconGrey, kIconGrey, kIconGrey, IconAlpha(opacity, m[x])};
    }
}

} // namespace

int CPaintBrush::MaskSide(int size, int softness) { return int(size * (softness / 80.0 + 1) + 1); }

void CPaintBrush::UpdateBrush()
{
    const double D = m_nSize * (m_nSoftness / 80.0 + 1);
    // Size 8 with softness 50 gives D 13 and a side of 14.
    const int n = int(D + 1);
    CChannel8 work;
    if (n <= 0 || !m_Mask.Create(unsigned(n), unsigned(n)) || !work.Create(unsigned(n), unsigned(n))) {
        m_Mask.Free();
        return;
    }
    const double c = D / 2;
    const double r = m_nSize / 2.0;
    for (int y = 0; y < n; ++y) {
        uint8_t* row = work.GetRow(unsigned(y));
        for (int x = 0; x < n; ++x) {
            const double g = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            // A one-pixel ramp straddles the rim: 255 up to r - 0.5, 128 at r itself and 0 past r
            // + 0.5.
            row[x] = g > r + 0.5 ? 0 : g > r - 0.5 ? uint8_t(255 - int((g - r + 0.5) * 255)) : 255;
        }
    }
    if (m_nSoftness > 0) {
        CGaussBlur blur;
        if (!blur.GaussBlurMask(&work, &m_Mask, (m_nSize * m_nSoftness) / 400.0)) {
            m_Mask.Free();
            return;
        }
    } else {
        m_Mask.Swap(work);
    }
    // Pull the faint outer part of the blur further down.
    uint8_t* v = m_Mask.GetBuffer();
    // The cut grows toward 0: 127 stays 127, 64 becomes 48 and 32 becomes 14, so the curve meets
    // the untouched values from 128 up without a step.
    for (size_t i = 0, count = size_t(n) * size_t(n); i < count; ++i)
        if (v[i] < 128)
            v[i] = uint8_t(v[i] * (128 - ((128 - v[i]) * (128 - v[i]) >> 7)) / 128);
}

void CPaintBrush::BuildIcon(int side)
{
    if (!m_Mask.GetBuffer())
        UpdateBrush();
    if (!m_Mask.GetBuffer()) {
        m_Icon.Create(1, 1);
        return;
    }
    if (side <= 0 || !m_Icon.Create(unsigned(side), unsigned(side)))
        return;
    const int maskSide = int(m_Mask.m_nWidth);
    // Cleared first because a small brush covers only the middle, and the rest must stay
    // transparent.
    std::memset(m_Icon.GetBuffer(), 0, m_Icon.m_nbyteSize);
    if (maskSide <= side) {
        DrawBrush(m_Mask, m_nOpacity, &m_Icon, (side - maskSide) / 2, (side - maskSide) / 2);
        return;
    }
    CQuorinImage8 large;
    if (!large.Create(unsigned(maskSide), unsigned(maskSide)))
        return;
    DrawBrush(m_Mask, m_nOpacity, &large, 0, 0);
    if (!FastSubSampleResize(&large, &m_Icon, side, side, kSubSamples, wxRect()))
        return;
    // The size in digits, since the shrunk brush no longer shows it.
    const std::wstring digits = std::to_wstring(m_nSize).substr(0, 8);
    CQuorinImage8 text;
    if (g_App.m_ImageResource.StringToBitmap(digits.c_str(), &text, nullptr, kDigitsSize, 0, nullptr, true))
        CBasicImageResource::BlendText(&m_Icon, &text, 0, 0, g_App.m_Skin.GetColor(1), wxRect());
}

bool CPaintBrush::SetBrush(int maxSize, wxPoint pos, bool sizeOnly)
{
    // The dialog edits its own copy, so a cancel has nothing to undo.
    CBrushDlg dialog;
    dialog.m_brush.m_nSize = m_nSize;
    dialog.m_brush.m_nSoftness = m_nSoftness;
    dialog.m_brush.m_nOpacity = m_nOpacity;
    dialog.m_nMaxSize = std::min(maxSize, CBrushDlg::kSizeLimit);
    dialog.m_ptPos = pos;
    dialog.m_bSizeOnly = sizeOnly;
    if (!dialog.Create("IDD_DLG_BRUSH", wxRect()) || dialog.DoModal() != CDialogSprite::kIDOK)
        return false;
    m_nSize = dialog.m_brush.m_nSize;
    m_nSoftness = dialog.m_brush.m_nSoftness;
    m_nOpacity = dialog.m_brush.m_nOpacity;
    UpdateBrush();
    return true;
}

namespace {
constexpr const char* kPaintSection = "PaintSettings";
wxString SettingsKey(const char* prefix, const wchar_t* name) { return wxString(prefix) + wxString(name); }
} // namespace

void CPaintBrush::ReadSettings(const wchar_t* name, int maxSize)
{
    const int size = g_Data.GetProfileInt(kPaintSection, SettingsKey("PaintSize_", name), 8);
    // A tiny document can yield maxSize 0, and clamp needs its upper bound not below the lower
    // one.
    m_nSize = std::clamp(size, 1, std::max(1, maxSize));
    m_nOpacity = std::clamp(g_Data.GetProfileInt(kPaintSection, SettingsKey("PaintOpacity_", name), 100), 0, 100);
    m_nSoftness = std::clamp(g_Data.GetProfileInt(kPaintSection, SettingsKey("PaintSoft_", name), 50), 0, 100);
}

void CPaintBrush::WriteSettings(const wchar_t* name) const
{
    g_Data.WriteProfileInt(kPaintSection, SettingsKey("PaintSize_", name), m_nSize);
    g_Data.WriteProfileInt(kPaintSection, SettingsKey("PaintOpacity_", name), m_nOpacity);
    g_Data.WriteProfileInt(kPaintSection, SettingsKey("PaintSoft_", name), m_nSoftness);
}

void CPaintBrush::StepSize(int step, int maxSize)
{
    // Rounding up lets small sizes grow: 1 goes to 2, 2 to 3 and 8 to 11; without the + 2, size 1
    // would stay 1. Shrinking rounds down, so 11 goes to 7, not back to 8.
    if (step > 0)
        m_nSize = std::max(1, std::min(std::min(kBrushCap, maxSize), (4 * m_nSize + 2) / 3));
    else if (step < 0)
        m_nSize = std::max(1, 2 * m_nSize / 3);
}

int CPaintBrush::KeyStep(unsigned code)
{
    struct KEY_STEP {
        unsigned key;
        int step;
    };
    // Codes are compared exactly, so both letter cases are listed.
    static constexpr KEY_STEP kKeys[] = {{'+', 1}, {'=', 1}, {'A', 1}, {'a', 1}, {'-', -1}, {'Z', -1}, {'z', -1}};
    for (const KEY_STEP& k : kKeys)
        if (k.key == code)
            return k.step;
    return 0;
}
