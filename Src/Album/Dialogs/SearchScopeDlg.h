#pragma once
#include <string>
#include <vector>

#include "DialogSprite.h"
#include "FolderNode.h"
#include "QuorinImageList.h"
#include "SCheckFolderTree.h"

// The folders the photo scanner indexes, chosen in the folder tree of the
// home folder and the mount roots with a check box on every row; a checked
// folder takes everything below it. The caller hands in the stored search
// folders before DoModal and, after OK, takes the chosen ones back and
// stores them: the running scan keeps the list it copied when it started,
// so the new scope takes effect at the next start (the dialog says so).
class CSearchScopeDlg : public CDialogSprite {
public:
    static constexpr unsigned kTreeId = 1001;
    static constexpr unsigned kPlaceId = 1002;
    static constexpr int kTreeGap = 10;
    static constexpr int kBottomMargin = 35;
    static constexpr size_t kShownPathChars = 511;
    static constexpr size_t kMessageChars = 1300;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    void SetSearchFolders(std::vector<std::wstring> folders) { m_folders = std::move(folders); }
    // The stored list, or after OK the chosen folders in tree order.
    const std::vector<std::wstring>& GetSearchFolders() const { return m_folders; }
    // Tests answer the messages themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }
    // The roots of the tree (the home folder and the mount roots by default).
    void SetRoots(std::vector<std::wstring> roots) { m_roots = std::move(roots); }

    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    bool OnInitDialog() override;
    void Free(bool all) override;

    // Checks the folder of a stored path under every root that holds it,
    // listing its ancestors open; "pathnotfind" with the path when none does.
    bool SetCheck(const std::wstring& path);
    // A click on a row: an unchecked folder is checked with everything below
    // it; a checked one is unchecked with everything below it, unless a
    // folder above it is checked (then it stays checked).
    static void ToggleCheck(CFolderNode* node);
    // The checked folders, outermost only, in tree order.
    static void GetCheckedPath(const CFolderNode* node, std::vector<std::wstring>& list);
    void OnFolderExpand(CFolderNode* node);

    CFolderNode& GetTop() { return m_top; }
    CSCheckFolderTree& GetTree() { return m_tree; }

private:
    int Say(const wxString& text, int icon);

    CSCheckFolderTree m_tree;
    CQuorinImageList m_icons;
    CFolderNode m_top;
    std::vector<std::wstring> m_folders;
    std::vector<std::wstring> m_roots;
    MessageBox m_pMessageBox = nullptr;
};
