#pragma once
#include <wx/string.h>

#include "HelpManual.h"

class CGlobalData;

// The folder the host-editor plug-ins are installed in, shown in the
// desktop's file manager. It is "Plugins/" in the user's data folder unless
// "Program"/"PluginFolder" of the per-user profile names another one. The
// program makes the folder when it is missing, but only inside its own data
// folder: a setting that reaches elsewhere must name a folder that exists.
class CPluginFolder {
public:
    static constexpr const char* kSection = "Program";
    static constexpr const char* kKey = "PluginFolder";
    static constexpr const char* kDefaultName = "Plugins/";

    // What showing the folder came to.
    enum Result {
        kShown,
        // The setting is no full plain path (relative, "." or ".." among its
        // parts, a control character), names something that is not a
        // folder, or names a missing folder outside the data folder.
        kRefused,
        // A missing folder inside the data folder could not be made.
        kNotMade,
        // The file manager could not be started.
        kNotOpened,
    };

    // The folder as the settings give it, ending with "/".
    static wxString Path(const CGlobalData& settings);
    // Checks the folder, makes it when it is missing and lies inside
    // `dataFolder` (ending with "/"), and hands it to the opener.
    static Result Show(const wxString& folder, const wxString& dataFolder,
                       CHelpManual::Launcher open = CHelpManual::LaunchViewer);
    // What the user is told when the folder was not shown (empty for
    // kShown): the reason and the folder.
    static wxString Message(Result result, const wxString& folder);
};
