#pragma once
#include <functional>
#include <memory>

#include "EditPage.h"
#include "EditWorkspace.h"

class CCrashRecord;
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

    bool DevelopFile(const wxString& path) override;
    // Opens the photo as DevelopFile does and starts the extraction of the
    // page's current layer: 0 chroma key, 1 inside/outside, 2 stroke. False
    // when the page did not open or no extraction pages are there.
    bool ExtractFile(const wxString& path, int type);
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
    std::unique_ptr<CCrashRecord> m_pRecord;
};
