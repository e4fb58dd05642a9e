#pragma once
#include <wx/string.h>

#include <vector>

struct BATCH_FILE;

// How a batch run names what it writes: the options of the batch dialog.
struct BATCH_NAMING {
    enum : int { FORMAT_JPEG = 0, FORMAT_BMP = 1, FORMAT_PNG = 2 };
    bool bReplace = false;      // write over the source (camera raw excepted)
    bool bKeepName = true;      // keep the source's name
    bool bNumber = false;       // add the position in the list, "%03d"
    bool bBesideSource = true;  // write into the source's folder
    wxString strText;           // an added name part
    bool bTextBefore = false;   // the text before the name, else after it
    wxString strFolder;         // output folder when not beside the source
    int nFormat = FORMAT_JPEG;
};

// Builds the output path of each file of a batch run and finds the runs
// that would write one file twice or write over a source still to be read.
class CBatchNaming {
public:
    enum Result { OK, NO_SOURCE, TOO_LONG };
    // Output paths are passed on in fixed buffers of this many characters.
    static constexpr size_t kMaxPath = 1023;

    // The output path and image type (IMAGE_TYPE_*) of the file at index;
    // NO_SOURCE for a record without a source path, TOO_LONG when the path
    // would not fit (nothing is cut).
    static Result BuildOutputPath(const BATCH_FILE& file, int index, const BATCH_NAMING& naming, wxString& path,
                                  int& type);

    struct COLLISION {
        int nFirst;    // the earlier file of the list
        int nSecond;   // the later one
        bool bSource;  // an output lands on the other's source, not its output
    };
    // Every pair of files (in list order) whose outputs are the same file,
    // or whose output is another file's source; a file writing over its own
    // source is the overwrite question's, not a collision. Files done,
    // failed or without a path are left out.
    static std::vector<COLLISION> FindCollisions(const std::vector<BATCH_FILE>& files, const BATCH_NAMING& naming);
};
