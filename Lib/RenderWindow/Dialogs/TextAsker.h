#pragma once
#include <functional>

#include <wx/gdicmn.h>

// Asks the user for one line of text. The buffer holds the initial text and
// room for `length` characters with the terminator; the prompt goes to `at`
// (x of -1 centres it). False on cancel, the buffer then unchanged. Pages
// and dialogs take one so that tests can answer for the user.
using TextAsker =
    std::function<bool(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at)>;

// The toolkit's one-line prompt.
TextAsker PromptTextAsker();
// The same prompt for a file name: characters a name cannot hold are
// refused as they are typed.
TextAsker FileNameTextAsker();
