#pragma once
#include <vector>

#include "QuorinImage8.h"

// A list of 8-bit images that belong together (button states, icons,
// animation frames), mostly cut from a strip of equal cells side by side.
// The list owns its images; users read them by index from m_images.
class CQuorinImageList {
public:
    CQuorinImageList() = default;
    ~CQuorinImageList() { Free(); }
    CQuorinImageList(const CQuorinImageList&) = delete;
    CQuorinImageList& operator=(const CQuorinImageList&) = delete;

    void Free();
    // Appends the cells of cellWidth columns of the picture at `path`; a rest
    // narrower than a cell is dropped. False when the file does not load.
    bool Create(const wchar_t* path, int cellWidth);
    // The same, appending only when the whole strip loaded.
    bool Add(const wchar_t* path, int cellWidth);
    // Appends the picture at `path` as one image.
    bool Add(const wchar_t* path);
    // Append copies (an image that cannot be copied is appended empty).
    bool Add(const CQuorinImage8* image);
    bool Add(const CQuorinImageList* list);
    // Scales images first..last-1 (-1: from the start, to the end) to
    // `width`, keeping their aspect, with 2 x 2 samples per pixel. Stops with
    // false at the first failure; earlier images stay scaled.
    bool Resize(int width, int first, int last);

    std::vector<CQuorinImage8*> m_images;
};
