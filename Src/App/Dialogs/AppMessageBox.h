#pragma once
#include <wx/string.h>

// The program-wide message box: shows the text as given, with icon 0
// information, 1 question, 2 warning or 3 error and button set 4 (OK) or 5
// (Yes and No); answers 5100 OK, 5103 Yes or 5104 No.
// Stands in until the toolkit's own sprite message box is on the main line.
int QuorinMessageBox(const wxString& text, int icon, int buttons, bool checkBox);
