#pragma once
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "AlgorithmDialog.h"
#include "BatchFile.h"
#include "BatchRun.h"
#include "JpegPresets.h"
#include "OpenFileChooser.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SMenu.h"

class CAutoSchemeSteps;
class CFlatSimpleList;

// Runs a list of pictures through an automation scheme and saves each
// result under a name built from the options, layout "IDD_DLG_BATCH". The
// opener fills the scheme, the list and the output folder between Create
// and DoModal. OK starts the run (CBatchRun); the list marks each file, the
// strip at the bottom shows the thumbnails handled so far and the overall
// percentage, and the dialog closes itself with OK after the last file.
// Cancel during a run finishes the file in work and closes at the next.
class CBatchDlg : public CAlgorithmDialog, private IBatchRunView {
public:
    enum : unsigned {
        kFolderId = 1001,
        kListId = 1004,
        kPresetId = 1052,
        kPanelPlaceId = 1121,
        kBrowseId = 1148,
        kReplaceId = 1173,
        kFormatId = 1174,
        kPresetTipId = 1176,
        kNumberId = 1178,
        kTextId = 1179,
        kFixId = 1180,
        kKeepNameId = 1183,
        kSchemeId = 1185,
        kStripId = 1186,
        kBesideId = 1187,
        kSchemeTipId = 1188,
        kNoSchemeId = 1189,
        kPanelId = 9990,
        kAddItem = 9991,
        kDelItem = 9992,
        kMenuId = 9993,
        kFormatCommand = 400,  // + format
        kFixCommand = 500,     // + 1 before the name
        kPresetCommand = 600,  // + preset index
    };
    // Cells of the icon strip: the panel's add and remove, then the list's
    // marks in work, done and failed.
    enum : size_t { kIconAdd = 0, kIconDel = 1, kIconRunning = 2, kIconDone = 3, kIconFailed = 5 };
    static constexpr size_t kMaxFolderChars = 1000;
    static constexpr size_t kMaxTextChars = 32;

    CBatchDlg();
    ~CBatchDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnBtnClicked(unsigned id) override;
    // Starts the run.
    bool OnOK() override;
    // Idle: closes. Running: asks the run to stop at the next file.
    void OnCancel() override;
    void OnStepEnd(int step, int ok) override;
    void DrawProgress() override;
    void Free(bool all) override;

    // Enables the controls by the run state and shows the chosen options.
    virtual void UpdateInterface();
    void UpdateList();
    void UpdateItemStatus(int index, int status);
    void OnAddFile();
    void OnDelFile();
    void OnBrowseFolder();
    void OnBrowseSchemeFile();
    // Appends a record for each path not yet listed (compared without
    // regard to case); paths too long for a record are left out.
    void AddFiles(const std::vector<wxString>& paths);
    // Makes the preset k the chosen one; false for an index out of range.
    bool ChoosePreset(size_t k);

    bool IsRunning() const { return m_run.IsRunning(); }
    // What the strip shows, made on the GUI thread; the render thread only
    // copies it onto the dialog.
    const CQuorinImage8& Strip() const { return m_strip; }

    // Filled by the opener before DoModal.
    std::shared_ptr<CAutoSchemeSteps> m_pScheme;
    std::vector<BATCH_FILE> m_rgFiles;
    std::wstring m_strFolder;

    // Options bound to the check boxes and fields.
    int m_nReplace = 0;
    int m_nKeepName = 1;
    int m_nNumber = 0;
    int m_nBeside = 1;
    std::wstring m_strText;
    int m_nFormat = BATCH_NAMING::FORMAT_JPEG;
    bool m_bTextBefore = false;
    // The stored presets with the built-in one last.
    CJpegPresets m_presets;
    size_t m_nPreset = 0;

    // The toolkit's choosers unless a test answers in their place.
    OpenFileChooser m_chooseFiles;
    OpenFileChooser m_chooseScheme;
    FolderChooser m_chooseFolder;

    // The add and remove items, and the menus of the three option buttons.
    CPanelSprite m_panel;
    CSMenu m_menu;

protected:
    void EnableControl(unsigned id, bool enabled);

private:
    // IBatchRunView.
    void ShowFileError(const char* key, const wxString& name) override;
    void ShowClash(const char* key, const wxString& first, const wxString& second) override;
    bool AskOverwrite() override;
    void OnFileStatus(int index, int status) override;
    void OnProgress(int overall) override;
    void OnRunEnd(RunEnd how) override;

    int Say(const wxString& text, int icon, int buttons);
    void PopMenu(unsigned buttonId);
    void SetButtonText(unsigned id, const wchar_t* text, bool enabled);
    // Stops watching the album's folder for the run, and watches it again.
    void StopWatching();
    void RestoreWatching();
    // Draws the strip: the thumbnails from the current file backwards and
    // the overall percentage; frees the thumbnails that fell off its left.
    void ComposeStrip();

    CBatchRun m_run;
    CFlatSimpleList* m_pList = nullptr;
    CQuorinImageList m_icons;
    wxRect m_rcStrip;
    // Guarded by the sprite's mutex: the render thread reads it.
    CQuorinImage8 m_strip;
    bool m_bWatchStopped = false;
    wxString m_strWatched;
};
