#pragma once
#include <functional>

#include <wx/string.h>

class CQuorinImage16;
class IPluginPages;

// The application's side of a host-editor plug-in run (run modes 1 edit,
// 2 chroma key, 3 inside/outside): the host's image is read from the
// exchange file named on the command line into the mode's page, and the
// result goes back into that file (or, for a three-channel image from an
// extraction, into a PSD document beside it) before the program ends.
class CPluginSession {
public:
    static constexpr const char* kPsdSuffix = ".24bit.psd";
    static constexpr size_t kLayerNameChars = 31;

    // What the session needs of the main window.
    struct WINDOW_HOOKS {
        // The message box with the text of a string-table key.
        std::function<int(const wchar_t* key, int icon, int buttons)> ask;
        // Closes the main window without a question, which ends the program.
        std::function<void()> close;
        std::function<void()> raise;
    };

    CPluginSession(int runMode, const wxString& inputFile, IPluginPages* pages, WINDOW_HOOKS hooks);

    // The plug-in mode's entry at the second start-up stage. When the
    // mode's page does not exist the user is told and the program ends
    // without touching the exchange file, so the host keeps its image.
    void Start();
    void OnEditPlugin();
    void OnMaskPlugin();
    // Reads the exchange file (and deletes it once read); false when it
    // cannot be used.
    bool LoadPluginTemp(CQuorinImage16* image);
    // The end of an extraction: a result with any transparent pixel goes
    // back to the host; none (cancelled, or nothing cut out) just ends the
    // program. False when the result could not be written: the page stays
    // open so that the work is not lost.
    bool PluginMaskCallBack(const CQuorinImage16* result);
    // Write the result back and end the program; false (and the message)
    // when it cannot be written: the program stays open.
    bool SaveResultToPlugin(const CQuorinImage16* image);
    bool SaveResultToPSD(const CQuorinImage16* image);

    bool IsPsdResult() const { return m_bPsd; }

private:
    void Tell(const wchar_t* key);
    void LogOpened();

    int m_nRunMode;
    wxString m_strInputFile;
    IPluginPages* m_pPages;
    WINDOW_HOOKS m_hooks;
    bool m_bPsd = false;
};
