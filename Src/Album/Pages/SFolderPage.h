#pragma once
#include <string>
#include <vector>

#include "FolderHistory.h"
#include "FolderNode.h"
#include "QuorinImageList.h"
#include "SButton.h"
#include "SFolderTag.h"
#include "SFolderTree.h"
#include "SMenu.h"
#include "STabPage.h"
#include "TextAsker.h"

class CSAlbumPhotoList;
class IFolderPageHost;

// The album's folder tab: the tree of the home folder and the mount roots,
// back, forward and up buttons over a history of the folders shown, a new
// folder button, the favourite folders, and the breadcrumb bar of the
// current folder, whose sub-folders and pictures fill the photo grid.
class CSFolderPage : public CSTabPage {
public:
    enum : unsigned {
        kTreeId = 2,
        kBackId = 13,
        kForwardId = 14,
        kUpId = 15,
        kFavouritesId = 16,
        kTagId = 17,
        kNewFolderId = 18,
        kMenuId = 100,
    };
    // Favourites menu items; favourite n is kMenuFirstFavourite + n.
    enum : unsigned { kMenuAddFav = 101, kMenuManageFav = 102, kMenuFirstFavourite = 103 };
    static constexpr int kNameChars = 31;
    static constexpr size_t kMaxFolderPath = 1023;

    explicit CSFolderPage(const wchar_t* title);
    ~CSFolderPage() override;

    // Loads the folder icons, builds the roots and goes to the last album
    // folder; false without the icons.
    bool Init();
    bool GotoPathAsString(const std::wstring& path);
    // The current folder's path; empty without one.
    std::wstring GetCurPath() const;
    void UpdateList(bool reset);
    void OnNodeChange(bool rescan);
    void RefreshNode();
    void RefreshRoot();
    void InitRootFolder();
    void UpdateButtons();
    void AddFav();
    void ManagementFav();
    void CreateFolder();
    void OnFolderExpand(CFolderNode* node);
    void OnFolderChange(CFolderNode* node);
    void OnButtonClicked(unsigned id);
    void OnMenuItem(unsigned id);

    // Tests give their own roots before Init: the first stands for the home
    // folder, the others for mount roots (shown while they are folders).
    // Empty: the home folder and the mount roots.
    void SetRootFolders(std::vector<std::wstring> roots) { m_roots = std::move(roots); }
    void SetAsk(TextAsker ask) { m_ask = std::move(ask); }
    CFolderNode* GetCurrentNode() const { return m_pCurNode; }
    const CFolderHistory& GetHistory() const { return m_history; }

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void AfterChangeToCurPage() override {}

    CFolderNode m_topNode;
    CSFolderTree m_tree;
    CSButton m_back, m_forward, m_up, m_newFolder, m_favourites;
    CSFolderTag m_tag;
    CSMenu m_favMenu;
    CQuorinImageList m_icons;
    // Set by the album page; not owned.
    CSAlbumPhotoList* m_pPhotoList = nullptr;
    IFolderPageHost* m_pHost = nullptr;

private:
    // The roots as they are now (see SetRootFolders).
    std::vector<std::wstring> ReadRoots() const;
    // The folder node of a path inside one of the roots, listed on the way.
    CFolderNode* LookIntoNode(CFolderNode* node, const std::wstring& path);
    void RelistCurrent();
    // The busy indicator in a 90 x 90 square in the page's middle.
    void BeginBusy();
    void EndBusy();

    CFolderNode* m_pCurNode = nullptr;
    CFolderHistory m_history;
    std::vector<std::wstring> m_roots;
    TextAsker m_ask;
};
