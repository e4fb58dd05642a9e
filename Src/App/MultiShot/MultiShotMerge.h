#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "ShakeMap.h"

class COVDoc;
class IEditWorkspace;

// One photo of a multi-shot command: its file and the name the grid shows.
struct MULTISHOT_PHOTO {
    wxString path;
    wxString name;
};

// What the multi-shot commands decide apart from their windows: which photo
// the others are aligned to, the path of the merged picture, and the
// noise-reducing average of the aligned photos.
class CMultiShotMerge {
public:
    enum Result {
        MERGED,
        PREVIEW_FAILED,  // a photo's preview cannot be loaded ("unexpect")
        NO_MEMORY,       // silent
        TOO_FEW,         // under two photos fitted the reference ("Cannotalign")
        OPEN_FAILED,     // the edit pages refused the document
        TOO_MANY,        // more photos than the 16-bit sums hold
    };

    // The noise reduction aligns to the middle photo (the later of the two
    // middle ones for an even count).
    static int NoiseReference(int count) { return count / 2; }
    // The HDR merge aligns to the photo of middle brightness: of two the
    // darker one (equal greys: the second), of three the middle one; -1
    // unless 2 or 3 greys.
    static int HdrReference(const uint8_t* greys, int count);
    // <folder>/<name>(<mergeText>).<extension> of the photo's path, cut to
    // 1023 characters.
    static wxString MergedPath(const wxString& path, const wxString& mergeText);

    // Averages the photos, each seen through its map (map i for photo i),
    // into a one-layer document in the reference's geometry: the first
    // preview fixes the size, photos of another size or with an invalid map
    // are left out. The layer is named after the first photo, the document
    // after `path`, and not marked modified. progress gets 90 (i + 1) / n
    // after photo i. More than CMergeAccumulator::kMaxPhotos photos are
    // refused as TOO_MANY before anything is loaded (the command tells the
    // user the limit before it aligns anything).
    static Result MergeToDocument(const std::vector<MULTISHOT_PHOTO>& photos, const std::vector<SHAKE_MAP>& maps,
                                  const wxString& path, COVDoc* doc, const std::function<void(int)>& progress);
    // MergeToDocument under the first photo's MergedPath, then the document
    // opens in a new edit page; merged() runs in between (the suggestion to
    // sharpen the result).
    static Result MergeToNewDoc(const std::vector<MULTISHOT_PHOTO>& photos, const std::vector<SHAKE_MAP>& maps,
                                const wxString& mergeText, IEditWorkspace* workspace,
                                const std::function<void(int)>& progress, const std::function<void()>& merged);
};
