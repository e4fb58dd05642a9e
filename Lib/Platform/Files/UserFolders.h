#pragma once
#include <vector>

#include <wx/string.h>

// The per-user data folder of the application: $XDG_DATA_HOME/Dorvex/, or
// ~/.local/share/Dorvex/ when that variable is unset or not absolute. Always
// ends with "/". The folder is not created here.
wxString GetUserDataFolder();

// The per-user settings folder "Quorin Softwares/" of the user's
// configuration folder: $XDG_CONFIG_HOME, or ~/.config when that variable is
// unset or not absolute. Always ends with "/". Not created here.
wxString GetUserSettingsFolder();

// The user's private folder for temporary files: "dorvex-<uid>/" inside
// $TMPDIR (when absolute) or /tmp, made with mode 0700 when missing. An
// existing entry is used only when it is a real folder (no link) owned by
// this user; its mode is then set to 0700. Ends with "/"; empty when no such
// folder can be had.
wxString GetPrivateTempFolder();

// The system's temporary folder that holds the private one, ending with "/".
wxString GetSystemTempFolder();

// The usual folders under which removable and network volumes are mounted,
// in place of a single volumes folder: /media/<user>/, /run/media/<user>/
// (for a user name that is a plain name) and /mnt/, each ending with "/".
std::vector<wxString> GetDefaultMountRoots();
