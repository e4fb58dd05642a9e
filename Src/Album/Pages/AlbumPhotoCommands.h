#pragma once
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "MultiShotStarter.h"
#include "PhotoCommandTable.h"
#include "PhotoCommands.h"
#include "TextAsker.h"

class CBatchDlg;
class CBatchPrintDlg;
class CMatWizardDlg;
class CPhotoItem;
class CSAlbumPage;
class CSMenu;

// The album grid's photo commands on the selected items: the menus built
// from the command table with its enabling rules, and each command's body
// (viewing, editing, extraction, batch processing and printing, lossless
// rotation, renaming a folder, moving to the trash, copy, cut and paste of
// files, pasting a tag, the multi-shot merges). The file work itself is
// CPhotoCommands'; this class gives it the grid's items and shows what it
// reports. Deleting moves files and folders to the trash; pasting never
// replaces a file.
class CAlbumPhotoCommands : private IPhotoCommandHost {
public:
    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);
    // Creates the dialog from its layout and runs it; its end code, 0 when
    // it could not be made.
    template <class D>
    using DialogRunner = std::function<int(D& dialog)>;
    static constexpr int kFolderNameChars = 32; // 31 and the terminator

    explicit CAlbumPhotoCommands(CSAlbumPage& page);
    ~CAlbumPhotoCommands() override;

    // What the enabling rules look at now.
    CPhotoCommandTable::STATE State() const;
    // Empties the menu and fills it with the rows shown in the current view,
    // each enabled by its rule.
    void FillMenu(CSMenu& menu) const;
    // Applies the rule of a table command to the menu bar's item; false for
    // an id the table does not hold or the page decides itself.
    bool UpdateMenuBar(wxUpdateUIEvent& event) const;
    // Carries out a command of the table; false for another id.
    bool Run(unsigned id);

    void View();
    void Develop();
    // Opens the first selected photo in a new edit page and starts the
    // extraction of that kind: 1 chroma key, 2 inside/outside, 3 stroke.
    void MaskFile(int kind);
    // The extraction method chooser, then MaskFile with the chosen kind.
    void OnMatWizard();
    void BatchProcess();
    void BatchPrint();
    void LosslessRotate(bool clockwise);
    void AutoRotateAll();
    // Selected photos go to the rename and convert dialog; a selected folder
    // (and no photo) gets a new name from the prompt.
    void Rename();
    void Delete();
    void Copy();
    void Cut();
    void Paste();
    void PasteTag();
    // The tags dialog for the first selected photo.
    void AddEditTags();
    void ShowProperty();
    bool IsCut() const { return m_bCut; }

    // The selected photos in grid order, folders left out.
    std::vector<MULTISHOT_PHOTO> SelectedPhotos() const;
    // The grid's items as the file work sees them.
    std::vector<PHOTO_ITEM> Items() const;

    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }
    void SetAsk(TextAsker ask) { m_ask = std::move(ask); }

    // The defaults create the dialogs from their layouts and run them.
    DialogRunner<CBatchDlg> m_runBatch;
    DialogRunner<CBatchPrintDlg> m_runBatchPrint;
    DialogRunner<CMatWizardDlg> m_runWizard;
    CMultiShotStarter m_multiShot;

private:
    void BeginBusy() override;
    void EndBusy() override;
    void Inform(const char* key, const wxString& argument) override;
    void ThumbnailChanged(size_t index) override;
    void Refresh() override;
    int Ask(const wxString& text, int icon, int buttons) const;
    // The first selected item, null when none.
    CPhotoItem* FirstSelected() const;

    CSAlbumPage& m_page;
    MessageBox m_pMessageBox = nullptr;
    TextAsker m_ask;
    // Set when Cut put the files on the clipboard: the next paste moves.
    bool m_bCut = false;
};
