/*
 * Runs a one-line text prompt and copies the answer to the caller's buffer only after OK. Both
 * public functions go through RunPrompt and differ just in the filter. Create fills the title,
 * label and field, and OnInitDialog binds the field to m_strResult and applies the maximum length
 * and filter, so a filter must be set before OnInitDialog runs.
 */
#include "SStringDialog.h"

#include <algorithm>
#include <cwchar>

#include "EditSprite.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SStaticText.h"

namespace {
constexpr int kMaxLength = CEditSprite::kMaxLength;

bool RunPrompt(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at, int filter)
{
    if (!buffer || length < 1)
        return false;
    CSStringDialog prompt;
    if (!prompt.Create(title, label, buffer, static_cast<unsigned short>(length)))
        return false;
    prompt.m_nFilter = filter;
    CRenderWindow* window = prompt.GetTopWnd();
    // Only x is tested for -1; without a window the prompt also stays where Create put it.
    if (at.x != -1 && window) {
        // Keeps its size; flips to the left of or above the point where it
        // would leave the window.
        const wxSize canvas = window->GetCanvasSize();
        const wxSize size = prompt.m_rect.GetSize();
        // In a canvas 800 wide, a prompt 300 wide asked for at 600 would end at 900, so it goes to
        // 300 and its right edge stands at 600. Ending exactly at the canvas edge does not flip
        // it.
        const int x = at.x + size.x > canvas.x ? at.x - size.x : at.x;
        const int y = at.y + size.y > canvas.y ? at.y - size.y : at.y;
        prompt.MoveSprite(x, y, size.x, size.y);
    }
    if (prompt.DoModal() != CDialogSprite::kIDOK)
        return false;
    const std::wstring& answer = prompt.GetResult();
    CopyCut(buffer, size_t(length), answer.c_str());
    return true;
}
} // namespace

bool GetStringFromUser(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at)
{
    return RunPrompt(buffer, length, title, label, at, CEditSprite::FILTER_ALL);
}

bool GetFileNameStringFromUser(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label,
                               wxPoint at)
{
    return RunPrompt(buffer, length, title, label, at, CEditSprite::FILTER_FILE_NAME);
}

bool CSStringDialog::Create(const wchar_t* title, const wchar_t* label, const wchar_t* initial,
                            unsigned short maxLength)
{
    if (!CDialogSprite::Create("IDD_DLG_STR", wxRect()))
        return false;
    if (!SetTitle(title))
        return false;
    sscpy(m_szLabel, kLabelCapacity, label ? label : L"");
    auto* labelText = static_cast<CSStaticText*>(GetDlgItem(kLabelID));
    if (!labelText || !labelText->SetText(m_szLabel))
        return false;
    m_nMaxLength = maxLength ? maxLength : kMaxLength;
    auto* field = static_cast<CEditSprite*>(GetDlgItem(kTextID));
    if (initial && initial[0]) {
        // This copy holds at most 63 characters, while the field below receives the caller's full
        // text.
        sscpy(m_szInitial, kInitialCapacity, initial);
        // The field shows the initial text whole, however long.
        if (field) {
            field->SetText(initial, false);
            // Set after the text, so that the limit does not apply while the initial text goes in.
            if (m_nMaxLength < kMaxLength)
                field->SetMaxLength(m_nMaxLength);
        }
    } else {
        m_szInitial[0] = 0;
    }
    return true;
}

bool CSStringDialog::OnInitDialog()
{
    // The binding is what lets the confirmed text reach m_strResult, and through it GetResult.
    AddUpdateDataPair(kTextID, &m_strResult, DATA_STRING, 0, 0);
    auto* field = static_cast<CEditSprite*>(GetDlgItem(kTextID));
    if (field) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(field, false);
        if (m_nMaxLength < kMaxLength)
            field->SetMaxLength(m_nMaxLength);
        const bool allowed = m_nFilter == CEditSprite::FILTER_ALLOWED;
        // The allowed characters go to the field only together with FILTER_ALLOWED; with other
        // filters it gets null.
        if (allowed && !m_pAllowed)
            field->SetInputFilter(CEditSprite::FILTER_ALL, nullptr);
        else
            field->SetInputFilter(m_nFilter, allowed ? m_pAllowed : nullptr);
    }
    return true;
}

void CSStringDialog::OnSetDefaultFocus()
{
    // Does nothing when the layout has no field or the sprite no window.
    if (CMessageSprite* field = GetDlgItem(kTextID)) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(field, false);
    }
}
