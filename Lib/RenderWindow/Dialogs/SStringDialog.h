#pragma once
#include <cstdint>
#include <string>

#include <wx/gdicmn.h>

#include "DialogSprite.h"

// Asks for one line of text in a modal prompt titled `title` with `label`
// above the field. The buffer holds `length` characters with the
// terminator; its text is the initial answer. On OK the answer replaces it
// (cut to length - 1 characters) and the result is true; otherwise the
// buffer is left alone and the result is false (also when the prompt cannot
// be made). at.x == -1 centres the prompt; any other point places its
// corner there, or its right edge or bottom there when it would leave the
// window. GUI thread; it runs nested in the caller's event loop.
bool GetStringFromUser(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at);
// The same for a file name: characters a file name cannot hold are refused.
bool GetFileNameStringFromUser(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label,
                               wxPoint at);

// The prompt behind GetStringFromUser, layout "IDD_DLG_STR": 1002 the label,
// 1003 the text field, 5100 OK; the title bar's close button cancels. Owners
// that run it themselves Create it, may set the filter, DoModal, and read
// GetResult after OK.
class CSStringDialog : public CDialogSprite {
public:
    static constexpr unsigned kLabelID = 1002;
    static constexpr unsigned kTextID = 1003;
    static constexpr int kLabelCapacity = 256;
    static constexpr int kInitialCapacity = 64;

    // The layout with the title (cut to 255), the label (cut to 255) and
    // the initial text in the field; a maximum length of 0 is 4096. False
    // when the layout, its label or the title's rendering fails.
    bool Create(const wchar_t* title, const wchar_t* label, const wchar_t* initial, unsigned short maxLength);

    // Binds the field to the result and hands it the maximum length and
    // the filter; the field takes the focus.
    bool OnInitDialog() override;
    void OnSetDefaultFocus() override;

    // The text the user confirmed (after DoModal answered OK).
    const std::wstring& GetResult() const { return m_strResult; }

    wchar_t m_szLabel[kLabelCapacity] = {};
    wchar_t m_szInitial[kInitialCapacity] = {};
    uint16_t m_nMaxLength = 4096;
    // The field's input filter; FILTER_ALLOWED takes its characters from
    // m_pAllowed (the caller's, alive for the run) and falls back to
    // everything without it.
    int m_nFilter = 0;
    const wchar_t* m_pAllowed = nullptr;

private:
    std::wstring m_strResult;
};
