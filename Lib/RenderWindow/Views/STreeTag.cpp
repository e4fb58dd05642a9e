/*
 * Shows the way from the current node up to the root as a line of tags, with the root side on the
 * left and the current node, tag 0, on the right. SetCurNode leads to UpdateTagShow, which renders
 * the names and picks how many tags fit; RenderBaseLayer then fades, places and draws them. A tag
 * that has fully faded in under the pointer posts a message back to the sprite, which opens a menu
 * of the node's siblings. A clicked tag or menu entry goes to the parent as SMES_TAG_CHOSEN. The
 * tag list is shared with the render thread under the mutex.
 */
#include "STreeTag.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kMenuZ = 201;
constexpr int kNameHeight = 14;
// Taken off when centring a cut name, for the two dots after it.
constexpr int kCutRoom = 8;
constexpr int kShortenStep = 4;
constexpr int kChevronHeight = 6;
// At most this many tags are squeezed in when fewer fit.
constexpr int kSqueezed = 3;
} // namespace

std::wstring CSTreeTag::GetNodeName(CTreeNode* node)
{
    const wchar_t* name = node ? node->GetName() : nullptr;
    // A missing or empty name becomes one space, so the tag or menu entry still has text to show.
    return name && name[0] ? std::wstring(name) : std::wstring(L" ");
}

bool CSTreeTag::OnCreate()
{
    return CMessageSprite::OnCreate()
           && m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ);
}

void CSTreeTag::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    UpdateTagShow();
}

void CSTreeTag::Free(bool all)
{
    {
        // The list and the shown count change together, because code that loops up to m_nShown
        // indexes the list without a further check.
        wxMutexLocker lock(m_mutex);
        m_tags.clear();
        m_nShown = 0;
    }
    if (all)
        m_menu.Free(true);
    CSprite::Free(all);
}

void CSTreeTag::SetCurNode(CTreeNode* node)
{
    m_pCurNode = node;
    UpdateTagShow();
    m_bRedrawAll = true;
}

void CSTreeTag::UpdateTagShow()
{
    wxASSERT(m_rect.height >= 10);
    {
        // Emptied before the node is tested, so a null node leaves an empty bar.
        wxMutexLocker lock(m_mutex);
        m_nShown = 0;
        m_tags.clear();
    }
    if (!m_pCurNode)
        return;
    // The render thread draws the tags: the window's frame lock first, as
    // it takes it.
    if (m_pTopWnd)
        m_pTopWnd->Lock(true);
    {
        wxMutexLocker lock(m_mutex);
        // From the node upward, so index 0 is the current node and higher indexes lie nearer the
        // root. A tag that can't be made is skipped, and the walk goes on with its parent.
        for (CTreeNode* node = m_pCurNode; node; node = node->m_pParent) {
            auto tag = std::unique_ptr<_ONE_TAG_>(new (std::nothrow) _ONE_TAG_);
            if (!tag || !g_App.m_ImageResource.StringToBitmap(GetNodeName(node).c_str(), &tag->nameBmp, nullptr, 0, 0,
                                                              nullptr, true))
                continue;
            tag->node = node;
            tag->width = int(tag->nameBmp.m_nWidth) + kTagPadding;
            m_tags.push_back(std::move(tag));
        }
        const int count = int(m_tags.size());
        const int room = m_rect.width;
        int total = 0, shown = 0;
        // Counts the nearest tags that fit whole: widths 60, 80 and 70 in a room of 150 give two,
        // as the third would make 210.
        while (shown < count && total + m_tags[size_t(shown)]->width <= room)
            total += m_tags[size_t(shown++)]->width;
        if (shown <= 2 && shown < count) {
            // Squeeze the nearest tags in, taking from the widest first; a
            // tag is never narrower than its padding.
            const int n = std::min(kSqueezed, count);
            for (;;) {
                int sum = 0, widest = 0;
                for (int i = 0; i < n; ++i) {
                    sum += m_tags[size_t(i)]->width;
                    if (m_tags[size_t(i)]->width > m_tags[size_t(widest)]->width)
                        widest = i;
                }
                // Ends when the sum fits or even the widest tag can't give up another step. In the
                // example above fifteen steps of 4 bring 210 down to 150, if the padding allows
                // it. When it doesn't, the rest is clipped in drawing.
                if (sum <= room || m_tags[size_t(widest)]->width - kShortenStep < kTagPadding)
                    break;
                m_tags[size_t(widest)]->width -= kShortenStep;
            }
            shown = n;
        }
        m_nShown = shown;
    }
    if (m_pTopWnd)
        m_pTopWnd->Lock(false);
}

// Moves each tag's brightness one step per frame: up under the pointer, down elsewhere. Tags
// beyond the shown ones drop to 0 at once.
void CSTreeTag::UpdateAlphaOfTag()
{
    for (int i = 0; i < int(m_tags.size()); ++i) {
        _ONE_TAG_& tag = *m_tags[size_t(i)];
        int a = tag.alpha;
        if (i >= m_nShown) {
            a = 0;
        } else {
            // A pressed ancestor jumps to at least the maximum and the other ancestors are held to
            // the hover level. Tag 0 gets neither, as it can't be chosen.
            if (i == m_nPressed && i != 0)
                a = std::max(a, kMaxAlpha);
            else if (i > 0)
                a = std::min(a, kHoverAlpha);
            if (i == m_nHover) {
                // The message goes out only in the frame that reaches the hover level; after that
                // the test fails, so resting on a tag doesn't post again until it has faded down.
                if (a < kHoverAlpha) {
                    a = std::min(a + kAlphaStep, kHoverAlpha);
                    if (a == kHoverAlpha)
                        PostMessage(SMES_TAG_FADED, unsigned(i), reinterpret_cast<long long>(tag.node), this);
                }
            } else {
                a = std::max(a - kAlphaStep, 0);
            }
        }
        if (a != tag.alpha) {
            tag.alpha = a;
            m_bRedrawAll = true;
        }
    }
}

bool CSTreeTag::RenderBaseLayer(unsigned)
{
    // Must run before the redraw test, because a fading tag is what sets the flag.
    UpdateAlphaOfTag();
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    if (m_pCurNode) {
        int x = 0;
        // Backward through the list, so the farthest shown ancestor is leftmost. Widths 48, 52 and
        // 50 for tags 0 to 2 put tag 2 at 0, tag 1 at 50 and tag 0 at 102. The stored x serves the
        // hit test and the menu's place.
        for (int i = m_nShown - 1; i >= 0; --i) {
            _ONE_TAG_& tag = *m_tags[size_t(i)];
            tag.x = x;
            DrawTag(tag, i != 0);
            x += tag.width;
        }
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSTreeTag::DrawTag(const _ONE_TAG_& tag, bool chevron)
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const CQuorinImage8& name = tag.nameBmp;
    const int nameW = int(name.m_nWidth), nameH = int(name.m_nHeight);
    const bool cut = nameW > tag.width - kTagPadding;
    const int drawn = cut ? std::max(tag.width - 18, 0) : nameW;
    // A tag that wasn't narrowed is exactly name plus padding wide, so the difference is 0 and the
    // name starts at the tag's left edge.
    const int nameX = tag.x + (tag.width - drawn - (cut ? kCutRoom : 0) - kTagPadding) / 2;
    const int top = (H - kNameHeight) / 2;
    if (nameX >= W)
        return;
    const int a = tag.alpha;
    for (int y = std::max(0, -top); y < nameH && top + y < H; ++y) {
        const CPixel8* s = name.GetRow(unsigned(y));
        CPixel8* d = m_canvas.GetRow(unsigned(top + y));
        for (int x = std::max(0, -nameX); x < drawn && nameX + x < W; ++x) {
            // The fade lights the whole name rectangle and the text adds up to 127: with a fade of
            // 100 the ground is 100 and full coverage 227. At fade 0 pixels without text stay
            // transparent.
            const int v = a + s[x].r / 2;
            if (v <= 0)
                continue;
            const uint8_t grey = uint8_t(std::min(v, 255));
            CPixel8& p = d[nameX + x];
            p = CPixel8{grey, grey, grey, std::max(p.a, grey)};
        }
    }
    const uint8_t accent = uint8_t(std::min(a + 128, 255));
    const CPixel8 mark{accent, accent, accent, 255};
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < W && y < H)
            m_canvas.GetRow(unsigned(y))[x] = mark;
    };
    if (cut) {
        // Two dots level with the last row of the name mark the cut.
        put(nameX + drawn + 4, top + nameH - 1);
        put(nameX + drawn + 8, top + nameH - 1);
    }
    if (chevron) {
        const int right = tag.x + tag.width;
        const int y0 = (H - kChevronHeight) / 2;
        for (int row = 0; row < kChevronHeight; ++row) {
            // The two middle rows of six stand 2 pixels further right, which makes an arrowhead
            // pointing at the next tag.
            const int column = row == 2 || row == 3 ? right - 5 : right - 7;
            put(column, y0 + row);
            put(column + 1, y0 + row);
        }
    }
}

int CSTreeTag::GetTagUnderPoint(wxPoint p) const
{
    if (!PointIn(p))
        return -1;
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_nShown; ++i) {
        const _ONE_TAG_& tag = *m_tags[size_t(i)];
        // Both edges are excluded, so a point on the border of two tags hits neither.
        if (tag.x < p.x && p.x < tag.x + tag.width)
            return i;
    }
    return -1;
}

void CSTreeTag::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    CMessageSprite::OnMouseMove(p, event);
    const int tag = GetTagUnderPoint(p);
    if (tag >= 0) {
        // With the mouse captured, moves outside the bar still arrive here, and the first one off
        // the tags clears the hover and releases it.
        if (tag != m_nHover)
            SetMouseCapture();
        m_nHover = tag;
        // Sliding to another tag cancels the press.
        if (m_nPressed != tag)
            m_nPressed = -1;
        return;
    }
    m_nHover = m_nPressed = -1;
    ReleaseMouseCapture();
    if (m_pTopWnd && m_pTopWnd->GetHost())
        m_pTopWnd->GetHost()->SetArrowCursor();
}

void CSTreeTag::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    m_nPressed = GetTagUnderPoint(p);
    m_bRedrawAll = true;
}

void CSTreeTag::OnLButtonUp(wxPoint, wxMouseEvent&)
{
    const int pressed = m_nPressed;
    // Tag 0 is already the current node and isn't reported. The upper test matters because the
    // tags may have been rebuilt since the press.
    if (pressed > 0 && pressed < m_nShown) {
        PostToParent(SMES_TAG_CHOSEN, 0, reinterpret_cast<long long>(m_tags[size_t(pressed)]->node), this);
        if (m_pTopWnd)
            m_pTopWnd->AddClickWave();
    }
    m_nPressed = -1;
    m_bRedrawAll = true;
}

bool CSTreeTag::OnSetCursor(wxPoint p)
{
    const int tag = GetTagUnderPoint(p);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (tag < 0 || !host)
        return CMessageSprite::OnSetCursor(p);
    if (tag == 0)
        host->SetArrowCursor();
    else
        host->SetStockCursor(wxCURSOR_HAND);
    return true;
}

bool CSTreeTag::PrepareSiblingMenu(int index)
{
    if (index < 0 || index >= int(m_tags.size()))
        return false;
    CTreeNode* node = m_tags[size_t(index)]->node;
    CTreeNode* parent = node ? node->m_pParent : nullptr;
    // A root has no parent and an only child has nothing to switch to, so neither gets a menu.
    if (!parent || parent->m_childs.size() < 2)
        return false;
    m_menu.Free(false);
    int own = -1;
    for (size_t i = 0; i < parent->m_childs.size(); ++i) {
        if (parent->m_childs[i] == node) {
            own = int(i);
            continue;
        }
        // The id is the child's position plus 1, which leaves 0 for the separator. For the second
        // of A, B, C the menu lists A (1) and C (3), then the separator and B (2).
        m_menu.AddMenuItemI(nullptr, unsigned(i + 1), GetNodeName(parent->m_childs[i]).c_str(), nullptr, nullptr,
                            nullptr, wxITEM_NORMAL);
    }
    m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    m_menu.AddMenuItemI(nullptr, unsigned(own + 1), GetNodeName(node).c_str(), nullptr, nullptr, nullptr,
                        wxITEM_NORMAL);
    m_menu.m_pOwner = this;
    // Kept so that ProcessMessage can turn the chosen id back into a child.
    m_pMenuNode = parent;
    // Lets the tag fade out again while the menu is open.
    m_nHover = -1;
    return true;
}

bool CSTreeTag::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TAG_FADED) {
        const int index = int(mes->wparam);
        if (PrepareSiblingMenu(index) && m_pTopWnd) {
            int x;
            {
                // The render thread places the tags.
                wxMutexLocker lock(m_mutex);
                x = m_tags[size_t(index)]->x;
            }
            // Upward from the bar's bottom at the tag, opening to the right.
            m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(x, m_rect.height)), false, true, this);
        }
    } else if (mes->code == SMES_MENU_COMMAND && m_pMenuNode) {
        const uint64_t k = mes->wparam;
        // The range is tested against the children as they are now, since the list may have
        // changed while the menu was open.
        if (k >= 1 && k <= m_pMenuNode->m_childs.size())
            PostToParent(SMES_TAG_CHOSEN, 0, reinterpret_cast<long long>(m_pMenuNode->m_childs[size_t(k - 1)]), this);
    }
    return CMessageSprite::ProcessMessage(mes);
}
