#pragma once
#include <string>
#include <vector>

class CFolderNode;
class CQuorinImageList;

// The listings behind every folder tree of the photo library (the folder
// page and the search scope dialog): the roots, the lazy listing of one
// folder with its picture count, and the lookup of a path typed or stored as
// text. GUI thread only.
class CFolderTree {
public:
    // Cells of the folder icon strip "foldertree.png" (16 pixels wide).
    enum : int { kIconFolder = 4, kIconPictures = 5, kIconCollapsed = 6, kIconExpanded = 7 };
    // Names of this many characters or more are shown cut, with "..".
    static constexpr size_t kLongName = 128;
    static constexpr size_t kShownChars = 125;

    // The roots of a folder tree as they are now: the home folder, then the
    // usual mount roots that exist (each ending in '/'). An owner that reads
    // the user's mount-root setting passes its own list to InitRootFolder.
    static std::vector<std::wstring> GetRootFolders();
    // The home folder (always), then those of the mount roots that are
    // folders now: mount roots come and go with the volumes under them.
    static std::vector<std::wstring> GetRootFolders(const std::wstring& home,
                                                    const std::vector<std::wstring>& mountRoots);

    // Deletes every node under top, then makes one node per root folder
    // (without a parent link) and lists each one level deep. The strip
    // (may be null in tests) gives the icons. True.
    static bool InitRootFolder(CFolderNode* top, const CQuorinImageList* strip);
    static bool InitRootFolder(CFolderNode* top, const CQuorinImageList* strip, const std::vector<std::wstring>& roots);

    // After the mounts changed: the first root keeps its node (and what was
    // listed and expanded below it) when roots begins with the same folder;
    // every other root node is replaced by a node per remaining root, listed
    // one level deep, so that mount roots that appeared show and those that
    // went away are gone. Without the same first root, InitRootFolder.
    static void RefreshRoots(CFolderNode* top, const CQuorinImageList* strip, const std::vector<std::wstring>& roots);

    // Lists a folder again: its children (sorted by name, ignoring case),
    // each listed depth - 1 levels further, and the pictures directly in it.
    // Hidden entries and symbolic links are left out. A folder that cannot
    // be opened keeps no children and a count of 0.
    static void SearchNode(CFolderNode* node, int depth, const CQuorinImageList* strip);

    // The node of a folder path (with or without its final '/'), listing the
    // nodes on the way as needed; null when the path leads outside the tree.
    static CFolderNode* LookIntoNode(CFolderNode* node, const std::wstring& text, const CQuorinImageList* strip);

    // A folder name as the tree shows it.
    static std::wstring ShownName(const std::wstring& name);

private:
    // A node per root path, appended to top and listed one level deep.
    static void AppendRoots(CFolderNode* top, const CQuorinImageList* strip,
                            std::vector<std::wstring>::const_iterator begin,
                            std::vector<std::wstring>::const_iterator end);
};
