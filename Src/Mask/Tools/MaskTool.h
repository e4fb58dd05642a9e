#pragma once
#include <wx/event.h>
#include <wx/gdicmn.h>

#include "OverlayDraw.h"
#include "SpriteMessage.h"

class CMaskDoc;
class CMaskView;
class CQuorinImage8;
class CSprite;

// The base of every interactive tool of the extraction workspace. The mask
// view hands it the mouse, key and message events of its picture area (as
// points relative to the client area, "view points"); the tool draws its
// overlay through ISOverlayDraw on the render thread and writes into the
// document of the page that made it current. Tools are members of the panels
// that show their buttons and live as long as those.
class CMaskTool : public ISOverlayDraw {
public:
    static constexpr int kNameChars = 256;
    // What shows whether the tool is current.
    enum : int { kNoButton = 0, kButton = 1, kPanelItem = 2 };

    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    // Handlers return true when they consumed the event.
    virtual bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event);
    virtual bool OnButtonUp(bool left, wxPoint point, wxMouseEvent& event);
    virtual bool OnDbClick(bool left, wxPoint point, wxMouseEvent& event);
    virtual bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current);
    virtual bool OnKeyStateChanged(wxKeyEvent& event);
    virtual bool OnChar(unsigned short key);
    // The page has set m_pDoc and m_pView; false refuses the tool.
    virtual bool OnEnterTool();
    virtual void ProcessMessage(SpriteMesPtr mes);
    // Keeps id and icon (not owned, may be null) and a bounded copy of name.
    virtual bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name);
    virtual void OnLeaveTool();
    virtual void OnLossCapture();

    // Ticks or unticks the bound control.
    void CheckTool(bool checked);
    // The window cursor of the tool cursor table.
    void SetCursor(int id);
    // Document pixel under a view point, unclamped (may lie outside).
    wxPoint ScreenToLogic(wxPoint viewPoint) const;
    wxPoint LogicToScreen(wxPoint docPoint) const;
    // The view's overlay draws again.
    void SetRedrawFlag();
    void SetMouseCapture();
    void ReleaseMouseCapture();

    unsigned GetID() const { return m_nID; }
    const wchar_t* GetName() const { return m_szName; }
    CSprite* GetPropertyPanel() const { return m_pPropertyPanel; }
    // The owning panel binds its control after Create.
    void BindButton(void* button, int kind)
    {
        m_pButton = button;
        m_nButtonKind = kind;
    }

    bool m_bCapture = false;
    CMaskDoc* m_pDoc = nullptr;
    CMaskView* m_pView = nullptr;

protected:
    unsigned m_nID = 0;
    CQuorinImage8* m_pIcon = nullptr;
    wchar_t m_szName[kNameChars] = {};
    void* m_pButton = nullptr;
    int m_nButtonKind = kNoButton;
    CSprite* m_pPropertyPanel = nullptr;
};
