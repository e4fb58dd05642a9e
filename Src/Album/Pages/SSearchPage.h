#pragma once
#include <wx/string.h>

#include <string>

#include "GpsPlaceNames.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SProgress.h"
#include "SSearchTree.h"
#include "STabPage.h"
#include "SearchNode.h"

class CSPhotoList;

// The album's search tab: a tree that groups the photos of the photo
// database by date, GPS place, tag, file kind without EXIF and the user's
// own catalogs, above a tool bar for the catalogs and place names.
// Selecting a node lists its photos in the album's photo grid. The trees
// are built again when the photo scanner reports that the database is ready
// (SMES_SCAN_ENDED); until then the busy indicator turns.
class CSSearchPage : public CSTabPage {
public:
    enum : unsigned { kToolBarId = 100, kBusyId = 101, kTreeId = 102 };
    // Tool bar items.
    enum : unsigned { kNewCatalog = 11, kSetCatalog = 12, kRemoveCatalog = 13, kRefresh = 14, kRenameGps = 15 };
    static constexpr int kChildZ = 2;
    static constexpr int kToolSide = 28;
    static constexpr int kToolIconCell = 24;
    static constexpr int kNodeIconCell = 16;

    using MessageBox = CSSearchTree::MessageBox;
    // The name asked for a place: false when cancelled.
    using AskName = bool (*)(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at);

    explicit CSSearchPage(const wchar_t* name);
    ~CSSearchPage() override;

    void MoveSprite(int x, int y, int w, int h) override;
    using CSprite::MoveSprite;
    bool OnCreate() override;
    void Free(bool all) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // The page lies inside the album page, which owns the menu bar.
    void AfterChangeToCurPage() override {}

    // Builds the date, GPS, tag and no-EXIF branches again, loads the user
    // catalogs once, and shows the tree from the top without a selection.
    void UpdateSearchTree();
    // Enables the tool items from the selected node.
    void UpdateButtons();
    // Lists the current node's photos in the grid; without reset the grid's
    // items are kept aside and reused, so that their thumbnails stay.
    void UpdateList(bool reset);
    void OnTreeNodeExpand(CSearchNode* node);
    void OnFolderChange(CSearchNode* node);

    // The album's photo grid that the listings fill (not owned).
    void SetPhotoList(CSPhotoList* list) { m_pList = list; }
    CSSearchTree& GetTree() { return m_tree; }
    CSearchNode* GetCurNode() const { return m_pCurNode; }
    CSearchNode& GetRoot() { return m_Root; }
    // The tag branch's root, whose children are the library's tags (the tags
    // dialog offers them); null before the tree is built.
    CSearchNode* GetTagRoot() const { return m_pTagRoot; }
    // Tests answer the questions themselves.
    void SetMessageBox(MessageBox box);
    void SetAskName(AskName ask) { m_pAskName = ask; }
    // Where the user catalogs are kept (the per-user data folder by default).
    void SetUserTreePath(const wxString& path) { m_strUserTreePath = path; }

private:
    // The user catalogs from their file, when the catalogs root is empty.
    void LoadUserTree();
    // Writes the catalogs file whole (a failure is said and leaves the old
    // file as it was).
    void SaveUserTree();
    // Runs the catalog editor on a condition and name; true, with both
    // replaced, when the user pressed OK.
    bool RunCatalogEditor(SEARCH_CONDITION& condition, std::wstring& name);
    // A new catalog under the selected catalog (or the catalogs root).
    void OnCreateFolder();
    // Changes the selected catalog's name and condition and lists it again.
    void OnSetFolder();
    // Removes the selected catalog with its sub-catalogs after a Yes.
    void OnDeleteFolder();
    // Names the place of a node as the user types it.
    void OnGiveGPSName(CSearchNode* node);
    void OnToolClick(unsigned id);
    CSearchNode* NewRoot(const wchar_t* key, int icon);
    CSearchNode* GetSelectedNode();

    CGpsPlaceNames m_gpsNames;
    CSProgress m_busy;
    // Invisible; its children are the branch roots.
    CSearchNode m_Root;
    CSearchNode* m_pTimeRoot = nullptr;
    CSearchNode* m_pGpsRoot = nullptr;
    CSearchNode* m_pTagRoot = nullptr;
    CSearchNode* m_pCatalogRoot = nullptr;
    CSearchNode* m_pNoExifRoot = nullptr;
    CSearchNode* m_pCurNode = nullptr;
    CQuorinImageList m_nodeIcons;
    CQuorinImageList m_toolIcons;
    wxString m_strUserTreePath;
    CPanelSprite m_toolBar;
    CSPhotoList* m_pList = nullptr;
    CSSearchTree m_tree;
    MessageBox m_pMessageBox = nullptr;
    AskName m_pAskName = nullptr;
};
