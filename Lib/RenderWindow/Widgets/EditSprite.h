#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "MoveOverSprite.h"
#include "SMenu.h"

// The toolkit's one-line text field. Each character is rendered once into a
// picture of its own, so drawing, hit testing and the caret work on stored
// positions. It has a blinking caret, selection by pointer and keys, undo
// and redo one character at a time, the clipboard with the command-key
// shortcuts and a context menu, an input filter and a maximum length. Every
// change of the text by the user is posted to a message-sprite parent as
// message 13 (the character count). Return goes to such a parent's
// OnKeyDown, so that a dialog takes it as its default button.
class CEditSprite : public CMoveOverSprite {
public:
    static constexpr int kMaxLength = 4096;
    static constexpr int kAllowedCapacity = 256;
    // Input filters: everything; no characters that file names cannot hold;
    // only the allowed set; nothing above 127.
    enum : int { FILTER_ALL = 0, FILTER_FILE_NAME = 1, FILTER_ALLOWED = 2, FILTER_ASCII = 3 };
    // Commands of the context menu.
    enum : unsigned {
        CMD_COPY = 1,
        CMD_CUT = 2,
        CMD_PASTE = 3,
        CMD_UNDO = 4,
        CMD_REDO = 5,
        CMD_SELECT_ALL = 6,
        CMD_RESET = 7,
    };

    // One character and its picture.
    struct _ONE_CHAR_ {
        wchar_t ch = 0;
        // Null for a line feed or a carriage return, which take no room.
        std::unique_ptr<CQuorinImage8> picture;
        // Where the picture lies in text coordinates.
        wxPoint pos;
        bool hasPicture = false;
    };

    // One undo or redo step: a character inserted at (kind 0) or deleted
    // from (kind 1) a position.
    struct _EDIT_STEP_ {
        int32_t position = 0;
        uint8_t kind = 0;
        wchar_t ch = 0;
    };
    enum : uint8_t { kInserted = 0, kDeleted = 1 };

    CEditSprite()
    {
        m_nIdleAlpha = 220;
        m_nAlpha = 220;
    }

    // The sprite with the text (null for none) and its context menu; false
    // when a character cannot be rendered or the menu cannot be made.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* text);
    // A new text: the characters are rendered afresh; one at the maximum
    // length - 1 or longer is cut and ends in "..". The caret goes to the
    // end. False (and an empty field) when a character cannot be rendered.
    bool PrepareChars(const wchar_t* text);
    // Places the characters side by side, one pixel apart.
    void RepositionChars();
    // PrepareChars, then all selected with the caret at 0, or nothing
    // selected with the caret at the end. The undo history is kept.
    bool SetText(const wchar_t* text, bool selectAll);
    // The text, valid until the next change.
    const wchar_t* GetString();
    int GetCount() const { return int(m_chars.size()); }

    // Between 1 and 4096.
    void SetMaxLength(int length);
    int GetMaxLength() const { return m_nMaxLength; }
    // The filter and, for FILTER_ALLOWED, the characters allowed (cut to
    // 255).
    void SetInputFilter(int filter, const wchar_t* allowed);
    int GetInputFilter() const { return m_nFilter; }
    // Whether the filter lets the character in, typed or pasted.
    bool Accepts(wchar_t ch) const;

    // Moves the caret to pos (limited to the text); extend grows or shrinks
    // the selection toward it, clear drops the selection first.
    void SetEditPos(int pos, bool extend, bool clear);
    int GetEditPos() const { return m_nCaret; }
    // The selection, start <= index < end; (-1, -1) when none.
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }
    bool HasSelection() const { return m_nSelStart >= 0 && m_nSelStart < m_nSelEnd; }
    void SelectAll();

    // Editing, each step recorded for undo when asked.
    void InsertChar(wchar_t ch, bool record);
    void DeleteChar(int index, bool record);
    void RemoveSelect();
    void Copy();
    void Cut();
    // The clipboard's text replaces the selection, character by character
    // through the filter, as far as the maximum length - 1.
    void Paste();
    void Undo();
    void Redo();
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    // Message 13 to a message-sprite parent.
    void NotifyChanges();

    bool IsFocus() const;
    // Scrolls so that the caret is inside the text area.
    void EnsureEditPosVisible();
    int GetScrollX() const { return m_ptScroll.x; }
    // The caret position under p (sprite coordinates), or -1 off the line.
    int GetPosUnderPoint(wxPoint p) const;
    // The canvas less 5 pixels at the sides and 4 at top and bottom.
    wxRect GetTextArea() const { return wxRect(5, 4, m_rect.width - 10, m_rect.height - 8); }
    const std::vector<_ONE_CHAR_>& GetChars() const { return m_chars; }

    // Releases the pictures; with all the context menu too.
    void Free(bool all) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    // Inside the text area: the context menu.
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;
    // The context menu's commands (11); the field takes the focus after one.
    bool ProcessMessage(SpriteMesPtr mes) override;
    void GetValueString(wchar_t* buffer, int size, int) override;
    void SetValue(wchar_t* text) override;

    CSMenu m_menu;

private:
    // The x of the caret in text coordinates.
    int CaretX() const;
    // Takes the last step of one queue back and files its reverse in the
    // other (undo: from the undo steps to the redo steps; redo: back).
    void Replay(std::deque<_EDIT_STEP_>& from, std::deque<_EDIT_STEP_>& to);
    // Fills the context menu for this moment.
    void BuildMenu();

    int m_nSelStart = -1;
    int m_nSelEnd = -1;
    std::vector<_ONE_CHAR_> m_chars;
    int m_nMaxLength = kMaxLength;
    int m_nCaret = 0;
    wxPoint m_ptScroll{0, 0};
    wchar_t m_szText[kMaxLength + 1] = {};
    std::deque<_EDIT_STEP_> m_undo;
    std::deque<_EDIT_STEP_> m_redo;
    int m_nCaretPhase = -1;
    bool m_bSelecting = false;
    int m_nPressPos = -1;
    int m_nFilter = FILTER_ALL;
    wchar_t m_szAllowed[kAllowedCapacity] = {};
};
