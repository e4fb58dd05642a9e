/*
 * Mirrors directories on disk as trees of CFolderNode, a level at a time. InitRootFolder and
 * RefreshRoots make the root nodes through AppendRoots; SearchNode reads one directory, counts its
 * pictures and makes a child for each subfolder. LookIntoNode walks down towards a path and calls
 * SearchNode where no children are listed yet. Node paths end in '/', and both the comparisons and
 * the joining of names rely on that.
 */
#include "FolderTree.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include "FolderNode.h"
#include "ImageCodec.h"
#include "QuorinImageList.h"
#include "UserFolders.h"

namespace {
// A null strip or a cell beyond its end gives a null icon, so nodes can be made without pictures.
CQuorinImage8* Icon(const CQuorinImageList* strip, int cell)
{
    return strip && size_t(cell) < strip->m_images.size() ? strip->m_images[size_t(cell)] : nullptr;
}

// A text names the folder whose path is path (ending in '/') with or
// without the final '/'.
bool Names(const std::wstring& text, const std::wstring& path)
{
    // "/a/b" names "/a/b/": 4 + 1 characters make 5, and the first 4 agree.
    return text == path || (text.size() + 1 == path.size() && path.compare(0, text.size(), text) == 0);
}

// A text lies inside the folder: it begins with the folder's whole path.
bool LiesInside(const std::wstring& text, const std::wstring& path)
{
    // Because path ends in '/', "/a/bc" does not count as inside "/a/b/".
    return text.size() > path.size() && text.compare(0, path.size(), path) == 0;
}

} // namespace

std::vector<std::wstring> CFolderTree::GetRootFolders()
{
    wxString home = wxGetHomeDir();
    // The home path becomes a root's piece, to which child names are appended directly, so it
    // needs the final '/'.
    if (!home.EndsWith("/"))
        home += "/";
    std::vector<std::wstring> mounts;
    for (const wxString& mount : GetDefaultMountRoots())
        mounts.push_back(mount.ToStdWstring());
    return GetRootFolders(home.ToStdWstring(), mounts);
}

std::vector<std::wstring> CFolderTree::GetRootFolders(const std::wstring& home,
                                                      const std::vector<std::wstring>& mountRoots)
{
    std::vector<std::wstring> roots{home};
    for (const std::wstring& mount : mountRoots)
        if (wxDirExists(mount))
            roots.push_back(mount);
    return roots;
}

bool CFolderTree::InitRootFolder(CFolderNode* top, const CQuorinImageList* strip)
{
    return InitRootFolder(top, strip, GetRootFolders());
}

bool CFolderTree::InitRootFolder(CFolderNode* top, const CQuorinImageList* strip,
                                 const std::vector<std::wstring>& roots)
{
    top->FreeChilds();
    AppendRoots(top, strip, roots.begin(), roots.end());
    return true;
}

void CFolderTree::RefreshRoots(CFolderNode* top, const CQuorinImageList* strip, const std::vector<std::wstring>& roots)
{
    const auto* first = top->m_childs.empty() ? nullptr : static_cast<const CFolderNode*>(top->m_childs.front());
    if (roots.empty() || !first || first->m_strPathPiece != roots.front()) {
        InitRootFolder(top, strip, roots);
        return;
    }
    // Starts at 1 to spare the first root. The deleted pointers stay in the list until the resize
    // below drops them.
    for (size_t i = 1; i < top->m_childs.size(); ++i) {
        top->m_childs[i]->Free();
        delete top->m_childs[i];
    }
    top->m_childs.resize(1);
    AppendRoots(top, strip, roots.begin() + 1, roots.end());
}

void CFolderTree::AppendRoots(CFolderNode* top, const CQuorinImageList* strip,
                              std::vector<std::wstring>::const_iterator begin,
                              std::vector<std::wstring>::const_iterator end)
{
    for (auto path = begin; path != end; ++path) {
        auto* root = new CFolderNode;
        root->m_nKind = CFolderNode::kKindFolder;
        root->SetName(path->c_str());
        root->m_strPathPiece = *path;
        root->m_pIcon = Icon(strip, kIconFolder);
        // Roots stand alone: their path is their own piece.
        top->m_childs.push_back(root);
        // The piece must be set by now, since SearchNode takes the directory to read from GetPath.
        SearchNode(root, 1, strip);
    }
}

void CFolderTree::SearchNode(CFolderNode* node, int depth, const CQuorinImageList* strip)
{
    if (!node || depth <= 0)
        return;
    // Deletes all nodes below, so pointers to them become invalid. LookIntoNode therefore lists
    // only nodes without children.
    node->FreeChilds();
    node->m_nPictureCount = 0;
    node->m_pIcon = Icon(strip, kIconFolder);
    const std::wstring path = node->GetPath();
    const wxCharBuffer bytes = wxConvFileName->cWC2MB(path.c_str());
    if (!bytes.data())
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(bytes.data()), ::closedir);
    if (!dir)
        return;
    std::vector<std::wstring> folders;
    while (const dirent* e = ::readdir(dir.get())) {
        // This also drops "." and "..", which would otherwise make the folder its own descendant.
        if (e->d_name[0] == '.')
            continue;
        const wxWCharBuffer wide = wxConvFileName->cMB2WC(e->d_name);
        if (!wide.data())
            continue;
        // With lstat a symbolic link is neither a regular file nor a directory, so a link to a
        // folder above cannot lead the listing in circles.
        struct stat st;
        const std::string full = std::string(bytes.data()) + e->d_name;
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            if (CImageCodec::GetImageType(wide.data()) != IMAGE_TYPE_UNKNOWN) {
                ++node->m_nPictureCount;
                node->m_pIcon = Icon(strip, kIconPictures);
            }
        } else if (S_ISDIR(st.st_mode)) {
            folders.emplace_back(wide.data());
        }
    }
    // Closed before the recursion, so that a deep listing holds one directory open at a time.
    dir.reset();
    // The system lists entries in no useful order.
    std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) {
        // "Pics" and "pics" are equal when case is ignored; the exact comparison then gives them a
        // fixed order.
        const int c = wcscasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    for (const std::wstring& name : folders) {
        auto* child = new CFolderNode;
        child->m_nKind = CFolderNode::kKindFolder;
        // The piece keeps the full name for GetPath, even where the shown name is cut.
        child->m_strPathPiece = name + L"/";
        child->SetName(ShownName(name).c_str());
        child->m_pIcon = Icon(strip, kIconFolder);
        child->m_bChecked = node->m_bChecked;
        // The child joins its parent before it is listed, because its own listing calls GetPath,
        // which climbs the parent links. The check flag is set earlier too, so that deeper levels
        // inherit it.
        node->AddChild(child);
        // With depth 1 this call gets 0 and returns at once, leaving the child without children
        // until it is listed later.
        SearchNode(child, depth - 1, strip);
    }
    node->m_bListed = true;
}

CFolderNode* CFolderTree::LookIntoNode(CFolderNode* node, const std::wstring& text, const CQuorinImageList* strip)
{
    // Goes down one level per round. From "/home/u/", the text "/home/u/Pics/2020" first leads
    // into "/home/u/Pics/", then matches its child "/home/u/Pics/2020/". The start node itself is
    // never returned, and a round without a matching child ends the search with null.
    while (node) {
        if (node->m_childs.empty())
            SearchNode(node, 1, strip);
        CFolderNode* inside = nullptr;
        for (CTreeNode* c : node->m_childs) {
            auto* child = static_cast<CFolderNode*>(c);
            const std::wstring path = child->GetPath();
            if (Names(text, path)) {
                // The found folder is listed as well, so the caller gets it with its subfolders
                // and picture count.
                if (child->m_childs.empty())
                    SearchNode(child, 1, strip);
                return child;
            }
            if (LiesInside(text, path)) {
                inside = child;
                break;
            }
        }
        node = inside;
    }
    return nullptr;
}

std::wstring CFolderTree::ShownName(const std::wstring& name)
{
    // A name of 128 characters becomes 125 plus two dots, 127 in all; one of 127 stays whole.
    return name.size() >= kLongName ? name.substr(0, kShownChars) + L".." : name;
}
