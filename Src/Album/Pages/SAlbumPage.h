#pragma once
#include <wx/string.h>

#include "AlbumGridOwner.h"
#include "AlbumPhotoCommands.h"
#include "FolderPageHost.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SAlbumPhotoList.h"
#include "SAlbumPreview.h"
#include "SFolderPage.h"
#include "SMenu.h"
#include "SSearchPage.h"
#include "SettingsFavourites.h"
#include "STabPage.h"
#include "SVerticalTabFrame.h"

class CPhotoItem;

// The photo library's page, the first page of the main window in the normal
// mode: on the left a tab frame with the folder page and the search page,
// on the right a tool bar above the photo grid that both fill, over them
// the full-size preview. It turns grid selections into tool bar states,
// activations into folder changes or the preview, and tool bar clicks and
// menu commands into the grid's commands, its own or the main window's; it
// keeps the main window's folder watcher on the current folder.
class CSAlbumPage : public CSTabPage, public IAlbumGridOwner, public IFolderPageHost {
public:
    static constexpr int kLeftWidth = 300;
    static constexpr int kToolBarHeight = 71;
    enum : unsigned {
        kTabFrameId = 100,
        kGridId = 102,
        kToolBarId = 103,
        kMainMenuId = 105,
        kPhotoMenuId = 106,
        kProgramMenuId = 107,
        kMultiMenuId = 108,
        kPreviewId = 109,
    };
    // Tool bar items.
    enum : unsigned {
        kToolMenu = 0,
        kToolView = 1,
        kToolEdit = 2,
        kToolBatch = 3,
        kToolBatchPrint = 4,
        kToolMulti = 5,
        kToolExtract = 7,
        kToolSize = 25,
        kToolSort = 26,
    };
    // Commands of the page's menus.
    enum : unsigned {
        kCmdFolderMode = 1001,
        kCmdSearchMode = 1002,
        kCmdViewList = 1003,
        kCmdViewThumb = 1004,
        kCmdViewThumbBig = 1005,
        kCmdPhotoMenu = 1006,
        kCmdProgramMenu = 1007,
        kCmdSortName = 1008,
        kCmdSortDate = 1009,
        kCmdSortModify = 1010,
        kCmdRefresh = 1011,
        kCmdPasteEdit = 1101,
        kCmdLoadProject = 1102,
        kCmdSearchScope = 1201,
    };
    // Photo commands, some posted to the grid.
    enum : unsigned {
        kGridView = CPhotoCommandTable::kView,
        kGridEdit = CPhotoCommandTable::kEdit,
        kGridBatch = CPhotoCommandTable::kBatch,
        kGridNewFolder = CPhotoCommandTable::kNewFolder,
        kGridBatchPrint = CPhotoCommandTable::kBatchPrint,
        kGridExtract = CPhotoCommandTable::kExtract,
    };
    // Where the multi-shot menu opens, in tool bar coordinates.
    static constexpr int kMultiMenuX = 280;
    static constexpr int kMultiMenuY = 35;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);
    // The project chooser: the chosen path, or empty when cancelled.
    using ChooseProject = wxString (*)();

    explicit CSAlbumPage(const wchar_t* title);
    ~CSAlbumPage() override;

    void MoveSprite(int x, int y, int w, int h) override;
    using CSprite::MoveSprite;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    bool OnUpdateMenu(wxUpdateUIEvent& event) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void AfterChangeToCurPage() override;

    bool CreateTools();
    void ArrangeTools();
    // The sort and size items show the grid's sort order and show mode.
    void UpdateListSizeIcon();
    // Enables the tool bar items from the grid's selection.
    void UpdateInterface();
    // An activated grid item: a folder opens in the folder tab, a photo in
    // the preview.
    void ProcessPhotoClick(int index, CPhotoItem* item);
    void ShowItemPreview(CPhotoItem* item);
    // The search scope dialog; true when the user changed the search
    // folders (they are then stored in the settings file).
    bool SelectSearchScope();
    // Lists the grid again from the current tab.
    void Refresh() override;
    void PopupMenu();
    void PreparePopupMenu();
    void SaveSortAndMode();
    // The clipboard's picture as a new document in an edit page.
    void OnPasteEdit();
    void OnLoadProject();
    // 0 while the folder tab is current, else 1.
    int GetFolderMode() override;

    // What the grid asks of its page.
    std::wstring GetCurPath() override;
    bool DropFilesOnSelectedTag(const wxArrayString& files) override;
    bool IsPreviewVisible() override;
    int GetDbClickForEdit() override;
    // The grid's photo commands (CAlbumPhotoCommands).
    void FillPhotoMenu(CSMenu& menu) override;
    void OnPhotoCommand(unsigned id) override;
    void ShowExifDetail(const wchar_t* path) override;
    // The catalog tree's selected node is a tag node.
    bool IsTagNodeChosen();
    // The multi-shot menu under the tool bar's item.
    void PopupMultiShootMenu();
    // The multi-shot merges of the selected photos.
    void OnMultiNR();
    void OnMultiHDR();
    void OnMulti3D();

    // What the folder page asks of its page.
    IFavouriteFolders& Favourites() override { return m_favourites; }
    wxString GetLastAlbumFolder() override;
    void SetLastAlbumFolder(const wxString& path) override;
    void WatchFolder(const wxString& path) override;
    void RefreshAlbum() override { Refresh(); }

    CSFolderPage& GetFolderPage() { return m_folderPage; }
    CSSearchPage& GetSearchPage() { return m_searchPage; }
    CSAlbumPhotoList& GetPhotoList() { return m_grid; }
    CSAlbumPreview& GetPreview() { return m_preview; }
    CPanelSprite& GetToolBar() { return m_toolBar; }
    CSMenu& GetMainMenu() { return m_mainMenu; }
    CSMenu& GetMultiMenu() { return m_multiMenu; }
    CAlbumPhotoCommands& GetCommands() { return m_commands; }
    // Tests answer the questions and pick the project themselves.
    void SetMessageBox(MessageBox box);
    void SetChooseProject(ChooseProject choose) { m_pChooseProject = choose; }

private:
    bool OnCommand(unsigned id);
    void OnToolClick(unsigned id);
    void SetShowMode(int mode);
    void SetSortKey(int key);
    int Ask(const wchar_t* key, int icon, int buttons);

    int m_nLeftWidth = kLeftWidth;
    CSVerticalTabFrame m_tabFrame;
    CSFolderPage m_folderPage;
    CSAlbumPhotoList m_grid;
    CSSearchPage m_searchPage;
    CPanelSprite m_toolBar;
    CQuorinImageList m_toolIcons;
    CSAlbumPreview m_preview;
    CSMenu m_mainMenu;
    CSMenu m_photoMenu;
    CSMenu m_programMenu;
    CSMenu m_multiMenu;
    MessageBox m_pMessageBox = nullptr;
    ChooseProject m_pChooseProject = nullptr;
    CSettingsFavourites m_favourites;
    CAlbumPhotoCommands m_commands{*this};
};
