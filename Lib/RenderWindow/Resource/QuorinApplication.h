#pragma once
#include <atomic>

#include <wx/string.h>

#include "BasicImageResource.h"
#include "QuorinResource.h"
#include "QuorinSkin.h"
#include "StringTab.h"

// The toolkit's run-time resources, one global instance g_App: the resource
// root, the skin, the string table, the skin images and drawing primitives,
// and the log.
class CQuorinApplication {
public:
    // The whole start-up, run by the render window while it is created: the
    // resources (InitResources) at the resource root, then the built-in
    // cursor from the main window. The root is the one set before
    // (SetResourceRoot), or else the "Resources" folder beside the
    // executable.
    bool Init(const wchar_t* skinName);

    // Start-up of the resources at a root, in this order: skin folders and
    // colours, string table, log, toolkit pictures and text context. False
    // at the first step that fails; the string table then still answers
    // Str("errinit") for the message.
    bool InitResources(const wxString& root, const wchar_t* skinName);

    // Loads "resource.txt" from the basic folder, adds the built-in texts
    // and sorts.
    bool InitString();

    // Turns the log on when the table has "logpath" and starts a new log
    // file for this run.
    void InitLog();
    // Appends "<UTC milliseconds> <text>\r\n" in UTF-8 when the log is on.
    void WriteLog(const wxString& text);
    bool IsLogOn() const { return m_bLogOn; }
    // Where the log goes: only the file-name part of the "logpath" text,
    // inside the "Logs" folder of the per-user data folder; empty when that
    // text names no file.
    wxString GetLogFilePath();

    // Points fontconfig at the pack's "fonts.conf", which maps the faces the
    // interface names ("Helvetica" and others) to installed metric-compatible
    // fonts. Must run before the GUI toolkit starts; a FONTCONFIG_FILE the
    // user set is kept.
    static void PrepareFonts(const wxString& root);

    // The folder holding "basic/", "skin/" and "Schemes/"; "/" is appended
    // when missing and the text is cut to 1024 characters.
    const wxString& GetResourceRoot() const { return m_strRoot; }
    void SetResourceRoot(const wxString& root);

    CStringTab m_StringTab;
    CQuorinSkin m_Skin;
    CBasicImageResource m_ImageResource;
    CQuorinResource m_Resource;

private:
    bool m_bLogOn = false;
    wxString m_strRoot;
};

extern CQuorinApplication g_App;
