/*
 * Maps the program's icon, button and answer numbers to a modal wxWidgets message dialog and back.
 */
#include "AppMessageBox.h"

#include <wx/msgdlg.h>

namespace {
constexpr int kIconStyles[] = {wxICON_INFORMATION, wxICON_QUESTION, wxICON_WARNING, wxICON_ERROR};
constexpr int kYesNo = 5;
} // namespace

int QuorinMessageBox(const wxString& text, int icon, int buttons, bool)
{
    const int iconStyle = icon >= 0 && icon < 4 ? kIconStyles[icon] : wxICON_INFORMATION;
    wxMessageDialog box(nullptr, text, "Dorvex", (buttons == kYesNo ? wxYES_NO : wxOK) | iconStyle | wxCENTRE);
    const int answer = box.ShowModal();
    // With the single OK button the answer is 5100, however the box was closed.
    if (buttons != kYesNo)
        return 5100;
    return answer == wxID_YES ? 5103 : 5104;
}
