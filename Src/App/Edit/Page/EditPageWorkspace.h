#pragma once
#include <functional>
#include <memory>

#include "EditPage.h"
#include "EditWorkspace.h"

class CCrashRecord;
class CGlobalData;
class COVDoc;
class COrvaneDlg;
class CSMainTabFrame;
class IAutomationBatch;
class IEditCommandTargets;

// The edit pages behind the main window: opens photos, projects and
// recovered documents in new edit pages of the tab frame, closes them, keeps
// the crash-recovery record "OVStatus.flg" current in the normal mode and
// offers at the next start to rebuild what a crash left behind.
class CEditPageWorkspace : public IEditWorkspace {
public:
    // A document over this many pixels is opened only when the user agrees.
    static constexpr long long kLargeDocument = 30000000;
    static constexpr int kPageNameLength = 31;
    using Asker = std::function<int(const wchar_t* key, int icon, int buttons)>;
    // What a photo newly opened in the normal mode gets first.
    enum class FOLLOW_UP { kNone, kFilmEditor, kWizard };
    // Carries it out on the new page; tests note it instead.
    using FollowUp = std::function<void(CSEditPage& page, FOLLOW_UP what)>;

    CEditPageWorkspace();
    ~CEditPageWorkspace() override;

    // The main window whose tab frame holds the pages and whose run mode
    // decides about the recovery record; set before anything is opened.
    void SetWindow(COrvaneDlg* window) { m_pWindow = window; }
    // Tests answer the questions themselves.
    void SetAsk(Asker ask) { m_ask = std::move(ask); }
    // Where the pages opened from now on send the commands that leave the
    // editing workspace.
    void SetCommandTargets(IEditCommandTargets* targets) { m_pTargets = targets; }
    // The scheme maker and batch dialog behind the history panes' batch
    // button; null leaves the button without them.
    void SetBatch(IAutomationBatch* batch) { m_pBatch = batch; }
    void SetFollowUp(FollowUp followUp) { m_followUp = std::move(followUp); }
    // A camera raw file (by the codec's image type) goes to the film editor
    // while "Editor"/"FilmForRAW" is on (default); any other photo, or a raw
    // file without it, to the editing wizard while "Editor"/"AutoWizard" is
    // on (default).
    static FOLLOW_UP FollowUpOf(const wxString& path, const CGlobalData& settings);
    // The film editor (command 11007) or the page's editing wizard.
    static void RunFollowUp(CSEditPage& page, FOLLOW_UP what);

    // Opens the photo in a new edit page, or makes the page that holds it
    // current; a new page in the normal mode then gets its follow-up.
    bool DevelopFile(const wxString& path) override;
    // Opens the photo as DevelopFile does, without the follow-up, and starts
    // the extraction of the page's current layer: 0 chroma key, 1
    // inside/outside, 2 stroke. False when the page did not open or no
    // extraction pages are there.
    bool ExtractFile(const wxString& path, int type);
    // Opens the project's document in a new edit page, with the follow-up
    // of its photo.
    bool LoadProject(const wxString& path) override;
    void CheckCrushFlags() override;
    bool OnClosePage(CSTabPage* page) override;
    void OnEditPageChanged() override;
    const CQuorinImage8* GetPagePreview(CSTabPage* page) override;
    IEditedDocument* GetCurEditingDoc() override;
    COVHistory* GetCurHistory() override;
    void RemoveCrashRecord() override;

    // Opens a copy of the document in a new edit page, path being its name
    // and source path.
    bool DevelopDocument(const wxString& path, const COVDoc& doc) override;
    // The same for the plug-in edit mode: the page hands its picture back
    // through `apply`.
    bool DevelopPluginDocument(const wxString& path, const COVDoc& doc, CSEditPage::PluginApply apply);
    COrvaneDlg* GetWindow() const { return m_pWindow; }
    // The current page when it is an edit page, else null.
    CSEditPage* GetCurEditingPage() const;
    // The edit page whose document came from exactly that path.
    CSEditPage* FindPage(const wxString& path) const;
    // The page's tab-frame name for a path: its file name, cut.
    static wxString PageName(const wxString& path);

private:
    enum class OPENED { kFailed, kExisting, kNew };
    // The opening itself: the page that holds the photo becomes current.
    OPENED OpenFile(const wxString& path);
    // The follow-up of the photo at path for the current page, in the
    // normal mode.
    void RunFollowUpOf(const wxString& path);
    CSMainTabFrame* Tabs() const;
    bool IsNormalMode() const;
    int Ask(const wchar_t* key, int icon, int buttons) const;
    // Adds the page to the frame, makes it current and records its first
    // step; false (the page deleted, the user told) when it cannot be added.
    bool AddPage(std::unique_ptr<CSEditPage> page);
    // The record of this instance, made on first use; null in the other
    // modes or while another instance owns the record.
    CCrashRecord* Record();

    COrvaneDlg* m_pWindow = nullptr;
    IEditCommandTargets* m_pTargets = nullptr;
    IAutomationBatch* m_pBatch = nullptr;
    Asker m_ask;
    FollowUp m_followUp;
    std::unique_ptr<CCrashRecord> m_pRecord;
};
