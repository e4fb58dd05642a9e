/*
 * Lets the user pick object and backdrop colours from the source image and recomputes alpha from
 * them under a brush. A click in a picking mode goes through PickColor and AddColor into m_fore or
 * m_back; in painting mode the base class builds the stroke mask and calls OnUpdateImage, which
 * mattes with both lists or with the backdrop alone. m_nMode steers the cursor, the panel ticks
 * and the view. UpdateStatusCheck has to follow a change of the mode or of the backdrop list, and
 * DrawSwatches a change of either list, or the option strip shows stale state.
 */
#include "MaskReMatte.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "CurveBox.h"
#include "FastResample.h"
#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"
#include "PixelMatte.h"
#include "QuorinApplication.h"
#include "QuorinImageList.h"
#include "SMessageDlg.h"

namespace {
constexpr int kIconCell = 24;
constexpr int kPaintIcon = 6;
constexpr int kPickerWidth = 11;
constexpr int kSwatchSide = 16;
constexpr int kSwatchStep = 18;
constexpr int kCheckSquare = 4;
// Indexed by m_nMode, so the order must follow kPainting, kPickFore, kPickBack.
constexpr int kPickCursor[] = {19, 17, 18};
constexpr int kListFullCursor = 20;

// Paints the checkerboard first and covers it only when there is a colour, so a null colour yields
// the picture of an empty slot.
void MakeSwatch(CQuorinImage8& swatch, const CPixel16* colour)
{
    if (!swatch.Create(kSwatchSide, kSwatchSide))
        return;
    for (int y = 0; y < kSwatchSide; ++y) {
        CPixel8* row = swatch.GetRow(unsigned(y));
        for (int x = 0; x < kSwatchSide; ++x) {
            // The parity of the 4-pixel cell picks the grey: (5, 2) lies in cell 1 + 0 and gets
            // 144, (5, 6) in cell 1 + 1 and gets 224.
            const uint8_t grey = ((x / kCheckSquare + y / kCheckSquare) % 2) ? 144 : 224;
            row[x] = CPixel8{grey, grey, grey, 255};
        }
    }
    if (!colour)
        return;
    CPixel8 c{};
    CColorSpace::PixelToSRGB8(colour, &c, 1);
    // The swatch is opaque whatever alpha the listed colour carries.
    c.a = 255;
    const CPixel8 frame{128, 128, 128, 255};
    for (int y = 0; y < kSwatchSide; ++y) {
        CPixel8* row = swatch.GetRow(unsigned(y));
        for (int x = 0; x < kSwatchSide; ++x) {
            const bool edge = x == 0 || y == 0 || x == kSwatchSide - 1 || y == kSwatchSide - 1;
            row[x] = edge ? frame : c;
        }
    }
}
} // namespace

// The base call comes first because it makes the option strip that the items below are added to.
bool CMaskReMatte::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskPaintTool::Create(id, icon, name))
        return false;
    CQuorinImageList strip;
    if (!strip.Create(CBasicImageResource::GetSkinPath("masktool.png").wc_str(), kIconCell) ||
        strip.m_images.size() <= size_t(kPaintIcon))
        return false;
    CQuorinImage8 picker;
    if (!picker.LoadFile(CBasicImageResource::GetSkinPath("picker.png")) || picker.m_nWidth == 0)
        return false;
    // Keeps the picture's proportions at a width of 11: a 22 x 44 picture becomes 11 x 22. A very
    // flat one still gets one row.
    const int pickerHeight = std::max(1, int(picker.m_nHeight) * kPickerWidth / int(picker.m_nWidth));
    if (!FastSubSampleResize(&picker, &m_picker, kPickerWidth, pickerHeight, 2, wxRect()))
        return false;
    auto& tab = g_App.m_StringTab;
    if (!m_panel.AddItem(kPaintItem, wxRect(120, 2, 100, 36), 2, tab.Str("rematte"), tab.Str("rematpaint"),
                         strip.m_images[kPaintIcon]) ||
        !m_panel.AddItem(kForeItem, wxRect(220, 2, 37, 18), 2, tab.Str("maskmattefore"), tab.Str("rematsetfore"),
                         &m_picker) ||
        !m_panel.AddItem(kBackItem, wxRect(220, 20, 37, 18), 2, tab.Str("maskmattebk"), tab.Str("rematsetbk"),
                         &m_picker))
        return false;
    // Swatch i starts at 277 + 18 * i, so the sixth spans 367 to 385, exactly where the reset item
    // begins. A larger kMaxColors would run into that item.
    for (int i = 0; i < kMaxColors; ++i) {
        const int x = 277 + kSwatchStep * i;
        if (!m_panel.AddItem(kForeSwatch + unsigned(i), wxRect(x, 2, 18, 18), 1, nullptr,
                             tab.Str("maskmattecolortip"), nullptr) ||
            !m_panel.AddItem(kBackSwatch + unsigned(i), wxRect(x, 20, 18, 18), 1, nullptr,
                             tab.Str("maskmattecolortip"), nullptr))
            return false;
    }
    if (!m_panel.AddItem(kResetItem, wxRect(385, 2, 100, 36), 1, tab.Str("rematreset"), nullptr, nullptr))
        return false;
    DrawSwatches();
    return true;
}

// Redraws all slots of both lists, since removing one colour moves the later ones to other slots.
void CMaskReMatte::DrawSwatches()
{
    CQuorinImage8 swatch;
    for (int i = 0; i < kMaxColors; ++i) {
        MakeSwatch(swatch, size_t(i) < m_fore.size() ? &m_fore[size_t(i)] : nullptr);
        m_panel.SetItemIcon(kForeSwatch + unsigned(i), &swatch);
        MakeSwatch(swatch, size_t(i) < m_back.size() ? &m_back[size_t(i)] : nullptr);
        m_panel.SetItemIcon(kBackSwatch + unsigned(i), &swatch);
    }
    m_panel.SetRedrawFlag();
}

bool CMaskReMatte::OnEnterTool()
{
    if (!CMaskPaintTool::OnEnterTool())
        return false;
    CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr;
    if (!page || !page->BuildMatteAreaMap(&m_area))
        return false;
    // The lists outlive a visit to the tool, so a return with colours goes straight to painting;
    // without any, the backdrop is picked first.
    m_nMode = m_fore.empty() && m_back.empty() ? kPickBack : kPainting;
    // Must precede UpdateStatusCheck, which would otherwise restore a view mode saved during an
    // earlier visit.
    m_nSavedView = -1;
    UpdateStatusCheck();
    return true;
}

void CMaskReMatte::SetMode(int mode)
{
    // The clamp keeps m_nMode a valid index into kPickCursor.
    m_nMode = std::clamp(mode, int(kPainting), int(kPickBack));
    UpdateStatusCheck();
}

void CMaskReMatte::UpdateStatusCheck()
{
    // Painting needs at least one backdrop colour; object colours alone do not enable the item.
    m_panel.EnableItem(kPaintItem, !m_back.empty());
    m_panel.CheckItem(kPaintItem, m_nMode == kPainting);
    m_panel.CheckItem(kForeItem, m_nMode == kPickFore);
    m_panel.CheckItem(kBackItem, m_nMode == kPickBack);
    m_bShowPreview = m_nMode == kPainting;
    if (m_pView) {
        if (m_nMode != kPainting) {
            // The source shows while colours are picked.
            const int shown = m_pView->GetShowMode();
            // Saves only a view other than the source. Going from backdrop to object picking finds
            // the source already shown, so the mode saved at the first switch survives.
            if (shown != CMaskPicture::kSource) {
                m_nSavedView = shown;
                m_pView->SetShowMode(CMaskPicture::kSource);
            }
        } else if (m_nSavedView >= 0) {
            // Restores once and then forgets: with -1, later calls while painting leave the view
            // the user has chosen alone.
            m_pView->SetShowMode(m_nSavedView);
            m_nSavedView = -1;
        }
    }
    m_panel.SetRedrawFlag();
    OnSetCursor();
}

void CMaskReMatte::OnSetCursor()
{
    int cursor = kPickCursor[m_nMode];
    // A full list shows its own cursor, because a further click cannot add to it.
    if ((m_nMode == kPickFore && m_fore.size() >= size_t(kMaxColors)) ||
        (m_nMode == kPickBack && m_back.size() >= size_t(kMaxColors)))
        cursor = kListFullCursor;
    SetCursor(cursor);
}

bool CMaskReMatte::OnMouseMove(wxMouseEvent&, bool down, wxPoint last, wxPoint current)
{
    if (InsideDocument(ScreenToLogic(current)) && OnPicture(current)) {
        // The pointer is captured on hovering already, before a button is pressed, and released
        // again when it leaves the picture outside a stroke.
        if (!m_bCapture)
            SetMouseCapture();
        SetPointer(current);
    } else {
        SetPointer(wxPoint(-1, -1));
        // A stroke keeps the pointer until the button comes up.
        if (m_bCapture && !IsPainting())
            ReleaseMouseCapture();
    }
    SetRedrawFlag();
    OnSetCursor();
    // A move without the button during a stroke means that the release was not handled as a
    // button-up; the stroke is closed here so that it does not go on.
    if (IsPainting()) {
        if (down)
            UpdateMask(ScreenToLogic(last), ScreenToLogic(current), true);
        else
            EndPaint();
    }
    return true;
}

bool CMaskReMatte::OnButtonDown(bool left, wxPoint point, wxMouseEvent& event)
{
    // Other presses are swallowed during a stroke; a right click would otherwise empty the colour
    // lists that the stroke is using.
    if (IsPainting())
        return true;
    // The right button clears both lists in any mode, not only while picking.
    if (!left) {
        ResetColor();
        return true;
    }
    if (m_nMode == kPainting)
        return CMaskPaintTool::OnButtonDown(left, point, event);
    const wxPoint doc = ScreenToLogic(point);
    if (InsideDocument(doc))
        PickColor(doc, m_nMode == kPickFore);
    // The first backdrop colour enables the paint item and the sixth colour of a list changes the
    // cursor, so the status is refreshed after the pick.
    UpdateStatusCheck();
    return true;
}

// Sets the cursor again and leaves the key event unconsumed.
bool CMaskReMatte::OnKeyStateChanged(wxKeyEvent&)
{
    OnSetCursor();
    return false;
}

bool CMaskReMatte::OnChar(unsigned short key)
{
    switch (key) {
    case 'B':
    case 'b':
        SetMode(kPickBack);
        return false;
    case 'F':
    case 'f':
        SetMode(kPickFore);
        return false;
    case 'M':
    case 'm':
        // Follows the same condition as the enabled state of the paint item: without a backdrop
        // colour the key changes nothing.
        if (!m_back.empty())
            SetMode(kPainting);
        return false;
    default:
        return CMaskPaintTool::OnChar(key);
    }
}

// Compares with both lists, so one colour cannot be taken as object and as backdrop. Similarity is
// tested before room: a near duplicate offered to a full list answers kSimilar, not kFull. A
// distance of exactly 4 counts as different.
CMaskReMatte::Pick CMaskReMatte::AddColor(const CPixel16& colour, bool foreground)
{
    for (const auto* list : {&m_fore, &m_back})
        for (const CPixel16& c : *list)
            if (CPixelMatte::PixelDistance(colour, c) < kSimilarDistance)
                return Pick::kSimilar;
    std::vector<CPixel16>& list = foreground ? m_fore : m_back;
    if (list.size() >= size_t(kMaxColors))
        return Pick::kFull;
    list.push_back(colour);
    DrawSwatches();
    return Pick::kAdded;
}

void CMaskReMatte::PickColor(wxPoint p, bool foreground)
{
    if (!m_pDoc)
        return;
    // Samples the source, not the working image, so alpha already painted does not influence the
    // pick. A full list is passed over without a message.
    const CPixel16 sample = GetSample(&m_pDoc->m_SrcImage, p, 1);
    if (AddColor(sample, foreground) == Pick::kSimilar)
        QuorinMessageBox(g_App.m_StringTab.Str("similarcolor"), 0, 4, false);
}

// The lists are emptied before UpdateStatusCheck, which derives the paint item's state from
// m_back.
void CMaskReMatte::ResetColor()
{
    m_fore.clear();
    m_back.clear();
    m_nMode = kPickBack;
    UpdateStatusCheck();
    DrawSwatches();
}

void CMaskReMatte::SwatchClicked(std::vector<CPixel16>& list, size_t i)
{
    if (i < list.size()) {
        // Later colours move one slot to the left, so the filled slots stay contiguous.
        list.erase(list.begin() + std::ptrdiff_t(i));
    } else if (list.size() < size_t(kMaxColors)) {
        // The new colour goes to the end, whichever empty slot was clicked: with two colours
        // listed, a click on slot 5 fills slot 2.
        const CPixel16 colour = QuorinPickAColor(CPixel16{0, 0, 0, 65535});
        // A cancelled picker answers with alpha 0: nothing is added.
        if (colour.a != 0)
            list.push_back(colour);
    }
    DrawSwatches();
}

void CMaskReMatte::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        const unsigned id = unsigned(mes->wparam);
        if (id >= kBackSwatch && id < kBackSwatch + kMaxColors) {
            SwatchClicked(m_back, id - kBackSwatch);
            UpdateStatusCheck();
        } else if (id >= kForeSwatch && id < kForeSwatch + kMaxColors) {
            SwatchClicked(m_fore, id - kForeSwatch);
            UpdateStatusCheck();
        } else if (id == kResetItem) {
            ResetColor();
        } else if (id == kPaintItem || id == kForeItem || id == kBackItem) {
            // The three item ids are consecutive in the order of the modes: 30012 - 30011 = 1,
            // which is kPickFore. Renumbering either enum breaks this.
            SetMode(int(id - kPaintItem));
        }
    }
    // Forwarded in all cases, since the base handles the brush item.
    CMaskPaintTool::ProcessMessage(mes);
}

void CMaskReMatte::OnUpdateImage()
{
    // Both ways of matting need a backdrop colour and the image as the stroke found it.
    if (!m_pDoc || m_back.empty() || !m_strokeCopy.GetBuffer())
        return;
    if (!m_fore.empty()) {
        CPixelMatte matte;
        matte.MatteSelect(&m_pDoc->m_SrcImage, &m_stroke.m_Mask, m_fore.data(), int(m_fore.size()), m_back.data(),
                          int(m_back.size()), &m_pDoc->m_Image, &m_strokeCopy);
    } else {
        MatteBackgroundOnly();
    }
    m_pDoc->m_bRefresh = 1;
}

void CMaskReMatte::MatteBackgroundOnly()
{
    CQuorinImage16& work = m_pDoc->m_Image;
    const CQuorinImage16& source = m_pDoc->m_SrcImage;
    // The loops use the same x and y in all three images, so differing sizes must stop here.
    if (source.m_nWidth != work.m_nWidth || source.m_nHeight != work.m_nHeight ||
        m_strokeCopy.m_nWidth != work.m_nWidth || m_strokeCopy.m_nHeight != work.m_nHeight)
        return;
    const wxRect r = m_stroke.GetRect().Intersect(wxRect(0, 0, int(work.m_nWidth), int(work.m_nHeight)));
    const CPixelMatte matte;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* stroke = m_stroke.m_Mask.GetRow(unsigned(y));
        const CPixel16* src = source.GetRow(unsigned(y));
        const CPixel16* copy = m_strokeCopy.GetRow(unsigned(y));
        CPixel16* out = work.GetRow(unsigned(y));
        for (int x = r.x; x < r.x + r.width; ++x) {
            const unsigned e = stroke[x];
            if (e == 0)
                continue;
            // Starts from the alpha the pixel has now, not from the stroke's copy; this is what
            // makes successive pieces compound.
            unsigned t = 0;
            // A clear pixel stays clear: the colour distances cannot raise it.
            if (out[x].a != 0)
                t = BackdropAlpha(matte, src[x], out[x].a);
            // Blends by stroke coverage against the alpha before the stroke, and leaves the colour
            // alone. With e = 128, t = 0 and a copy of 65535 the result is 127 * 65535 / 255 =
            // 32639; with e = 255 it is t itself.
            out[x].a = uint16_t((e * t + (255 - e) * copy[x].a) / 255);
        }
    }
}

// Takes the lowest of the present alpha, the estimate for each backdrop colour and the estimate
// for each pair of them, so one good match is enough to lower the pixel.
unsigned CMaskReMatte::BackdropAlpha(const CPixelMatte& matte, const CPixel16& pixel, uint16_t alpha) const
{
    const size_t n = m_back.size();
    double a = alpha / 65535.0;
    for (size_t i = 0; i < n; ++i)
        a = std::min(a, CPixelMatte::EstimateAlpha(pixel, m_back[i], true));
    // Six colours give 15 pairs per pixel; a single colour gives none, and the loop does nothing.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            a = std::min(a, CPixelMatte::EstimateAlpha_2Clr(pixel, m_back[i], m_back[j]));
    return matte.CountReversePixel(pixel, a).a;
}

// Runs before the undo step is recorded, so the refined edge belongs to the same step as the
// stroke.
void CMaskReMatte::OnPaintEnd() { RefineStrokeEdge(); }
