#pragma once
#include <wx/string.h>

// The platform's own message box (caption "Message", OK, centred) for the
// few reports made before or after the sprite window exists. Without a GUI
// application the text goes to the standard error stream only.
void ShowNativeMessage(const wxString& text);
