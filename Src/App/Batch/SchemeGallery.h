#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

class CAutoSchemeSteps;
class CQuorinImage16;
class CQuorinImage8;

// What the instant filter gallery shows, apart from its window: the nodes of
// one folder of saved schemes and the thumbnails played from them.
//
// A node is a CAutoSchemeSteps: a scheme loaded from its ".ovscm" file
// (named by the file name without extension), or a folder, marked by the
// leave-unchanged flag, without steps, named by its entry and with its path
// ending in "/". Folders come first, then schemes, each group by name
// ignoring case; a folder other than the root also lists "..", its parent.
//
// The gallery plays every scheme it lists at once, for its thumbnail, so a
// scheme is listed only when its file and the files of the schemes it
// names, and those they name, load whole within the player's nesting depth
// and kMaxNestedFiles loads. A scheme that names itself never plays.
class CSchemeGallery {
public:
    // The longer side of the picture thumbnails are played on.
    static constexpr int kPreviewSide = 200;
    // Scheme files one listed scheme may name, through all its levels.
    static constexpr int kMaxNestedFiles = 32;

    CSchemeGallery();
    ~CSchemeGallery();
    CSchemeGallery(const CSchemeGallery&) = delete;
    CSchemeGallery& operator=(const CSchemeGallery&) = delete;

    // Lists the folder (files and sub-folders; hidden entries and links
    // left out). False, the nodes as they were, when it cannot be opened.
    bool List(const wxString& folder, const wxString& root);
    void FreeNodes();

    size_t GetCount() const { return m_nodes.size(); }
    // Null out of range.
    const CAutoSchemeSteps* GetNode(size_t index) const;
    bool IsFolder(size_t index) const;
    // Makes `chosen` a copy of a scheme node: every step's type and data in
    // buffers of its own, the name and the path. False (chosen untouched)
    // for a folder, an index out of range or when memory runs out.
    bool CopyScheme(size_t index, CAutoSchemeSteps& chosen) const;
    // Plays a scheme node at full strength on `source` on the caller's
    // thread (image-size steps left out, as for every thumbnail) and gives
    // the result in 8-bit sRGB. False for a folder or a failed run.
    bool MakeThumb(size_t index, CQuorinImage16& source, CQuorinImage8& thumbnail) const;

    // Whether a's node is listed before b's.
    static bool CompareNode(const CAutoSchemeSteps& a, const CAutoSchemeSteps& b);
    // The folder holding `folder`, up to and with its separator ("/", ":"
    // or "\"); a separator at the end is passed over first. Empty when
    // there is none.
    static wxString ParentFolder(const wxString& folder);
    // `source` resized bilinearly so that its longer side is kPreviewSide
    // (the other side at least one pixel).
    static bool MakePreviewSource(const CQuorinImage16& source, CQuorinImage16& small);
    // Whether the gallery may play the scheme: its nested schemes load whole
    // within the player's depth and the gallery's number of files.
    static bool IsPlayable(const CAutoSchemeSteps& scheme);

private:
    std::vector<std::unique_ptr<CAutoSchemeSteps>> m_nodes;
};
