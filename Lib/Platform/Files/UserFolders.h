#pragma once
#include <wx/string.h>

// The per-user data folder of the application: $XDG_DATA_HOME/Dorvex/, or
// ~/.local/share/Dorvex/ when that variable is unset or not absolute. Always
// ends with "/". The folder is not created here.
wxString GetUserDataFolder();
