#pragma once
#include <functional>

class CSEditPage;

// Opens the effect dialog of an edit page's command on that page: one modal
// run, after the checks the command asks for (the rotation and barrel
// dialogs take documents of one layer, and warn first that they drop the
// selections). Questions go through `ask` (string-table key, icon, button
// set; the answer code).
class CEffectDialogs {
public:
    using Asker = std::function<int(const wchar_t* key, int icon, int buttons)>;

    // Whether the command opens one of these dialogs.
    static bool Handles(unsigned id);
    // Runs the command's dialog; false for a command without one here.
    static bool Open(CSEditPage& page, unsigned id, const Asker& ask);
    // The sharpen dialog (command 13005 without its preset), starting with
    // the local-contrast preset when asked.
    static void OpenSharpen(bool contrast);
};
