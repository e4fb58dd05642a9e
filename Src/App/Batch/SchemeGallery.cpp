/*
 * Reads one folder into a sorted set of nodes and plays schemes from it into thumbnails. List
 * collects the new nodes apart and swaps them in at the end, so a failed listing changes nothing,
 * while a successful one ends the life of pointers got from GetNode. Folders and schemes share one
 * node type, told apart by m_bUnchanged, which IsFolder, CopyScheme, MakeThumb and the sort order
 * test. MakePreviewSource supplies the small picture on which a caller has MakeThumb play.
 */
#include "SchemeGallery.h"

#include <algorithm>
#include <new>

#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "FolderFiles.h"
#include "ImageSize.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr int kSrgb = 1;
// ParentFolder and WithSeparator accept these three characters alike.
const wxString kSeparators = L"/:\\";

bool IsSeparator(wxUniChar c) { return kSeparators.Find(c) != wxNOT_FOUND; }

// A folder path with a separator at its end.
wxString WithSeparator(const wxString& folder)
{
    return !folder.empty() && IsSeparator(folder.Last()) ? folder : folder + L"/";
}

// Returns null when memory runs out; the caller then leaves the entry out and goes on.
std::unique_ptr<CAutoSchemeSteps> FolderNode(const wxString& name, const wxString& path)
{
    std::unique_ptr<CAutoSchemeSteps> node(new (std::nothrow) CAutoSchemeSteps);
    if (node) {
        node->SetName(name.wc_str());
        node->SetPath(path.wc_str());
        node->m_bUnchanged = true;
    }
    return node;
}

} // namespace

CSchemeGallery::CSchemeGallery() = default;

CSchemeGallery::~CSchemeGallery() = default;

bool CSchemeGallery::List(const wxString& folder, const wxString& root)
{
    std::vector<std::unique_ptr<CAutoSchemeSteps>> nodes;
    const wxString base = WithSeparator(folder);
    const bool opened = ForEachPlainEntry(folder, [&](const wxString& name, bool isFolder) {
        if (isFolder) {
            if (auto node = FolderNode(name, base + name + L"/"))
                nodes.push_back(std::move(node));
            return true;
        }
        // Only the exact extension: "A.OVSCM" is not a scheme.
        if (!name.EndsWith(L".ovscm"))
            return true;
        std::unique_ptr<CAutoSchemeSteps> scheme(new (std::nothrow) CAutoSchemeSteps);
        // IsPlayable looks at the loaded steps, so loading comes first. A file that fails either
        // test is left out and does not end the listing.
        if (scheme && scheme->LoadWhole((base + name).wc_str()) && IsPlayable(*scheme))
            nodes.push_back(std::move(scheme));
        return true;
    });
    if (!opened)
        return false;
    // Both paths get a closing separator and case is ignored, so "/a/b" and "/A/b/" count as the
    // same root. No ".." is offered there, which keeps the user from climbing above it.
    if (WithSeparator(folder).CmpNoCase(WithSeparator(root)) != 0)
        if (auto up = FolderNode(L"..", ParentFolder(folder)))
            nodes.push_back(std::move(up));
    // Names that differ only in case keep the order they were read in. ".." is sorted by name like
    // other folders, so "(old)" comes before it.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return CompareNode(*a, *b); });
    m_nodes.swap(nodes);
    return true;
}

void CSchemeGallery::FreeNodes() { m_nodes.clear(); }

const CAutoSchemeSteps* CSchemeGallery::GetNode(size_t index) const
{
    return index < m_nodes.size() ? m_nodes[index].get() : nullptr;
}

bool CSchemeGallery::IsFolder(size_t index) const
{
    const CAutoSchemeSteps* node = GetNode(index);
    // False also for an index out of range, so false alone does not mean that there is a scheme.
    return node && node->m_bUnchanged;
}

bool CSchemeGallery::CopyScheme(size_t index, CAutoSchemeSteps& chosen) const
{
    const CAutoSchemeSteps* node = GetNode(index);
    if (!node || node->m_bUnchanged)
        return false;
    // Steps are gathered in a local scheme, so a failed AddStep leaves `chosen` untouched.
    CAutoSchemeSteps copy;
    for (const auto& step : node->m_rgSteps)
        if (!copy.AddStep(step->type, step->Data(), step->len))
            return false;
    // The former steps of `chosen` go into the local copy and are freed with it.
    chosen.m_rgSteps.swap(copy.m_rgSteps);
    chosen.SetName(node->m_szName);
    chosen.SetPath(node->m_szPath);
    chosen.m_bUnchanged = false;
    return true;
}

bool CSchemeGallery::MakeThumb(size_t index, CQuorinImage16& source, CQuorinImage8& thumbnail) const
{
    const CAutoSchemeSteps* node = GetNode(index);
    if (!node || node->m_bUnchanged)
        return false;
    CQuorinImage16 result;
    CAutomationScheme player;
    player.m_nStrength = 100;
    player.m_bThumbnail = true;
    // The player borrows source, result and node for this one run. The cast is needed because
    // m_pParam takes no const pointer.
    player.m_pSrcImage = &source;
    player.m_pDstImage = &result;
    player.m_pParam = const_cast<CAutoSchemeSteps*>(node);
    // The thumbnail is written only after a successful run.
    return player.DoAlgorithm() && result.To8Bit(&thumbnail, kSrgb);
}

bool CSchemeGallery::CompareNode(const CAutoSchemeSteps& a, const CAutoSchemeSteps& b)
{
    // When just one of the two is a folder, that one comes first.
    if (a.m_bUnchanged != b.m_bUnchanged)
        return a.m_bUnchanged;
    return wxString(a.m_szName).CmpNoCase(wxString(b.m_szName)) < 0;
}

wxString CSchemeGallery::ParentFolder(const wxString& folder)
{
    // "/a/b/" loses its last separator, then "b", and leaves "/a/"; a bare "b" leaves an empty
    // path.
    size_t end = folder.length();
    if (end && IsSeparator(folder[end - 1]))
        --end;
    while (end && !IsSeparator(folder[end - 1]))
        --end;
    return folder.Left(end);
}

bool CSchemeGallery::MakePreviewSource(const CQuorinImage16& source, CQuorinImage16& small)
{
    const int w = int(source.m_nWidth), h = int(source.m_nHeight);
    if (w <= 0 || h <= 0 || !source.GetBuffer())
        return false;
    // 400 x 100 becomes 200 x 50, and a smaller 50 x 25 grows to 200 x 100. For 1000 x 2 the short
    // side would come to 0 and is raised to 1. A square takes the second branch and gives 200 x
    // 200.
    const int width = w > h ? kPreviewSide : std::max(1, w * kPreviewSide / h);
    const int height = w > h ? std::max(1, h * kPreviewSide / w) : kPreviewSide;
    return CImageSize().FastBilinearResize(&source, &small, width, height);
}

bool CSchemeGallery::IsPlayable(const CAutoSchemeSteps& scheme)
{
    return scheme.NestingWithin(CAutomationScheme::kMaxNesting, kMaxNestedFiles);
}
