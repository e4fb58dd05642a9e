#pragma once
#include <string>

// The program's per-user folders as plain byte paths, without the GUI
// toolkit, so that the host-editor plug-ins (loaded into another program)
// find exactly the folders the application uses. Each ends with "/".

// $XDG_DATA_HOME/Dorvex/, or ~/.local/share/Dorvex/ when that variable is
// unset or not absolute. Not created here.
std::string UserDataFolderPath();

// The per-user settings folder "Quorin Softwares/" of the user's
// configuration folder: $XDG_CONFIG_HOME, or ~/.config when that variable is
// unset or not absolute. Not created here.
std::string UserSettingsFolderPath();

// The system's temporary folder: $TMPDIR when absolute, else /tmp.
std::string SystemTempFolderPath();

// The user's private folder for temporary files, "dorvex-<uid>/" inside the
// system's temporary folder, made with mode 0700 when missing. An existing
// entry is used only when it is a real folder (no link) owned by this user;
// its mode is then set to 0700. Empty when no such folder can be had.
std::string PrivateTempFolderPath();
