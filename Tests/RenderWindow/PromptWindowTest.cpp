// The one-line text prompt on the X server: the initial text, typing and
// confirming, cancelling, the file-name variant's filter, placement near the
// window's edges and the buffer's length.
#include <gtest/gtest.h>

#include <string>

#include "EditSprite.h"
#include "FrameTestSupport.h"
#include "ModalTestSupport.h"
#include "QuorinApplication.h"
#include "SStaticText.h"
#include "SStringDialog.h"

namespace {

const char* const kTimeoutHelp = " (the prompt was still up after a minute)";

// Each test sets a ModalScript before calling the prompt function. The script acts as the user
// while that call is still running, and the buffer is checked once the call has returned.
class PromptWindowTest : public FrameTest {
protected:
    // The cast is unchecked, so it holds only while the control under kTextID is a CEditSprite.
    CEditSprite* Field(CSStringDialog& prompt)
    {
        return static_cast<CEditSprite*>(prompt.GetDlgItem(CSStringDialog::kTextID));
    }
    // Typing through the window, as the keyboard does.
    void Type(const std::wstring& text)
    {
        // Events go to the window, not to the field, so the text arrives by the route real keys
        // take. That is why the first test also checks that the field has the focus.
        for (wchar_t ch : text) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = ch;
            event.m_uniChar = ch;
            window->OnChar(event);
        }
    }
    // Return is sent as a key-down event, apart from the character events. With an empty text only
    // Return is sent, which confirms what the field already holds.
    void TypeAndConfirm(const std::wstring& text)
    {
        Type(text);
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        window->OnKeyDown(enter);
    }
};

} // namespace

TEST_F(PromptWindowTest, ShowsTheBufferTakesTheAnswerAndCancels)
{
    wchar_t buffer[64] = L"IMG_0001";
    std::wstring shown, label, title;
    bool focused = false;
    {
        // The script lives in its own block so that it is gone before the next one is made. It
        // stores what it sees in the outer variables, which are compared after the prompt has
        // closed.
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            CEditSprite* field = Field(prompt);
            shown = field->GetString();
            label = static_cast<CSStaticText*>(prompt.GetDlgItem(CSStringDialog::kLabelID))->m_strText;
            title = prompt.m_szTitle;
            focused = window->GetFocus() == field;
            wxImage shot;
            const wxPoint text = OnScreen(field->ClientToTop(wxPoint(8, 12)));
            EXPECT_TRUE(PumpUntil(
                [&] {
                    // Opaque and no longer fading is not enough, as the frame must also have
                    // reached the screen. A point in the field differing in red from one 200
                    // pixels lower shows that it has.
                    shot = Screenshot(frame);
                    return prompt.m_nAlpha == 255 && !IsFading(window)
                           && shot.GetRed(text.x, text.y) != shot.GetRed(text.x, text.y + 200);
                },
                20000))
                << "the prompt never reached the screen";
            // The user adds to the name; once it shows, Return.
            field->SetEditPos(field->GetCount(), false, true);
            // The reference picture is taken before typing, so a later difference can be put down
            // to the new text. Assigning a new screenshot to shot leaves this one as it is.
            const wxImage before = shot;
            Type(L" copy");
            // The caret was put at the end, so the last character is the "y" of " copy", the last
            // one typed.
            const auto& added = field->GetChars().back();
            const wxRect area = field->GetTextArea();
            bool drawn = false;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    shot = Screenshot(frame);
                    // Searches the character's own width over the full height of the text area.
                    // One pixel whose red value changed is enough, and both loops then stop.
                    for (int x = 0; x < int(added.picture->m_nWidth) && !drawn; ++x)
                        for (int y = 0; y < area.height && !drawn; ++y) {
                            const wxPoint p = OnScreen(field->ClientToTop(area.GetPosition() + added.pos + wxPoint(x, y)));
                            drawn = shot.GetRed(p.x, p.y) != before.GetRed(p.x, p.y);
                        }
                    return drawn;
                },
                20000))
                << "the typed text never reached the screen";
            EXPECT_TRUE(shot.SaveFile("PromptWindowTest.png", wxBITMAP_TYPE_PNG));
            TypeAndConfirm(L"");
        });
        EXPECT_TRUE(GetStringFromUser(buffer, 64, L"Rename", L"New name of the photo:", wxPoint(-1, -1)))
            << kTimeoutHelp;
        // Had the script never run, the expectations inside it would have been skipped without a
        // failure.
        EXPECT_TRUE(user.Ran());
    }
    EXPECT_EQ(shown, L"IMG_0001");
    EXPECT_EQ(label, L"New name of the photo:");
    EXPECT_EQ(title, L"Rename");
    EXPECT_TRUE(focused);
    EXPECT_EQ(std::wstring(buffer), L"IMG_0001 copy");

    // The close button cancels: the buffer stays as it was.
    {
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            // The field is changed first, so that the unchanged buffer afterwards proves the edit
            // was dropped.
            Field(prompt)->SetText(L"thrown away", false);
            ClickOn(&prompt.m_closeButton);
        });
        EXPECT_FALSE(GetStringFromUser(buffer, 64, L"Rename", L"New name:", wxPoint(-1, -1))) << kTimeoutHelp;
    }
    EXPECT_EQ(std::wstring(buffer), L"IMG_0001 copy");

    // Without its layout the prompt is as if cancelled.
    const wxString root = g_App.GetResourceRoot();
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_TEST_DATA));
    EXPECT_FALSE(GetStringFromUser(buffer, 64, L"Rename", L"New name:", wxPoint(-1, -1)));
    // g_App is shared by the whole program, so the root goes back before anything else loads
    // resources. The check above is an EXPECT, which lets this line run even when it fails.
    g_App.SetResourceRoot(root);
    EXPECT_EQ(std::wstring(buffer), L"IMG_0001 copy");
}

TEST_F(PromptWindowTest, FileNamePromptRefusesWhatNamesCannotHold)
{
    // prompt, typed, answer
    const struct {
        // The first two cases type the same text: the file-name prompt drops ":" and "/" and gives
        // "abc", the plain one keeps all five characters. The third shows that the dot of an
        // extension passes.
        bool fileName;
        const wchar_t* typed;
        const wchar_t* answer;
    } cases[] = {
        {true, L"a:b/c", L"abc"},
        {false, L"a:b/c", L"a:b/c"},
        {true, L"x\"y*z?.jpg", L"xyz.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed));
        // Starts empty on each pass, so the answer consists of typed characters alone.
        wchar_t buffer[32] = L"";
        ModalScript<CSStringDialog> user([&](CSStringDialog&) { TypeAndConfirm(c.typed); });
        const bool ok = c.fileName ? GetFileNameStringFromUser(buffer, 32, L"Save As", L"Name:", wxPoint(-1, -1))
                                   : GetStringFromUser(buffer, 32, L"Caption", L"Text:", wxPoint(-1, -1));
        EXPECT_TRUE(ok) << kTimeoutHelp;
        EXPECT_EQ(std::wstring(buffer), c.answer);
    }
}

TEST_F(PromptWindowTest, PlacedAtAPointOrFlippedAwayFromTheEdges)
{
    const wxSize canvas = window->GetCanvasSize();
    // The layout is 380 x 110 plus the title bar.
    const wxSize size(380, 110 + CDialogSprite::kTitleBarHeight);
    const struct {
        wxPoint at;
        // Each axis flips by itself when the prompt would not fit. At canvas.x - 100 only 100 of
        // the 380 pixels have room, so the left edge moves to canvas.x - 480 while y stays 80.
        wxPoint corner;
    } cases[] = {
        {{100, 80}, {100, 80}},
        {{canvas.x - 100, 80}, {canvas.x - 100 - size.x, 80}},
        {{100, canvas.y - 50}, {100, canvas.y - 50 - size.y}},
        {{canvas.x - 10, canvas.y - 10}, {canvas.x - 10 - size.x, canvas.y - 10 - size.y}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        wxRect placed;
        wchar_t buffer[16] = L"12";
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            placed = prompt.m_rect;
            // Cancelling ends the call with false, hence the EXPECT_FALSE below; only the position
            // matters here.
            prompt.EndDialog(CDialogSprite::kIDCancel);
        });
        EXPECT_FALSE(GetStringFromUser(buffer, 16, L"Value", L"Value:", c.at));
        EXPECT_EQ(placed, wxRect(c.corner, size));
    }
}

TEST_F(PromptWindowTest, LongInitialTextsShowWholeAndAnswersFitTheBuffer)
{
    // A long initial text shows whole in the field (the prompt's own copy
    // keeps 63 characters).
    std::wstring initial(150, L'a');
    // The different last character makes a text that lost its end easy to tell in a failure.
    initial += L"z";
    std::wstring big(200, L'\0');
    // copy() writes no terminator; the zeros that big was filled with end the 151 characters.
    initial.copy(big.data(), initial.size());
    std::wstring shown, kept;
    {
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            shown = Field(prompt)->GetString();
            kept = prompt.m_szInitial;
            prompt.EndDialog(CDialogSprite::kIDCancel);
        });
        EXPECT_FALSE(GetStringFromUser(big.data(), 200, L"Long", L"Text:", wxPoint(-1, -1)));
    }
    EXPECT_EQ(shown, initial);
    EXPECT_EQ(kept.size(), 63u);

    // A buffer of 8: the field takes eight characters, the answer keeps
    // seven and the terminator.
    wchar_t buffer[8] = L"1234567";
    int fieldLength = 0;
    {
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            fieldLength = Field(prompt)->GetMaxLength();
            // Seven digits are already there, so "8" would be the eighth character and "9" one too
            // many. The answer is cut to seven, which gives "1234567" again, and the prompt still
            // counts as confirmed.
            TypeAndConfirm(L"89");
        });
        EXPECT_TRUE(GetStringFromUser(buffer, 8, L"Short", L"Digits:", wxPoint(-1, -1))) << kTimeoutHelp;
    }
    EXPECT_EQ(fieldLength, 8);
    EXPECT_EQ(std::wstring(buffer), L"1234567");
    // The last element of the array: seven characters and the terminator fill it exactly.
    EXPECT_EQ(buffer[7], 0);
}
