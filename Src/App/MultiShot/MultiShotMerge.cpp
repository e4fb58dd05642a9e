/*
 * Chooses the HDR reference, names the merged picture and averages aligned photos into a document.
 * Previews are loaded one at a time, so memory holds one of them plus the sums however many photos
 * there are. MergeToNewDoc wraps MergeToDocument with a document of its own and passes that on to
 * the edit pages.
 */
#include "MultiShotMerge.h"

#include <algorithm>

#include <wx/filename.h>

#include "EditWorkspace.h"
#include "ImageCodec.h"
#include "MergeAccumulator.h"
#include "OVDoc.h"
#include "QuorinImage8.h"
#include "QuorinMemory.h"

int CMultiShotMerge::HdrReference(const uint8_t* greys, int count)
{
    if (count == 2)
        return greys[0] < greys[1] ? 0 : 1;
    if (count != 3)
        return -1;
    // Finds the median by comparisons: greys 200, 90 and 140 take the first branch, fail g2 > g3,
    // pass g3 < g1 and give index 2. With equal greys the result is still a photo of the median
    // value.
    const int g1 = greys[0], g2 = greys[1], g3 = greys[2];
    if (g1 > g2)
        return g2 > g3 ? 1 : (g3 < g1 ? 2 : 0);
    return g2 < g3 ? 1 : (g3 > g1 ? 2 : 0);
}

wxString CMultiShotMerge::MergedPath(const wxString& path, const wxString& mergeText)
{
    wxString folder, name, ext;
    wxFileName::SplitPath(path, &folder, &name, &ext, wxPATH_UNIX);
    wxString result = folder + wxT("/") + name + wxString::Format(wxT("(%s)"), mergeText);
    if (!ext.empty())
        result += wxT(".") + ext;
    return result.Left(COVDoc::kNameLength - 1);
}

CMultiShotMerge::Result CMultiShotMerge::MergeToDocument(const std::vector<MULTISHOT_PHOTO>& photos,
                                                         const std::vector<SHAKE_MAP>& maps, const wxString& path,
                                                         COVDoc* doc, const std::function<void(int)>& progress)
{
    // Photos and maps are paired by index; surplus entries of the longer list are ignored.
    const size_t count = std::min(photos.size(), maps.size());
    if (count > size_t(CMergeAccumulator::kMaxPhotos))
        return TOO_MANY;
    CMergeAccumulator sums;
    int merged = 0;
    for (size_t i = 0; i < count; ++i) {
        CQuorinImage8 preview;
        if (!CImageCodec::LoadImagePreview(photos[i].path.wc_str(), &preview))
            return PREVIEW_FAILED;
        if (sums.IsEmpty() && !sums.Create(preview.m_nWidth, preview.m_nHeight))
            return NO_MEMORY;
        // A refused photo is no error here; it just does not count towards the two that are
        // needed.
        if (sums.AddPhoto(&preview, maps[i]))
            ++merged;
        // Three photos report 30, 60 and 90; the steps after the loop report nothing.
        if (progress)
            progress(int(90 * (i + 1) / count));
    }
    if (merged < 2)
        return TOO_FEW;
    sums.Average();
    // The document is emptied only now, so the failures above leave it as it was. Average has to
    // run before, since Picture returns the sums themselves.
    doc->Free();
    if (!doc->AddImageLayer(&sums.Picture(), nullptr, -1))
        return NO_MEMORY;
    // Both names are cut plainly, without a mark.
    CopyCut(doc->m_rgpLayers[0]->m_szName, COVLayer::kNameLength, photos[0].name.wc_str());
    CopyCut(doc->m_szName, COVDoc::kNameLength, path.wc_str());
    doc->m_bModified = false;
    return MERGED;
}

CMultiShotMerge::Result CMultiShotMerge::MergeToNewDoc(const std::vector<MULTISHOT_PHOTO>& photos,
                                                       const std::vector<SHAKE_MAP>& maps, const wxString& mergeText,
                                                       IEditWorkspace* workspace,
                                                       const std::function<void(int)>& progress,
                                                       const std::function<void()>& merged)
{
    if (photos.empty())
        return TOO_FEW;
    const wxString path = MergedPath(photos[0].path, mergeText);
    COVDoc doc;
    const Result result = MergeToDocument(photos, maps, path, &doc, progress);
    if (result != MERGED)
        return result;
    // The callback runs only after a successful merge and before the page opens, so a caller can
    // end its busy state there.
    if (merged)
        merged();
    return workspace && workspace->DevelopDocument(path, doc) ? MERGED : OPEN_FAILED;
}
