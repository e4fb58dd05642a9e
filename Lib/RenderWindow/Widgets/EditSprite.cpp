/*
 * Edits a line of text held as one record per character, each with its own rendered picture. Typed
 * and pasted characters pass Accepts and end in InsertChar; removals end in DeleteChar. Both
 * record undo steps, which Replay carries between m_undo and m_redo. The selection runs from
 * m_nSelStart up to but not including m_nSelEnd, with -1 for none. Changes to the characters are
 * made under m_mutex because the render thread draws from them, and m_bRedrawAll asks
 * RenderBaseLayer to repaint the canvas.
 */
#include "EditSprite.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "BasicImageResource.h"
#include "Clipboard.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

namespace {
constexpr unsigned kMenuID = 100;
constexpr int kMenuZ = 201;
// The caret blinks: shown in every second phase of this length.
constexpr unsigned kCaretPhaseMs = 350;
constexpr int kCaretHeight = 14;
// A caret past the right edge is brought back this far inside.
constexpr int kCaretInside = 10;
// A point belongs to the line from its top to this far below.
constexpr int kLineReach = 20;
constexpr int kTextColour = 0;
constexpr int kDisabledColour = 2;
constexpr int kSelectionColour = 6;
// Characters a file name cannot hold.
constexpr wchar_t kNotInFileNames[] = L"\"'*/:<>?\\|";
constexpr wchar_t kLastAscii = 127;

// Line breaks can arrive through SetText, which does not ask Accepts. They stay in the string but
// take no width and are skipped when drawing.
bool HasNoPicture(wchar_t ch) { return ch == L'\n' || ch == L'\r'; }
} // namespace

bool CEditSprite::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* text)
{
    if (!CSprite::Create(parent, window, id, rect, z))
        return false;
    // Set before PrepareChars, which cuts the text to this length.
    m_nMaxLength = kMaxLength;
    if (text && !PrepareChars(text))
        return false;
    return m_menu.Create(nullptr, m_pTopWnd, kMenuID, wxRect(0, 0, 100, 100), kMenuZ);
}

bool CEditSprite::PrepareChars(const wchar_t* text)
{
    // The old text goes first, so a failure below leaves the field empty. The menu survives
    // because all is false.
    Free(false);
    wchar_t cut[kMaxLength + 1];
    // sscpy needs room for its "..".
    sscpy(cut, std::max(m_nMaxLength, 3), text ? text : L"");
    std::vector<_ONE_CHAR_> chars;
    chars.reserve(std::wcslen(cut));
    for (const wchar_t* c = cut; *c; ++c) {
        _ONE_CHAR_ one;
        one.ch = *c;
        if (!HasNoPicture(*c)) {
            const wchar_t single[2] = {*c, 0};
            one.picture = std::make_unique<CQuorinImage8>();
            if (!g_App.m_ImageResource.StringToBitmap(single, one.picture.get(), nullptr, 0, 0, nullptr, true))
                return false;
            one.hasPicture = true;
        }
        chars.push_back(std::move(one));
    }
    // The pictures are rendered into a local list without the lock; the render thread only has to
    // wait for the move.
    wxMutexLocker lock(m_mutex);
    m_chars = std::move(chars);
    RepositionChars();
    m_nCaret = int(m_chars.size());
    return true;
}

void CEditSprite::RepositionChars()
{
    wxMutexLocker lock(m_mutex);
    // Each picture is followed by a gap of one pixel: widths 7, 5 and 6 give positions 0, 8 and
    // 14. CaretX, the hit test and the drawing rely on these positions, so this must run after
    // every insertion or removal.
    int x = 0;
    for (_ONE_CHAR_& c : m_chars) {
        c.pos = wxPoint(x, 0);
        if (c.hasPicture)
            x += int(c.picture->m_nWidth) + 1;
    }
}

bool CEditSprite::SetText(const wchar_t* text, bool selectAll)
{
    // A text set here is not reported with NotifyChanges, unlike typing, pasting or cutting.
    if (!PrepareChars(text))
        return false;
    wxMutexLocker lock(m_mutex);
    if (selectAll) {
        m_nSelStart = 0;
        m_nSelEnd = int(m_chars.size());
        m_nCaret = 0;
    } else {
        m_nSelStart = m_nSelEnd = -1;
        m_nCaret = int(m_chars.size());
    }
    m_ptScroll = wxPoint(0, 0);
    m_bRedrawAll = true;
    return true;
}

const wchar_t* CEditSprite::GetString()
{
    // The result points into m_szText, so the next call overwrites it; a caller that needs the
    // text longer must copy it.
    size_t n = 0;
    for (const _ONE_CHAR_& c : m_chars) {
        if (n >= size_t(kMaxLength))
            break;
        m_szText[n++] = c.ch;
    }
    m_szText[n] = 0;
    return m_szText;
}

// The upper bound keeps the length that PrepareChars passes on within its local buffer. Text
// already in the field is not shortened.
void CEditSprite::SetMaxLength(int length) { m_nMaxLength = std::clamp(length, 1, kMaxLength); }

void CEditSprite::SetInputFilter(int filter, const wchar_t* allowed)
{
    m_nFilter = filter;
    sscpy(m_szAllowed, kAllowedCapacity, allowed ? allowed : L"");
}

bool CEditSprite::Accepts(wchar_t ch) const
{
    // This also keeps 0 away from the wcschr calls below, which would find it as the terminator of
    // their lists.
    if (ch < 32)
        return false;
    switch (m_nFilter) {
    case FILTER_FILE_NAME:
        return !std::wcschr(kNotInFileNames, ch);
    case FILTER_ALLOWED:
        return std::wcschr(m_szAllowed, ch) != nullptr;
    case FILTER_ASCII:
        return ch <= kLastAscii;
    default:
        return true;
    }
}

// --- Caret and selection ---

void CEditSprite::SetEditPos(int pos, bool extend, bool clear)
{
    // The selection is cleared before the early return, so that Left at the very start still drops
    // it although the caret cannot move. Positions out of range are clamped: -1 becomes 0.
    wxMutexLocker lock(m_mutex);
    if (clear)
        m_nSelStart = m_nSelEnd = -1;
    pos = std::clamp(pos, 0, int(m_chars.size()));
    if (pos == m_nCaret)
        return;
    if (extend) {
        // The first extending move selects from the old caret to the new one. After that single
        // steps grow or shrink the range: with 2 to 5 selected, moving from 5 to 4 leaves 2 to 4,
        // and moving from 2 to 3 leaves 3 to 5.
        if (m_nSelStart < 0) {
            m_nSelStart = std::min(pos, m_nCaret);
            m_nSelEnd = std::max(pos, m_nCaret);
        } else if (pos < m_nCaret) {
            if (pos < m_nSelStart)
                m_nSelStart = pos;
            else
                m_nSelEnd = pos;
        } else {
            if (pos > m_nSelEnd)
                m_nSelEnd = pos;
            else
                m_nSelStart = pos;
        }
        if (m_nSelStart == m_nSelEnd)
            m_nSelStart = m_nSelEnd = -1;
    }
    m_nCaret = pos;
    EnsureEditPosVisible();
    m_bRedrawAll = true;
}

void CEditSprite::SelectAll()
{
    wxMutexLocker lock(m_mutex);
    m_nSelStart = 0;
    m_nSelEnd = int(m_chars.size());
    m_bRedrawAll = true;
}

int CEditSprite::CaretX() const
{
    // In text coordinates, before scrolling. The caret stands in the gap left of its character:
    // with widths 7 and 5 it is at 0, 7 and, after the last character, 8 + 5 + 1 = 14. The callers
    // hold the mutex.
    const int count = int(m_chars.size());
    if (m_nCaret < count)
        return std::max(0, m_chars[size_t(m_nCaret)].pos.x - 1);
    if (count == 0)
        return 0;
    const _ONE_CHAR_& last = m_chars.back();
    return last.pos.x + (last.hasPicture ? int(last.picture->m_nWidth) : 0) + 1;
}

void CEditSprite::EnsureEditPosVisible()
{
    const wxRect area = GetTextArea();
    if (area.width <= 0)
        return;
    wxMutexLocker lock(m_mutex);
    m_nCaret = std::min(m_nCaret, int(m_chars.size()));
    // In an area 100 wide with no scroll, a caret at 150 sets the scroll to 60 and so appears at
    // 90. Past the left edge it is brought exactly to that edge.
    const int x = CaretX();
    if (x < m_ptScroll.x)
        m_ptScroll.x = x;
    else if (x - m_ptScroll.x > area.width)
        m_ptScroll.x = x - area.width + kCaretInside;
}

// --- Editing ---

void CEditSprite::InsertChar(wchar_t ch, bool record)
{
    // The picture is made before anything changes, so a full field or a failed rendering leaves
    // text, caret and undo steps as they were. The selection indexes are not shifted here; OnChar
    // and Paste remove the selection first.
    if (int(m_chars.size()) >= m_nMaxLength)
        return;
    _ONE_CHAR_ one;
    one.ch = ch;
    if (!HasNoPicture(ch)) {
        const wchar_t single[2] = {ch, 0};
        one.picture = std::make_unique<CQuorinImage8>();
        if (!g_App.m_ImageResource.StringToBitmap(single, one.picture.get(), nullptr, 0, 0, nullptr, true))
            return;
        one.hasPicture = true;
    }
    wxMutexLocker lock(m_mutex);
    m_nCaret = std::clamp(m_nCaret, 0, int(m_chars.size()));
    const int at = m_nCaret;
    m_chars.insert(m_chars.begin() + at, std::move(one));
    // The positions must be current before SetEditPos, which scrolls by them.
    RepositionChars();
    SetEditPos(at + 1, false, false);
    // A new edit drops the redo steps, whose positions belong to the text as it was before.
    if (record) {
        m_undo.push_back(_EDIT_STEP_{at, kInserted, ch});
        m_redo.clear();
    }
    m_bRedrawAll = true;
}

void CEditSprite::DeleteChar(int index, bool record)
{
    if (index < 0 || index >= int(m_chars.size()))
        return;
    // Recorded before the erase, while the character can still be read.
    if (record) {
        m_undo.push_back(_EDIT_STEP_{index, kDeleted, m_chars[size_t(index)].ch});
        m_redo.clear();
    }
    wxMutexLocker lock(m_mutex);
    m_chars.erase(m_chars.begin() + index);
    // With 2 to 5 selected, deleting index 1 leaves 1 to 4, deleting 3 leaves 2 to 4 and deleting
    // 5 changes nothing. The caret is not moved here; callers place it.
    if (m_nSelStart >= 0) {
        if (index < m_nSelStart) {
            --m_nSelStart;
            --m_nSelEnd;
        } else if (index < m_nSelEnd) {
            --m_nSelEnd;
        }
        if (m_nSelStart >= m_nSelEnd)
            m_nSelStart = m_nSelEnd = -1;
    }
    RepositionChars();
    m_bRedrawAll = true;
}

void CEditSprite::RemoveSelect()
{
    // SelectAll on an empty field gives the range 0 to 0. It has to be dropped here, since
    // DeleteChar would refuse index 0 and the loop below would never end.
    if (m_nSelStart >= 0 && m_nSelStart == m_nSelEnd) {
        wxMutexLocker lock(m_mutex);
        m_nSelStart = m_nSelEnd = -1;
        return;
    }
    if (m_nSelStart < 0)
        return;
    // DeleteChar leaves the caret alone, so it goes to the start of the range first. Each deletion
    // then shortens the range until DeleteChar sets it to -1. The characters are recorded one by
    // one at the same index, and undoing them last to first restores their order.
    SetEditPos(m_nSelStart, false, false);
    while (m_nSelStart >= 0)
        DeleteChar(m_nSelStart, true);
}

void CEditSprite::Copy()
{
    if (!HasSelection())
        return;
    std::wstring text;
    for (int i = m_nSelStart; i < m_nSelEnd; ++i)
        text += m_chars[size_t(i)].ch;
    CClipboard::SetContent(wxString(text));
}

void CEditSprite::Cut()
{
    // Copy has to come first, as it reads the range that RemoveSelect deletes.
    Copy();
    RemoveSelect();
    NotifyChanges();
}

void CEditSprite::Paste()
{
    const wxString text = CClipboard::GetTextContent();
    // An empty clipboard leaves the selection in place.
    if (!text.empty())
        RemoveSelect();
    for (const wxUniChar c : text) {
        // Pasting stops one short of the limit: with a maximum of 10 it fills the field up to 9
        // characters, and a tenth can still be typed.
        if (int(m_chars.size()) >= m_nMaxLength - 1)
            break;
        // Pasted text passes the same test as typed text, so that a prompt
        // for a file name never receives a slash or a control character.
        const wchar_t ch = wchar_t(c.GetValue());
        if (Accepts(ch))
            InsertChar(ch, true);
    }
    NotifyChanges();
}

void CEditSprite::Replay(std::deque<_EDIT_STEP_>& from, std::deque<_EDIT_STEP_>& to)
{
    if (from.empty())
        return;
    // Undoing an 'a' typed at 0 takes an insertion from m_undo, deletes index 0 and puts a
    // deletion at 0 on m_redo. Redo reads that deletion and inserts the 'a' at 0 again.
    _EDIT_STEP_ step = from.back();
    from.pop_back();
    // A deletion is taken back by inserting the character again, and the
    // other way round; the reverse step goes to the other queue.
    if (step.kind == kDeleted) {
        SetEditPos(step.position, false, false);
        // Not recorded: recording would add a step to m_undo and clear m_redo in the middle of the
        // replay.
        InsertChar(step.ch, false);
        step.kind = kInserted;
    } else {
        DeleteChar(step.position, false);
        step.kind = kDeleted;
    }
    to.push_back(step);
    m_bRedrawAll = true;
    NotifyChanges();
}

void CEditSprite::Undo() { Replay(m_undo, m_redo); }

void CEditSprite::Redo() { Replay(m_redo, m_undo); }

// The message carries the new number of characters.
void CEditSprite::NotifyChanges() { PostToParent(SMES_EDIT_CHANGED, m_chars.size(), 0, this); }

bool CEditSprite::IsFocus() const { return m_pTopWnd && m_pTopWnd->GetFocus() == this; }

void CEditSprite::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        m_chars.clear();
        m_nSelStart = m_nSelEnd = -1;
        m_nCaret = 0;
    }
    if (all)
        m_menu.Free(true);
    CMoveOverSprite::Free(all);
}

void CEditSprite::GetValueString(wchar_t* buffer, int size, int) { sscpy(buffer, size, GetString()); }

void CEditSprite::SetValue(wchar_t* text) { SetText(text, false); }

// --- Drawing (render thread, under the sprite's mutex) ---

bool CEditSprite::RenderBaseLayer(unsigned now)
{
    const bool faded = CMoveOverSprite::RenderBaseLayer(now);
    // DeleteChar can leave the caret beyond the end of the text.
    m_nCaret = std::clamp(m_nCaret, 0, int(m_chars.size()));
    bool showCaret = false;
    // At 1050 ms the phase is 3, which shows the caret if the field has the focus; at 1400 ms it
    // is 4, which hides it. Each change forces a repaint, as the caret is part of the canvas.
    const int phase = int(now / kCaretPhaseMs);
    if (phase != m_nCaretPhase) {
        showCaret = (phase & 1) && IsFocus();
        m_bRedrawAll = true;
        m_nCaretPhase = phase;
    }
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return faded;

    // The frame is drawn first and the text, selection and caret go on top of it.
    CBasicImageResource::ExpandImage(&m_canvas, &g_App.m_ImageResource.GetRoundFrameImage(), 0, 0);
    const wxRect area = GetTextArea();
    const CPixel8 colour = g_App.m_Skin.GetColor(m_bEnabled ? kTextColour : kDisabledColour);
    // Where text coordinate (0, 0) falls on the canvas; scrolling right moves it left.
    const wxPoint origin(area.x - m_ptScroll.x, area.y - m_ptScroll.y);
    const CPixel8 selection = g_App.m_Skin.GetColor(kSelectionColour);
    for (size_t i = 0; i < m_chars.size(); ++i) {
        const _ONE_CHAR_& c = m_chars[i];
        if (!c.hasPicture)
            continue;
        const wxPoint at = origin + c.pos;
        if (int(i) >= m_nSelStart && int(i) < m_nSelEnd) {
            // The extra pixel covers the gap, so that neighbouring cells join into one band. The
            // rows are written directly, so the cell is cut to the text area first.
            const wxRect cell =
                wxRect(at.x, at.y, int(c.picture->m_nWidth) + 1, int(c.picture->m_nHeight)).Intersect(area);
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                std::fill_n(m_canvas.GetRow(unsigned(y)) + cell.x, std::max(cell.width, 0), selection);
        }
        CBasicImageResource::BlendText(&m_canvas, c.picture.get(), at.x, at.y, colour, area);
    }
    if (showCaret && m_bEnabled) {
        const int x = origin.x + CaretX();
        // A caret scrolled out of the area is not drawn, since its pixels are written straight
        // into the rows.
        if (x >= area.x && x < area.x + area.width) {
            for (int y = area.y; y < std::min(area.y + kCaretHeight, area.y + area.height); ++y)
                m_canvas.GetRow(unsigned(y))[x] = colour;
        }
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

// --- Pointer ---

int CEditSprite::GetPosUnderPoint(wxPoint p) const
{
    const wxRect area = GetTextArea();
    // Text coordinates of the point.
    const int b = p.x - area.x + m_ptScroll.x;
    const int y = p.y - area.y + m_ptScroll.y;
    if (y < 0 || y > kLineReach)
        return -1;
    if (b < 0)
        return -1;
    // Each character takes the points up to its middle; past the middle of
    // the last one the caret goes to the end.
    for (size_t i = 0; i < m_chars.size(); ++i) {
        const _ONE_CHAR_& c = m_chars[i];
        // With pictures 6 wide at 0 and 7, b = 9 lies before 7 + 3 and gives 1, while b = 10 gives
        // 2.
        const int half = c.hasPicture ? int(c.picture->m_nWidth) / 2 : 0;
        if (b < c.pos.x + half)
            return int(i);
    }
    return int(m_chars.size());
}

void CEditSprite::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    const int pos = GetPosUnderPoint(p);
    if (pos >= 0) {
        wxMutexLocker lock(m_mutex);
        // The caret is set directly, and a drag then extends from it. An earlier selection stays
        // until OnLButtonUp, which clears it when the pointer is still at m_nPressPos.
        m_nCaret = pos;
        m_nPressPos = pos;
        EnsureEditPosVisible();
    }
    m_bRedrawAll = true;
    m_bSelecting = true;
}

void CEditSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (!m_bSelecting) {
        OnSetCursor(p);
        CMoveOverSprite::OnMouseMove(p, event);
        return;
    }
    // A move without the button means that its release was not seen here, so the selecting ends.
    if (event.LeftIsDown())
        SetEditPos(GetPosUnderPoint(p), true, false);
    else
        m_bSelecting = false;
}

void CEditSprite::OnLButtonUp(wxPoint p, wxMouseEvent&)
{
    if (m_bSelecting && GetPosUnderPoint(p) == m_nPressPos) {
        wxMutexLocker lock(m_mutex);
        m_nSelStart = m_nSelEnd = -1;
        m_bRedrawAll = true;
    }
    m_bSelecting = false;
}

// m_bSelecting is not set here, so the release that follows does not clear the selection.
void CEditSprite::OnLButtonDbClk(wxPoint, wxMouseEvent&) { SelectAll(); }

void CEditSprite::OnLossMouseCapture() { m_bSelecting = false; }

bool CEditSprite::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return true;
    if (m_bEnabled && GetTextArea().Contains(p))
        host->SetStockCursor(wxCURSOR_IBEAM);
    else
        host->SetArrowCursor();
    return true;
}

void CEditSprite::BuildMenu()
{
    // Built anew for each popup, so that the enabled entries match the current selection and undo
    // steps. Rows with id 0 become separators. A disabled field still offers copying and
    // selecting.
    const bool enabled = m_bEnabled;
    auto shortcut = [](wchar_t key) { return CSMenu::GetTempEndString("Command", key).ToStdWstring(); };
    const struct {
        const wchar_t* letter;
        unsigned id;
        const char* text;
        const wchar_t* icon;
        wchar_t key; // 0: no shortcut
        bool enable;
    } rows[] = {
        {L"C", CMD_COPY, "Copy", L"menucopy.png", L'C', HasSelection()},
        {L"T", CMD_CUT, "Cut", L"menucut.png", L'X', enabled},
        {L"P", CMD_PASTE, "Paste", L"menupaste.png", L'V', enabled},
        {nullptr, 0, nullptr, nullptr, 0, false},
        {L"U", CMD_UNDO, "Undo", L"menuundo.png", L'Z', enabled && !m_undo.empty()},
        {L"R", CMD_REDO, "Redo", L"menuredo.png", L'Y', enabled && !m_redo.empty()},
        {nullptr, 0, nullptr, nullptr, 0, false},
        {nullptr, CMD_SELECT_ALL, "SelectAll", nullptr, L'A', true},
        {nullptr, CMD_RESET, "EditReset", nullptr, 0, enabled},
    };
    m_menu.Free(false);
    for (const auto& row : rows) {
        if (!row.id) {
            m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
            continue;
        }
        // A named string, because the pointer from c_str must stay valid during the call below.
        const std::wstring keys = row.key ? shortcut(row.key) : std::wstring();
        m_menu.AddMenuItem(row.letter, row.id, g_App.m_StringTab.Str(row.text), row.icon,
                           row.key ? keys.c_str() : nullptr, nullptr, wxITEM_NORMAL);
        m_menu.EnableItem(row.id, row.enable);
    }
}

void CEditSprite::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (!GetTextArea().Contains(p) || !m_pTopWnd) {
        CMoveOverSprite::OnRButtonDown(p, event);
        return;
    }
    // The chosen entry comes back to ProcessMessage as SMES_MENU_COMMAND.
    BuildMenu();
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(p), true, true, this);
}

bool CEditSprite::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND) {
        switch (unsigned(mes->wparam)) {
        case CMD_COPY:
            Copy();
            break;
        case CMD_CUT:
            Cut();
            break;
        case CMD_PASTE:
            Paste();
            break;
        case CMD_UNDO:
            Undo();
            break;
        case CMD_REDO:
            Redo();
            break;
        case CMD_SELECT_ALL:
            SelectAll();
            break;
        case CMD_RESET:
            SetText(L"", false);
            break;
        default:
            break;
        }
        // The field takes the focus after a command so that typing can go on. The message still
        // reaches the base class.
        if (m_pTopWnd)
            m_pTopWnd->Focus(this, false);
    }
    return CMoveOverSprite::ProcessMessage(mes);
}

// --- Keys ---

void CEditSprite::OnChar(wxKeyEvent& event)
{
    if (!m_bEnabled)
        return;
    const int k = event.GetKeyCode();
    // The command key (Alt as well is AltGr, which types characters).
    if (event.ControlDown() && !event.AltDown()) {
        // The command key's letters arrive as control codes 1..26 here.
        const int letter = k >= 1 && k <= 26 ? 'A' + k - 1 : int(std::towupper(wint_t(k)));
        // Code 26, for example, becomes 'A' + 25 = 'Z'. Every combination ends here, known or not,
        // so none is typed as text.
        switch (letter) {
        case 'A':
            SelectAll();
            break;
        case 'C':
            Copy();
            break;
        case 'V':
            Paste();
            break;
        case 'X':
            Cut();
            break;
        case 'Y':
            Redo();
            break;
        case 'Z':
            Undo();
            break;
        default:
            break;
        }
        return;
    }
    // OnKeyDown handles Back and Delete. Delete has to be stopped here, since its code 127 would
    // pass the lower bound in Accepts.
    if (k > 299 || k == WXK_BACK || k == WXK_TAB || k == WXK_DELETE)
        return;
    // wxWidgets reports key code 0 for characters outside Latin-1; the Unicode key then holds the
    // character.
    const wchar_t ch = k ? wchar_t(k) : wchar_t(event.GetUnicodeKey());
    // A full field takes nothing and reports nothing.
    if (!Accepts(ch) || (!HasSelection() && int(m_chars.size()) >= m_nMaxLength))
        return;
    // The selection goes first: the character takes its place, and a full field gains room for it.
    // The parent gets one message for both changes.
    RemoveSelect();
    InsertChar(ch, true);
    NotifyChanges();
}

void CEditSprite::OnKeyDown(wxKeyEvent& event)
{
    if (!m_bEnabled)
        return;
    const bool shift = event.ShiftDown();
    switch (event.GetKeyCode()) {
    case WXK_BACK:
        if (HasSelection()) {
            RemoveSelect();
            NotifyChanges();
        } else if (m_nCaret > 0) {
            // The caret is still behind the deleted character, so it steps back afterwards: in
            // "abc" with the caret at 3, index 2 goes and the caret moves to 2.
            DeleteChar(m_nCaret - 1, true);
            NotifyChanges();
            SetEditPos(m_nCaret - 1, false, false);
        }
        break;
    case WXK_DELETE:
        // The caret stays put, as the following text moves up to it. At the end of the text
        // nothing changes and no message is sent.
        if (HasSelection())
            RemoveSelect();
        else if (m_nCaret < int(m_chars.size()))
            DeleteChar(m_nCaret, true);
        else
            return;
        NotifyChanges();
        break;
    case WXK_RETURN:
        // Return belongs to the parent, for instance to confirm an entry. The SPRITE_INPUT flag is
        // what the cast relies on.
        if (m_pParent && (m_pParent->m_nClassID & SPRITE_INPUT))
            static_cast<CMessageSprite*>(m_pParent)->OnKeyDown(event);
        return;
    case WXK_END:
        // With Shift the move extends the selection; without it the selection is cleared.
        SetEditPos(int(m_chars.size()), shift, !shift);
        break;
    case WXK_HOME:
        SetEditPos(0, shift, !shift);
        break;
    case WXK_LEFT:
        SetEditPos(m_nCaret - 1, shift, !shift);
        break;
    case WXK_RIGHT:
        SetEditPos(m_nCaret + 1, shift, !shift);
        break;
    default:
        return;
    }
    // Needed even when the caret did not move: SetEditPos may have cleared the selection and
    // returned before asking for a repaint.
    m_bRedrawAll = true;
}
