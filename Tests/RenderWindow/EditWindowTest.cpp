// The edit field: typing through the input filters, pasting through the
// same filters, the maximum length, selection by keys and pointer, undo and
// redo, the context menu, the caret and scrolling; and the system
// clipboard with text, files and pictures. Characters are rendered text and
// the clipboard needs the X server, hence the display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/clipbrd.h>

#include "Clipboard.h"
#include "EditSprite.h"
#include "GuiTestEnvironment.h"
#include "RenderTestSupport.h"
#include "TempFolder.h"

namespace {

class EditWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        window.OnActivate(true);
        ASSERT_TRUE(edit.Create(&owner, nullptr, 5, wxRect(10, 10, 200, 24), 1, L""));
        owner.m_children.push_back(&edit);
        window.Focus(&edit, false);
        Changes();
    }
    // Typing a character through the window (a key code of 0 for those
    // beyond 299, as the toolkit sends them).
    void Type(const std::wstring& text, bool control = false)
    {
        for (wchar_t ch : text) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = ch <= 299 ? int(ch) : 0;
            event.m_uniChar = ch;
            event.SetControlDown(control);
            window.OnChar(event);
        }
    }
    void Key(int code, bool shift = false)
    {
        window.keyNow += std::chrono::milliseconds(1);
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        window.OnKeyDown(event);
    }
    std::wstring Text() { return edit.GetString(); }
    // The change reports (13) since the last call: their character counts.
    std::vector<uint64_t> Changes()
    {
        DeliverAll(host, window);
        std::vector<uint64_t> counts;
        for (const SPRITE_MES& m : TakeReceived(owner, SMES_EDIT_CHANGED))
            counts.push_back(m.wparam);
        return counts;
    }
    // A point on the left half of character i, field coordinates.
    wxPoint OnChar(int i) const
    {
        const auto& c = edit.GetChars()[size_t(i)];
        return wxPoint(5 + c.pos.x + int(c.picture->m_nWidth) / 4 - edit.GetScrollX(), 12);
    }
    void Command(unsigned id)
    {
        edit.PostMessage(SMES_MENU_COMMAND, id, 0, &edit.m_menu);
        DeliverAll(host, window);
    }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CEditSprite edit;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(EditWindowTest, FiltersDecideWhatTypingTakes)
{
    // filter, allowed set, typed, text, reports
    const struct {
        int filter;
        const wchar_t* allowed;
        const wchar_t* typed;
        const wchar_t* text;
    } cases[] = {
        {CEditSprite::FILTER_ALL, nullptr, L"a:b/c\u00e9\u0142", L"a:b/c\u00e9\u0142"},
        {CEditSprite::FILTER_FILE_NAME, nullptr, L"a\"b'c*d/e:f<g>h?i\\j|k.jpg", L"abcdefghijk.jpg"},
        {CEditSprite::FILTER_ALLOWED, L"0123456789", L"1a2 3-", L"123"},
        {CEditSprite::FILTER_ASCII, nullptr, L"caf\u00e9 \u0142ad", L"caf ad"},
        // Control characters, Tab, Backspace and Delete are no text.
        {CEditSprite::FILTER_ALL, nullptr, L"a\x01\tb\x08\x7f", L"ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed));
        ASSERT_TRUE(edit.SetText(L"", false));
        edit.SetInputFilter(c.filter, c.allowed);
        Type(c.typed);
        EXPECT_EQ(Text(), c.text);
        // One report per character taken, none for those refused.
        const size_t taken = std::wstring(c.text).size();
        std::vector<uint64_t> expected;
        for (size_t n = 1; n <= taken; ++n)
            expected.push_back(n);
        EXPECT_EQ(Changes(), expected);
    }
    // Filter 2 without an allowed set takes nothing.
    edit.SetInputFilter(CEditSprite::FILTER_ALLOWED, nullptr);
    ASSERT_TRUE(edit.SetText(L"", false));
    Type(L"7");
    EXPECT_EQ(Text(), L"");

    // The maximum length: seven typed characters, no eighth.
    edit.SetInputFilter(CEditSprite::FILTER_ALL, nullptr);
    edit.SetMaxLength(7);
    Type(L"123456789");
    EXPECT_EQ(Text(), L"1234567");
    EXPECT_EQ(Changes().size(), 7u);
    // A disabled field takes nothing.
    edit.m_bEnabled = false;
    Key(WXK_BACK);
    Type(L"x");
    EXPECT_EQ(Text(), L"1234567");
    EXPECT_TRUE(Changes().empty());
}

TEST_F(EditWindowTest, SetTextCutsToTheMaximumLength)
{
    edit.SetMaxLength(7);
    // Ten characters: four and "..". Six (the maximum less one) are cut as
    // well; five fit.
    const struct {
        const wchar_t* text;
        const wchar_t* kept;
    } cases[] = {{L"0123456789", L"0123.."}, {L"012345", L"0123.."}, {L"01234", L"01234"}, {L"", L""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(edit.SetText(c.text, false));
        EXPECT_EQ(Text(), c.kept) << c.text;
        EXPECT_EQ(edit.GetEditPos(), edit.GetCount());
        EXPECT_FALSE(edit.HasSelection());
    }
    ASSERT_TRUE(edit.SetText(L"abc", true));
    EXPECT_EQ(edit.GetSelStart(), 0);
    EXPECT_EQ(edit.GetSelEnd(), 3);
    EXPECT_EQ(edit.GetEditPos(), 0);
    // Line breaks take no room.
    ASSERT_TRUE(edit.SetText(L"a\nb", false));
    ASSERT_EQ(edit.GetCount(), 3);
    EXPECT_FALSE(edit.GetChars()[1].hasPicture);
    EXPECT_EQ(edit.GetChars()[2].pos.x, edit.GetChars()[0].pos.x + int(edit.GetChars()[0].picture->m_nWidth) + 1);
    // Setting a text reports nothing.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(EditWindowTest, SelectionByKeysAndPointer)
{
    Type(L"abcd");
    Changes();
    // Shift+Left twice from the end selects the last two letters; Left
    // without Shift drops the selection.
    Key(WXK_LEFT, true);
    Key(WXK_LEFT, true);
    EXPECT_EQ(edit.GetSelStart(), 2);
    EXPECT_EQ(edit.GetSelEnd(), 4);
    EXPECT_EQ(edit.GetEditPos(), 2);
    Key(WXK_RIGHT, true);
    EXPECT_EQ(edit.GetSelStart(), 3);
    EXPECT_EQ(edit.GetSelEnd(), 4);
    Key(WXK_LEFT);
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(edit.GetEditPos(), 2);
    Key(WXK_HOME, true);
    EXPECT_EQ(edit.GetSelStart(), 0);
    EXPECT_EQ(edit.GetSelEnd(), 2);
    Key(WXK_END);
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(edit.GetEditPos(), 4);
    // Up and Down do nothing.
    Key(WXK_UP);
    Key(WXK_DOWN);
    EXPECT_EQ(edit.GetEditPos(), 4);

    // A press puts the caret before the character under it; dragging with
    // the button held selects; a click that does not move clears it.
    edit.OnLButtonDown(OnChar(1), mouse);
    EXPECT_EQ(edit.GetEditPos(), 1);
    wxMouseEvent drag(wxEVT_MOTION);
    drag.SetLeftDown(true);
    edit.OnMouseMove(OnChar(3), drag);
    EXPECT_EQ(edit.GetSelStart(), 1);
    EXPECT_EQ(edit.GetSelEnd(), 3);
    edit.OnLButtonUp(OnChar(3), mouse);
    EXPECT_TRUE(edit.HasSelection());
    edit.OnLButtonDown(OnChar(0), mouse);
    edit.OnLButtonUp(OnChar(0), mouse);
    EXPECT_FALSE(edit.HasSelection());
    // Past the last character's middle the caret goes to the end; left of
    // the text nothing happens.
    EXPECT_EQ(edit.GetPosUnderPoint(OnChar(3) + wxPoint(4, 0)), 4);
    EXPECT_EQ(edit.GetPosUnderPoint(wxPoint(150, 12)), 4);
    EXPECT_EQ(edit.GetPosUnderPoint(wxPoint(2, 12)), -1);
    EXPECT_EQ(edit.GetPosUnderPoint(wxPoint(20, 40)), -1);
    // A double click selects everything.
    edit.OnLButtonDbClk(OnChar(2), mouse);
    EXPECT_EQ(edit.GetSelStart(), 0);
    EXPECT_EQ(edit.GetSelEnd(), 4);
    // None of it changed the text.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(EditWindowTest, TypingReplacesTheSelectionAndUndoGoesBackACharacterAtATime)
{
    Type(L"abc");
    Changes();
    edit.SelectAll();
    Type(L"x");
    EXPECT_EQ(Text(), L"x");
    // Three deletions and one insertion.
    EXPECT_EQ(edit.GetUndoCount(), 3u + 3u + 1u);
    for (int i = 0; i < 4; ++i)
        edit.Undo();
    EXPECT_EQ(Text(), L"abc");
    EXPECT_EQ(edit.GetRedoCount(), 4u);
    // Redo takes the deletions again, the first first.
    edit.Redo();
    EXPECT_EQ(Text(), L"bc");
    edit.Redo();
    EXPECT_EQ(Text(), L"c");
    // A new character after an undo empties the redo steps.
    Type(L"z", false);
    EXPECT_EQ(edit.GetRedoCount(), 0u);
    EXPECT_EQ(Text(), L"cz");
    // Undo and redo report; with nothing to do they do nothing.
    Changes();
    edit.Undo();
    EXPECT_EQ(Changes(), std::vector<uint64_t>{1});
    while (edit.GetUndoCount())
        edit.Undo();
    EXPECT_EQ(Text(), L"");
    Changes();
    edit.Undo();
    EXPECT_TRUE(Changes().empty());
    // Command+Z and Command+Y do the same.
    Type(L"q");
    Type(std::wstring(1, wchar_t(26)), true);
    EXPECT_EQ(Text(), L"");
    Type(L"y", true);
    EXPECT_EQ(Text(), L"q");
}

TEST_F(EditWindowTest, BackspaceAndDelete)
{
    Type(L"abcd");
    Changes();
    // At the start Backspace does nothing; at the end Delete reports
    // nothing.
    Key(WXK_HOME);
    Key(WXK_BACK);
    Key(WXK_END);
    Key(WXK_DELETE);
    EXPECT_EQ(Text(), L"abcd");
    EXPECT_TRUE(Changes().empty());
    Key(WXK_BACK);
    EXPECT_EQ(Text(), L"abc");
    EXPECT_EQ(edit.GetEditPos(), 3);
    Key(WXK_HOME);
    Key(WXK_DELETE);
    EXPECT_EQ(Text(), L"bc");
    EXPECT_EQ(edit.GetEditPos(), 0);
    EXPECT_EQ(Changes(), (std::vector<uint64_t>{3, 2}));
    // With a selection both remove it.
    Key(WXK_END, true);
    Key(WXK_BACK);
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(Changes(), std::vector<uint64_t>{0});
    // Return goes to the parent.
    struct ReturnParent : public RecordingSprite {
        void OnKeyDown(wxKeyEvent& event) override { keys.push_back(event.GetKeyCode()); }
        std::vector<int> keys;
    } parent;
    ASSERT_TRUE(parent.Create(nullptr, &window, 9, wxRect(0, 0, 300, 100), 1));
    CEditSprite inner;
    ASSERT_TRUE(inner.Create(&parent, nullptr, 3, wxRect(0, 0, 100, 24), 1, L"x"));
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    inner.OnKeyDown(enter);
    EXPECT_EQ(parent.keys, std::vector<int>{WXK_RETURN});
}

TEST_F(EditWindowTest, ClipboardTextThroughTheFieldAndItsFilters)
{
    ASSERT_TRUE(CClipboard::SetContent(L"Caf\u00e9 / 2:30"));
    EXPECT_TRUE(CClipboard::HaveContent(wxDF_UNICODETEXT));
    EXPECT_EQ(CClipboard::GetTextContent(), L"Caf\u00e9 / 2:30");

    // A paste passes the filter and the control-character test like typing:
    // a prompt for a file name gets no slash or colon.
    edit.SetInputFilter(CEditSprite::FILTER_FILE_NAME, nullptr);
    ASSERT_TRUE(CClipboard::SetContent(L"a/b:c\td\ne"));
    edit.Paste();
    EXPECT_EQ(Text(), L"abcde");
    EXPECT_EQ(Changes(), std::vector<uint64_t>{5});
    // Each pasted character is one undo step.
    EXPECT_EQ(edit.GetUndoCount(), 5u);
    // A paste replaces the selection and stops one short of the maximum.
    edit.SetInputFilter(CEditSprite::FILTER_ALL, nullptr);
    edit.SetMaxLength(7);
    edit.SelectAll();
    ASSERT_TRUE(CClipboard::SetContent(L"123456789"));
    Type(std::wstring(1, wchar_t(22)), true); // Command+V
    EXPECT_EQ(Text(), L"123456");

    // Copy and cut take the selection; without one copy leaves the
    // clipboard alone.
    edit.SetEditPos(1, false, true);
    edit.SetEditPos(4, true, false);
    Type(L"c", true);
    EXPECT_EQ(CClipboard::GetTextContent(), L"234");
    edit.SetEditPos(0, false, true);
    edit.Copy();
    EXPECT_EQ(CClipboard::GetTextContent(), L"234");
    Key(WXK_END);
    Key(WXK_LEFT, true);
    Type(L"x", true);
    EXPECT_EQ(CClipboard::GetTextContent(), L"6");
    EXPECT_EQ(Text(), L"12345");
    Type(std::wstring(1, wchar_t(1)), true); // Command+A
    EXPECT_EQ(edit.GetSelEnd(), 5);
}

TEST_F(EditWindowTest, ContextMenuFollowsTheFieldsState)
{
    Type(L"photo");
    Changes();
    const wxPoint inside(40, 12);
    // item id, enabled: without selection or history; with both; disabled
    const struct {
        unsigned id;
        bool plain, busy, disabled;
    } rows[] = {
        {CEditSprite::CMD_COPY, false, true, true},    {CEditSprite::CMD_CUT, true, true, false},
        {CEditSprite::CMD_PASTE, true, true, false},   {CEditSprite::CMD_UNDO, true, true, false},
        {CEditSprite::CMD_REDO, false, true, false},   {CEditSprite::CMD_SELECT_ALL, true, true, true},
        {CEditSprite::CMD_RESET, true, true, false},
    };
    auto open = [&] {
        edit.OnRButtonDown(inside, mouse);
        return window.GetTopPopup() == &edit.m_menu;
    };
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        if (state == 1) {
            edit.Undo();
            edit.SelectAll();
        }
        edit.m_bEnabled = state != 2;
        ASSERT_TRUE(open());
        // Copy, Cut, Paste, a separator, Undo, Redo, a separator, Select
        // All, Reset.
        ASSERT_EQ(edit.m_menu.GetItemCount(), 9u);
        for (const auto& r : rows) {
            const int i = edit.m_menu.FindItem(nullptr, r.id);
            ASSERT_GE(i, 0) << r.id;
            const bool expected = state == 0 ? r.plain : state == 1 ? r.busy : r.disabled;
            EXPECT_EQ(edit.m_menu.GetItem(i)->enabled, expected) << r.id;
        }
        EXPECT_EQ(edit.m_menu.GetItem(2)->kind, wxITEM_NORMAL);
        EXPECT_EQ(edit.m_menu.GetItem(3)->kind, wxITEM_SEPARATOR);
        edit.m_menu.CancelMenu(false);
    }
    edit.m_bEnabled = true;
    // Where the pointer was, with the field as owner; shortcut labels name
    // the command key.
    ASSERT_TRUE(open());
    EXPECT_EQ(edit.m_menu.m_pOwner, &edit);
    EXPECT_EQ(edit.m_menu.m_rect.x, edit.ClientToTop(inside).x);
    EXPECT_EQ(edit.m_menu.GetItem(0)->shortcut, CSMenu::GetTempEndString("Command", L'C').ToStdWstring());
    EXPECT_TRUE(edit.m_menu.GetItem(0)->icon.GetBuffer());
    EXPECT_TRUE(edit.m_menu.GetItem(7)->shortcut.size() > 0);
    EXPECT_TRUE(edit.m_menu.GetItem(8)->shortcut.empty());
    edit.m_menu.CancelMenu(false);
    // Outside the text area the right press is the base's.
    edit.OnRButtonDown(wxPoint(2, 2), mouse);
    EXPECT_EQ(window.GetTopPopup(), nullptr);

    // The commands; after each the field has the focus again.
    ASSERT_EQ(Text(), L"phot");
    Changes();
    window.Focus(&owner, false);
    Command(CEditSprite::CMD_SELECT_ALL);
    EXPECT_EQ(window.GetFocus(), &edit);
    Command(CEditSprite::CMD_CUT);
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(CClipboard::GetTextContent(), L"phot");
    Command(CEditSprite::CMD_PASTE);
    Command(CEditSprite::CMD_PASTE);
    EXPECT_EQ(Text(), L"photphot");
    Command(CEditSprite::CMD_UNDO);
    EXPECT_EQ(Text(), L"photpho");
    Command(CEditSprite::CMD_REDO);
    EXPECT_EQ(Text(), L"photphot");
    EXPECT_EQ(Changes(), (std::vector<uint64_t>{0, 4, 8, 7, 8}));
    // Reset empties the field without a report.
    Command(CEditSprite::CMD_RESET);
    EXPECT_EQ(Text(), L"");
    EXPECT_TRUE(Changes().empty());
}

TEST_F(EditWindowTest, CaretBlinksWithFocusAndTypingScrollsIt)
{
    Type(L"ab");
    const CPixel8 text = g_App.m_Skin.GetColor(0);
    const wxRect area = edit.GetTextArea();
    const auto& last = edit.GetChars().back();
    const int caretX = area.x + last.pos.x + int(last.picture->m_nWidth) + 1;
    auto caretShown = [&](unsigned now) {
        edit.OnRender(now);
        const CPixel8 p = edit.m_canvas.GetRow(unsigned(area.y + 5))[caretX];
        return p.r == text.r && p.g == text.g && p.b == text.b;
    };
    // 350 ms phases: shown in the odd ones, with the focus only.
    EXPECT_TRUE(caretShown(350 * 3));
    EXPECT_FALSE(caretShown(350 * 4));
    EXPECT_TRUE(caretShown(350 * 5 + 100));
    window.Focus(&owner, false);
    EXPECT_FALSE(caretShown(350 * 7));

    // Typing past the right edge: the caret never leaves the area, and each
    // time the text scrolls it stands 10 pixels inside the right edge.
    window.Focus(&edit, false);
    int scrolls = 0;
    for (int i = 0; i < 40; ++i) {
        const int before = edit.GetScrollX();
        Type(L"m");
        const auto& c = edit.GetChars().back();
        const int x = c.pos.x + int(c.picture->m_nWidth) + 1 - edit.GetScrollX();
        EXPECT_GE(x, 0);
        EXPECT_LE(x, area.width);
        if (edit.GetScrollX() != before) {
            ++scrolls;
            EXPECT_EQ(x, area.width - 10);
        }
    }
    EXPECT_GT(scrolls, 5);
    // Home scrolls back to the start.
    Key(WXK_HOME);
    EXPECT_EQ(edit.GetScrollX(), 0);
}

TEST_F(EditWindowTest, ClipboardFilesAndPictures)
{
    TempFolder temp;
    const wxString a = temp.Write("from/a.txt", "A");
    const wxString b = temp.Write("from/b.txt", "B");
    wxFileName::Mkdir(temp.Path() + "to", 0700, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(temp.Path() + "moved", 0700, wxPATH_MKDIR_FULL);
    EXPECT_FALSE(CClipboard::CutOrCopyFiles(wxArrayString()));
    wxArrayString files;
    files.Add(a);
    files.Add(b);
    ASSERT_TRUE(CClipboard::CutOrCopyFiles(files));
    EXPECT_TRUE(CClipboard::HaveContent(wxDF_FILENAME));
    EXPECT_EQ(CClipboard::GetFileNames(), files);
    // A copy keeps the list; a move clears it. Pasting again where the
    // copies lie replaces nothing.
    EXPECT_TRUE(CClipboard::PasteFile(temp.Path() + "to", false));
    EXPECT_TRUE(std::filesystem::exists(temp.Dir() / "from/a.txt"));
    EXPECT_TRUE(CClipboard::HaveContent(wxDF_FILENAME));
    EXPECT_FALSE(CClipboard::PasteFile(temp.Path() + "to", false));
    EXPECT_TRUE(CClipboard::PasteFile(temp.Path() + "moved", true));
    EXPECT_FALSE(std::filesystem::exists(temp.Dir() / "from/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(temp.Dir() / "to/b.txt"));
    EXPECT_TRUE(std::filesystem::exists(temp.Dir() / "moved/b.txt"));
    EXPECT_FALSE(CClipboard::HaveContent(wxDF_FILENAME));
    EXPECT_FALSE(CClipboard::PasteFile(temp.Path() + "moved", false));

    // A picture goes onto the clipboard and comes back (as PNG, whose
    // handler the main window installs at start-up).
    wxInitAllImageHandlers();
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(6, 4));
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 6; ++x)
            picture.GetRow(y)[x] = CPixel8{uint8_t(40 * x), uint8_t(60 * y), 200, 255};
    ASSERT_TRUE(CClipboard::CopyBitmap(&picture));
    CQuorinImage8 back;
    ASSERT_TRUE(CClipboard::GetBitmap(&back));
    ASSERT_EQ(back.m_nWidth, 6u);
    ASSERT_EQ(back.m_nHeight, 4u);
    EXPECT_EQ(back.GetRow(3)[5].b, 200);
    EXPECT_EQ(back.GetRow(3)[5].g, 180);
    EXPECT_EQ(back.GetRow(3)[5].r, 200);
    // A listed file is read as a picture; one that is none is refused.
    const wxString saved = temp.Path() + "picture.png";
    ASSERT_TRUE(picture.SaveToFile(saved, false));
    wxArrayString listed;
    listed.Add(saved);
    ASSERT_TRUE(CClipboard::CutOrCopyFiles(listed));
    CQuorinImage8 loaded;
    ASSERT_TRUE(CClipboard::GetBitmap(&loaded));
    EXPECT_EQ(loaded.m_nWidth, 6u);
    listed[0] = a.BeforeLast('/') + "/../to/a.txt";
    ASSERT_TRUE(CClipboard::CutOrCopyFiles(listed));
    EXPECT_FALSE(CClipboard::GetBitmap(&loaded));
    // Text only: no picture.
    ASSERT_TRUE(CClipboard::SetContent(L"words"));
    EXPECT_FALSE(CClipboard::GetBitmap(&loaded));
}
