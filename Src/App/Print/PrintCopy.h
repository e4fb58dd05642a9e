#pragma once
#include <wx/gdicmn.h>

#include <vector>

#include "QuorinImage8.h"

struct SINGLE_PHOTO;

// One copy of a photo to print: its size in inches as chosen (either side
// may be the longer) and, once the copies are packed, its sheet and cell.
struct ONE_COPY {
    int nPreset = -1;      // the paper preset it was made from; -1 custom
    double dWidth = 0;     // inches
    double dHeight = 0;
    int nPaper = -1;       // sheet index; -1 while unplaced
    wxRect rcCell;         // dots on its sheet, given by the packing
    SINGLE_PHOTO* pPhoto = nullptr;
};

// One photo of the batch print list with its copies in the order added.
struct SINGLE_PHOTO {
    static constexpr size_t kPathChars = 1024;
    static constexpr size_t kNameChars = 256;
    wchar_t szPath[kPathChars] = {};
    wchar_t szName[kNameChars] = {};
    std::vector<ONE_COPY> rgCopies;
    CQuorinImage8 Thumb;
    CQuorinImage8 Icon;
};
