/*
 * Hands pointer input from a sprite to the child under the pointer, level by level, until an
 * override takes it or no child is hit. Messages take another road: PostMessage wraps them with
 * the receiver's registration id and queues them at the window, and ProcessMessage is the handler
 * for them. The casts from CSprite rest on SPRITE_INPUT, which the CMessageSprite constructor
 * sets, so a class that sets the flag has to derive from CMessageSprite.
 */
#include "MessageSprite.h"

#include "MemIDList.h"
#include "RenderWindow.h"

wxDEFINE_EVENT(wxEVT_TRACKPADZOOM, wxMouseEvent);

namespace {

// The child under p receives the call with p in its own coordinates.
template <class Call>
void ForwardToChild(const CMessageSprite* self, wxPoint p, Call call)
{
    // For a child at (40, 30) the point (50, 35) becomes (10, 5). Without a child under p the call
    // is not made.
    if (CSprite* child = self->GetSpriteUnderCursor(p))
        call(static_cast<CMessageSprite*>(child), child->ParentToClient(p));
}

} // namespace

void CMessageSprite::OnHorizontalWheel(wxPoint p, short delta)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnHorizontalWheel(q, delta); });
}

void CMessageSprite::OnTrackZoom(wxPoint p, double magnification)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnTrackZoom(q, magnification); });
}

void CMessageSprite::OnMouseWheel(wxPoint p, short delta)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnMouseWheel(q, delta); });
}

// The event is passed on unchanged, so its own position is not converted; overrides have p for
// that.
void CMessageSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnMouseMove(q, event); });
}

void CMessageSprite::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnLButtonDown(q, event); });
}

void CMessageSprite::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnLButtonUp(q, event); });
}

void CMessageSprite::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnRButtonDown(q, event); });
}

void CMessageSprite::OnRButtonUp(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnRButtonUp(q, event); });
}

void CMessageSprite::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnLButtonDbClk(q, event); });
}

void CMessageSprite::OnChar(wxKeyEvent&) {}

void CMessageSprite::OnKeyDown(wxKeyEvent&) {}

void CMessageSprite::OnKeyUp(wxKeyEvent&) {}

bool CMessageSprite::OnSetCursor(wxPoint p)
{
    // The child's answer is returned as it is; the arrow is set only when no child is hit and a
    // main window with a host exists.
    if (CSprite* child = GetSpriteUnderCursor(p))
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    if (g_pMainWindow && g_pMainWindow->GetHost())
        g_pMainWindow->GetHost()->SetArrowCursor();
    return true;
}

bool CMessageSprite::OnUpdateMenu(wxUpdateUIEvent& event)
{
    // Visibility is not tested, so hidden children are asked too.
    for (CSprite* child : m_children) {
        if ((child->m_nClassID & SPRITE_INPUT)
            && static_cast<CMessageSprite*>(child)->OnUpdateMenu(event))
            return true;
    }
    return false;
}

void CMessageSprite::OnMenuBarPopup(wxMenuEvent&) {}

void CMessageSprite::OnEnterWindow(wxPoint, wxMouseEvent&) {}

bool CMessageSprite::OnDirectCallback(unsigned, unsigned, unsigned) { return false; }

// False keeps the sprite out of the table that BuildFocusTable collects.
bool CMessageSprite::AcceptFocus() { return false; }

bool CMessageSprite::ShowFocus() { return AcceptFocus(); }

void CMessageSprite::OnLossMouseCapture() {}

bool CMessageSprite::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code != SMES_REFRESH)
        return false;
    m_bRedrawAll = true;
    // The refresh is queued for each input child rather than called directly, and the base handler
    // repeats this one level down. A child without SPRITE_INPUT is passed over along with
    // everything below it.
    for (CSprite* child : m_children) {
        if (child->m_nClassID & SPRITE_INPUT)
            static_cast<CMessageSprite*>(child)->PostMessage(SMES_REFRESH, 0, 0, nullptr);
    }
    return true;
}

void CMessageSprite::OnDragOver(wxPoint p)
{
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { c->OnDragOver(q); });
}

bool CMessageSprite::OnDropFile(wxPoint p, const wxArrayString& files)
{
    bool taken = false;
    ForwardToChild(this, p, [&](CMessageSprite* c, wxPoint q) { taken = c->OnDropFile(q, files); });
    return taken;
}

bool CMessageSprite::IsClosingDialog() const { return false; }

CSprite* CMessageSprite::GetSpriteUnderCursor(const wxPoint& p) const
{
    // Walking backward lets the later of two overlapping children win. m_rect is in this sprite's
    // coordinates, so p needs no conversion; hidden and closing children let the point fall
    // through to one behind.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        CSprite* child = *it;
        if ((child->m_nClassID & SPRITE_INPUT) && child->IsVisible(true) && !child->m_bClosing
            && child->m_rect.Contains(p))
            return child;
    }
    return nullptr;
}

bool CMessageSprite::Focus(bool on)
{
    if (on != m_bFocus) {
        // m_nFocusChild is an index into a list that can change, so its range and the child's type
        // are tested before use.
        if (m_nFocusChild >= 0 && size_t(m_nFocusChild) < m_children.size()
            && (m_children[size_t(m_nFocusChild)]->m_nClassID & SPRITE_INPUT)) {
            static_cast<CMessageSprite*>(m_children[size_t(m_nFocusChild)])->Focus(on);
        } else {
            for (size_t i = 0; i < m_children.size(); ++i) {
                if (m_children[i]->m_nClassID & SPRITE_INPUT) {
                    static_cast<CMessageSprite*>(m_children[i])->Focus(on);
                    m_nFocusChild = int32_t(i);
                }
            }
        }
        m_bFocus = on;
        m_bRedrawAll = true;
    }
    return true;
}

void CMessageSprite::SetMouseCapture()
{
    if (m_pTopWnd)
        m_pTopWnd->SetMouseCaptureSprite(this);
}

void CMessageSprite::ReleaseMouseCapture()
{
    if (m_pTopWnd)
        m_pTopWnd->ReleaseMouseCaptureSprite(this);
}

void CMessageSprite::PostMessage(unsigned code, unsigned long long wparam, long long lparam,
                                 CMessageSprite* sender)
{
    CRenderWindow* window = m_pTopWnd;
    if (!window)
        return;
    SpriteMesPtr mes(new SPRITE_MES);
    mes->sender = sender;
    mes->receiver = this;
    mes->code = code;
    mes->wparam = wparam;
    mes->lparam = lparam;
    // The id fixes the receiver at posting time; a sprite later registered at the same address has
    // another id.
    mes->receiverMemID = m_nMemID;
    window->PostSpriteMessage(mes);
}

bool CMessageSprite::PostToParent(unsigned code, unsigned long long wparam, long long lparam,
                                  CMessageSprite* sender)
{
    // False means nothing was posted; true does not say that the parent handled the message, since
    // it is only queued.
    if (!m_pParent || !(m_pParent->m_nClassID & SPRITE_INPUT))
        return false;
    static_cast<CMessageSprite*>(m_pParent)->PostMessage(code, wparam, lparam, sender);
    return true;
}
