/*
 * Draws the layer rows and turns presses on their parts into changes of the layer. PlaceParts
 * stores the parts' rectangles in content coordinates, without the scroll offset, and HotPartAt
 * tests the pointer against them, so callers add the offset first. DrawItem paints at the same
 * positions from the shared constants, which ties drawing and hit testing together. Changes go
 * straight to the layer shared with the document and then through RecordProperties, which asks for
 * a redraw and writes a history step. Rows run from the top layer down, opposite to the document's
 * order.
 */
#include "LayerList.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "BlendMode.h"
#include "BlendModeMenu.h"
#include "EditPage.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "ToolText.h"

namespace {

constexpr int kMenuZ = 201;
// Skin colours: text, label, frame.
constexpr int kTextColour = 0;
constexpr int kLabelColour = 1;
constexpr int kFrameColour = 2;
constexpr int kLabelTextSize = 12;
// Row parts, relative to the row's top.
constexpr int kThumbBox = 5;
constexpr int kFrameSide = 42;
constexpr int kPartsX = 50;
constexpr int kEyeWidth = 20;
constexpr int kEyeHeight = 16;
constexpr int kLabelX = 80;
constexpr int kLabelRightMargin = 110;
constexpr int kBarY = 21;
constexpr int kBarWidth = 95;
constexpr int kBarHeight = 8;
constexpr int kNameY = 33;
constexpr int kBackgroundNameY = 25;
// Widening of the label (over its arrow) and the bar for the pointer.
constexpr int kLabelReach = 16;
constexpr int kBarReach = 3;
// A name wider than the list less this shows whole in a tip.
constexpr int kNameRoom = 55;
constexpr int kHiddenEye = 100;
constexpr int kFull = 256;
// The thumbnail's checkerboard: squares and their two greys.
constexpr int kChecker = 5;
constexpr uint16_t kCheckerLight = 60000;
constexpr uint16_t kCheckerDark = 30000;

const CPixel8 Colour(int index) { return g_App.m_Skin.GetColor(index); }

// Holds the document's lock only when it is free: the render thread must not
// wait for a GUI thread that may be waiting for the list.
class CTryLock {
public:
    // TryLock returns at once; when it fails the destructor must not unlock, so the outcome is
    // kept.
    explicit CTryLock(wxMutex& mutex) : m_mutex(mutex), m_locked(mutex.TryLock() == wxMUTEX_NO_ERROR) {}
    ~CTryLock()
    {
        if (m_locked)
            m_mutex.Unlock();
    }
    bool Locked() const { return m_locked; }

private:
    wxMutex& m_mutex;
    bool m_locked;
};

} // namespace

bool CSLayerList::OnCreate()
{
    if (!CFlatSimpleList::OnCreate())
        return false;
    m_nRowHeight = kRowHeight;
    // The old pictures are freed before loading, and a picture without a buffer fails the
    // creation, since drawing uses both without a further test.
    m_eye.Free();
    m_arrow.Free();
    if (!m_eye.LoadFile(CBasicImageResource::GetSkinPath("eye.png")) || !m_eye.GetBuffer())
        return false;
    if (!m_arrow.LoadFile(CBasicImageResource::GetResourcePath("right.png")) || !m_arrow.GetBuffer())
        return false;
    return m_blendMenu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ);
}

// The menu was created without a parent sprite, so it is freed here explicitly, ahead of the list
// itself.
void CSLayerList::Free(bool all)
{
    m_blendMenu.Free(true);
    CFlatSimpleList::Free(all);
}

bool CSLayerList::AddLayerNode(const wxSharedPtr<COVLayer>& layer)
{
    auto* node = new (std::nothrow) CLayerNode(layer);
    if (!node)
        return false;
    wxMutexLocker lock(m_mutex);
    // From here the row list holds the raw pointer, and the new row's index is the count less one.
    // Layers must therefore be added topmost first.
    m_hiddenRoot.m_childs.push_back(node);
    m_pRoot = &m_hiddenRoot;
    PlaceParts(*node, int(m_hiddenRoot.m_childs.size()) - 1, m_rect.width);
    return true;
}

CLayerNode* CSLayerList::Node(int row) const
{
    if (row < 0 || row >= int(m_hiddenRoot.m_childs.size()))
        return nullptr;
    return static_cast<CLayerNode*>(m_hiddenRoot.m_childs[size_t(row)]);
}

// Row 2 in a list 300 wide starts at y 100: its eye lies at (50, 105), its label at (80, 105) with
// width 190 and its bar at (50, 121).
void CSLayerList::PlaceParts(CLayerNode& node, int row, int listWidth)
{
    const int y = row * kRowHeight;
    node.m_rcEye = wxRect(kPartsX, y + kThumbBox, kEyeWidth, kEyeHeight);
    // Empty rectangles stand for the parts a background lacks; HotPartAt and ChangeOpacity test
    // for them.
    if (!node.m_pLayer->m_bFloating) {
        node.m_rcBar = node.m_rcLabel = wxRect();
        return;
    }
    node.m_rcLabel = wxRect(kLabelX, y + kThumbBox, std::max(listWidth - kLabelRightMargin, 0), kEyeHeight);
    node.m_rcBar = wxRect(kPartsX, y + kBarY, kBarWidth, kBarHeight);
}

int CSLayerList::HotPartAt(const CLayerNode& node, wxPoint content)
{
    int part = kHotNone;
    if (node.m_rcEye.Contains(content))
        part = kHotEye;
    const wxRect& label = node.m_rcLabel;
    // The height is tested and not the width: in a list of 110 or less the label has width 0, yet
    // the 16 pixels of its reach still answer.
    if (label.height > 0 && wxRect(label.x, label.y, label.width + kLabelReach, label.height).Contains(content))
        part = kHotLabel;
    const wxRect& bar = node.m_rcBar;
    // The bar answers 3 pixels beyond either end, which makes the extremes easier to hit;
    // ChangeOpacity clamps what falls outside.
    if (bar.width > 0 && wxRect(bar.x - kBarReach, bar.y, bar.width + 2 * kBarReach, bar.height).Contains(content))
        part = kHotBar;
    return part;
}

// Samples the layer at the canvas's scale, so the layer's offset and any part outside the canvas
// show as they do in the document. The caller holds the layer's lock while the pixels are read.
bool CSLayerList::PrepareThumb(const COVLayer& layer, wxSize canvas, CQuorinImage8* out)
{
    const int W = canvas.x, H = canvas.y;
    if (W <= 0 || H <= 0)
        return false;
    // The longer side becomes 40: a canvas of 2000 by 1000 gives 40 by 20. The lower bound of 1
    // serves extreme shapes, as 10000 by 100 would give a height of 0.
    const int tw = std::max(H < W ? kThumbSide : W * kThumbSide / H, 1);
    const int th = std::max(H < W ? H * kThumbSide / W : kThumbSide, 1);
    CQuorinImage16 thumb;
    if (!thumb.Create(unsigned(tw), unsigned(th)))
        return false;
    const CQuorinImage16& bmp = layer.m_Bmp;
    const int lw = int(bmp.m_nWidth), lh = int(bmp.m_nHeight);
    for (int i = 0; i < th; ++i) {
        CPixel16* row = thumb.GetRow(unsigned(i));
        for (int j = 0; j < tw; ++j) {
            // Thumbnail column 10 of 40 on a canvas 2000 wide is canvas x 500; for a layer placed
            // at x 120 that is its own column 380.
            const int lx = j * W / tw - layer.m_x, ly = i * H / th - layer.m_y;
            uint32_t sum[4] = {};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int x = lx + dx, y = ly + dy;
                    // Samples outside the layer are left out of the count too, so the layer's edge
                    // is not darkened by missing pixels.
                    if (x < 0 || y < 0 || x >= lw || y >= lh || !bmp.GetBuffer())
                        continue;
                    const CPixel16& p = bmp.GetRow(unsigned(y))[x];
                    sum[0] += p.b;
                    sum[1] += p.g;
                    sum[2] += p.r;
                    sum[3] += p.a;
                    ++n;
                }
            const uint32_t alpha = n ? sum[3] / uint32_t(n) : 0;
            // Adding the two square indexes and taking the lowest bit alternates the greys in both
            // directions.
            const uint32_t checker = ((i / kChecker + j / kChecker) & 1) ? kCheckerLight : kCheckerDark;
            const uint32_t v = alpha / 256;
            auto mix = [&](uint32_t c) {
                // The two ends are handled apart: v stops at 255, so the formula below would leave
                // a trace of checker under an opaque pixel. In between, alpha 32768 gives v 128,
                // and colour 60000 over checker 30000 becomes 45000.
                if (v == 255)
                    return uint16_t(c);
                if (alpha < 256)
                    return uint16_t(checker);
                return uint16_t((c * v + checker * (256 - v)) / 256);
            };
            // With no sample inside the layer the sums are 0, and a divisor of 1 avoids dividing
            // by zero; alpha is 0 then, so the checker shows.
            const uint32_t div = uint32_t(std::max(n, 1));
            row[j] = CPixel16{mix(sum[0] / div), mix(sum[1] / div), mix(sum[2] / div), 0xFFFF};
        }
    }
    return thumb.To8Bit(out, 1);
}

// The result is true just for a row starting below the canvas. Early exits for a missing page, a
// busy document or an outdated row return false and leave the row unpainted.
bool CSLayerList::DrawItem(int row)
{
    CLayerNode* node = Node(row);
    if (!node || !m_pPage || !m_canvas.GetBuffer())
        return false;
    const int h = m_nRowHeight;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int top = row * h - m_nScrollOffset;
    if (top >= H)
        return true;
    if (top + h <= 0)
        return false;
    const COVDoc& doc = m_pPage->m_doc;
    CTryLock docLock(doc.m_Lock);
    if (!docLock.Locked()) {
        // The row is skipped while the document is busy, and the flag asks for another full
        // drawing.
        m_bRedrawAll = true;
        return false;
    }
    // A list that no longer matches the document waits for its rebuild.
    const int count = int(doc.m_rgpLayers.size());
    // Row 0 of four layers is document index 3. The counts are compared first, because the index
    // means nothing when they differ.
    if (GetRowCount() != count || doc.m_rgpLayers[size_t(count - 1 - row)].get() != node->m_pLayer.get())
        return false;
    COVLayer& layer = *node->m_pLayer;
    // The thumbnail is made once per node and kept; the layer's lock is needed just while its
    // pixels are sampled.
    if (!node->m_thumb.GetBuffer()) {
        wxMutexLocker layerLock(layer.m_Lock);
        if (!PrepareThumb(layer, doc.m_sizeCavas, &node->m_thumb))
            return false;
    }
    CBasicImageResource::Rectangle(&m_canvas, wxRect(kThumbBox - 1, top + kThumbBox - 1, kFrameSide, kFrameSide),
                                   Colour(kFrameColour), 255);
    const CQuorinImage8& thumb = node->m_thumb;
    // The thumbnail is centred in its 40-pixel box: one of 40 by 20 moves down by 10.
    CBasicImageResource::BlendImage(&m_canvas, &thumb, kThumbBox + (kThumbSide - int(thumb.m_nWidth)) / 2,
                                    top + kThumbBox + (kThumbSide - int(thumb.m_nHeight)) / 2, true, wxRect(), kFull);
    CBasicImageResource::BlendImage(&m_canvas, &m_eye, kPartsX, top + kThumbBox, true, wxRect(),
                                    layer.m_bVisible ? kFull : kHiddenEye);
    const wxRect clip(0, 0, W, H);
    if (layer.m_bFloating) {
        wchar_t label[COVLayer::kNameLength];
        sscpy(label, COVLayer::kNameLength, g_App.m_StringTab.Str(BlendModeKey(layer.m_nBlendMode)));
        CQuorinImage8 text;
        if (g_App.m_ImageResource.StringToBitmap(label, &text, nullptr, kLabelTextSize))
            CBasicImageResource::BlendText(&m_canvas, &text, kLabelX, top + kThumbBox, Colour(kLabelColour), clip);
        // This is the same right end PlaceParts gives the label when the canvas is as wide as the
        // list; the arrow is drawn inside it, flush right.
        const int labelEnd = kLabelX + std::max(W - kLabelRightMargin, 0);
        CBasicImageResource::BlendImage(&m_canvas, &m_arrow, labelEnd - int(m_arrow.m_nWidth), top + kThumbBox, true,
                                        wxRect(), kFull);
        const wxRect bar(kPartsX, top + kBarY, kBarWidth, kBarHeight);
        CBasicImageResource::Rectangle(&m_canvas, bar, Colour(kTextColour), 255);
        // The frame takes one pixel at either end, leaving 93: opacity 128 fills 93 * 128 / 255 =
        // 46 pixels.
        const int inner = (kBarWidth - 2) * layer.m_nOpacity / 255;
        CBasicImageResource::FillSolidRect(&m_canvas, wxRect(bar.x + 1, bar.y + 1, inner, kBarHeight - 2),
                                           Colour(kTextColour), 255);
    }
    // The name's picture comes with the row table.
    if (!node->m_nameBmp.GetBuffer())
        return false;
    CBasicImageResource::BlendText(&m_canvas, &node->m_nameBmp, kPartsX,
                                   top + (layer.m_bFloating ? kNameY : kBackgroundNameY), Colour(kTextColour), clip);
    return false;
}

void CSLayerList::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // The base class updates m_nHover, so the old row is read first; the tip then changes just
    // when the pointer enters another row.
    const int before = m_nHover;
    CFlatSimpleList::OnMouseMove(p, event);
    if (GetSpriteUnderCursor(p))
        return;
    const int row = m_nHover;
    if (row != before && m_pTopWnd) {
        const CLayerNode* node = Node(row);
        if (node && int(node->m_nameBmp.m_nWidth) > m_rect.width - kNameRoom && node->GetName()) {
            // The tip opens at the row's lower edge, converted from content to list and then to
            // window coordinates.
            const wxPoint at = ClientToTop(wxPoint(0, (row + 1) * kRowHeight - m_nScrollOffset));
            m_pTopWnd->ShowTipAt(at.x, at.y, node->GetName(), false, false, false);
        } else {
            m_pTopWnd->HideTip();
        }
    }
    const CLayerNode* node = Node(row);
    // The hot part must be known before OnSetCursor, which picks the hand cursor by it.
    m_nHotPart = node ? HotPartAt(*node, wxPoint(p.x, p.y + m_nScrollOffset)) : kHotNone;
    OnSetCursor(p);
}

bool CSLayerList::OnSetCursor(wxPoint p)
{
    if (GetSpriteUnderCursor(p))
        return CFlatSimpleList::OnSetCursor(p);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (m_nHotPart != kHotNone && host) {
        host->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CFlatSimpleList::OnSetCursor(p);
}

// A press on the eye, label or bar returns before the base class sees it, and so does not select
// the row. A press over a child sprite goes straight to the base class.
void CSLayerList::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (!GetSpriteUnderCursor(p)) {
        const int row = GetItemUnderPoint(p);
        const CLayerNode* node = Node(row);
        const int part = node ? HotPartAt(*node, wxPoint(p.x, p.y + m_nScrollOffset)) : kHotNone;
        switch (part) {
        case kHotEye:
            ShowHideLayer(row);
            return;
        case kHotLabel:
            // OnChangeBlendModeMenu takes its row from m_nHover, which may not match the pressed
            // row yet.
            m_nHover = row;
            OnChangeBlendModeMenu();
            return;
        case kHotBar:
            ChangeOpacity(row, p.x);
            return;
        default:
            if (m_pPage)
                m_pPage->SelectTool(nullptr);
            break;
        }
    }
    CFlatSimpleList::OnLButtonDown(p, event);
}

// Callers change the layer first and then call this, so the step is recorded with the new value in
// place.
void CSLayerList::RecordProperties(const char* captionKey)
{
    m_bRedrawAll = true;
    if (!m_pPage)
        return;
    m_pPage->m_doc.m_bModified = true;
    m_pPage->m_history.Backup(HIS_PROPERTIES, -1, ToolText(captionKey), false, 0, nullptr, 0);
}

void CSLayerList::ShowHideLayer(int row)
{
    CLayerNode* node = Node(row);
    if (!node)
        return;
    node->m_pLayer->m_bVisible = node->m_pLayer->m_bVisible ? 0 : 1;
    RecordProperties("hisHideShowLayer");
}

void CSLayerList::ChangeOpacity(int row, int x)
{
    CLayerNode* node = Node(row);
    if (!node || node->m_rcBar.width <= 0)
        return;
    const wxRect& bar = node->m_rcBar;
    // The bar starts at x 50 and is 95 wide: a press at 97 gives 47 * 255 / 95 = 126. A press at
    // 47, within the reach, gives -8 and is clamped to 0.
    node->m_pLayer->m_nOpacity = uint8_t(std::clamp((x - bar.x) * 255 / bar.width, 0, 255));
    RecordProperties("hisLayerOpacity");
}

void CSLayerList::OnChangeBlendModeMenu()
{
    const CLayerNode* node = Node(m_nHover);
    if (!node || !m_pTopWnd)
        return;
    // The pointer leaves the row for the menu: its choice goes to this row.
    m_nMenuRow = m_nHover;
    FillBlendModeMenu(m_blendMenu, kFirstBlendItem, node->m_pLayer->m_nBlendMode);
    const wxRect& label = node->m_rcLabel;
    // The label's rectangle is in content coordinates, so the scroll offset comes off before the
    // conversion to the window.
    const wxPoint at = ClientToTop(wxPoint(label.GetRight() + 1, label.y - m_nScrollOffset));
    m_pTopWnd->PopupMenu(&m_blendMenu, at, true, false, this);
}

void CSLayerList::SetBlendMode(int row, int mode)
{
    CLayerNode* node = Node(row);
    if (!node || node->m_pLayer->m_nBlendMode == mode)
        return;
    node->m_pLayer->m_nBlendMode = uint8_t(mode);
    RecordProperties("hisChangeBlendMode");
}

bool CSLayerList::ProcessMessage(SpriteMesPtr mes)
{
    // Item 23003 sets mode 3. The message goes on to the base class whether or not it was a
    // blend-mode item.
    if (mes->code == SMES_MENU_COMMAND && mes->wparam >= kFirstBlendItem && mes->wparam <= kLastBlendItem)
        SetBlendMode(m_nMenuRow, int(mes->wparam - kFirstBlendItem));
    return CFlatSimpleList::ProcessMessage(mes);
}
