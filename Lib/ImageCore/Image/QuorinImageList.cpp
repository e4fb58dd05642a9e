/*
 * Builds and edits a list of images held as raw pointers, which the list owns until Free deletes
 * them. Create loads a strip and cuts it into cells, the Add overloads append to the list, and
 * Resize scales a range in place. New images sit in a unique_ptr until they are handed to
 * m_images, so a failure before that releases them.
 */
#include "QuorinImageList.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <new>

#include "FastResample.h"

void CQuorinImageList::Free()
{
    for (CQuorinImage8* image : m_images)
        delete image;
    // Leaves no stale pointers, so the destructor can run after an explicit call.
    m_images.clear();
}

// A strip 100 wide with cells of 30 gives 100 / 30 = 3 images. A strip narrower than one cell
// succeeds and adds none. A failure midway leaves the cells appended so far.
bool CQuorinImageList::Create(const wchar_t* path, int cellWidth)
{
    if (!path || cellWidth <= 0)
        return false;
    CQuorinImage8 strip;
    if (!strip.LoadFile(wxString(path)))
        return false;
    const unsigned cell = unsigned(cellWidth);
    const unsigned count = strip.m_nWidth / cell;
    const size_t first = m_images.size();
    for (unsigned k = 0; k < count; ++k) {
        std::unique_ptr<CQuorinImage8> image(new (std::nothrow) CQuorinImage8);
        if (!image)
            return false;
        const bool created = image->Create(cell, strip.m_nHeight);
        m_images.push_back(image.release());
        if (!created)
            return false;
    }
    for (unsigned y = 0; y < strip.m_nHeight; ++y) {
        const CPixel8* row = strip.GetRow(y);
        for (unsigned k = 0; k < count; ++k)
            std::memcpy(m_images[first + k]->GetRow(y), row + size_t(k) * cell, size_t(cell) * sizeof(CPixel8));
    }
    return true;
}

// Cuts into a temporary list, so a failed cut disappears with it.
bool CQuorinImageList::Add(const wchar_t* path, int cellWidth)
{
    CQuorinImageList cells;
    if (!cells.Create(path, cellWidth))
        return false;
    // The cells change owner instead of being copied.
    m_images.insert(m_images.end(), cells.m_images.begin(), cells.m_images.end());
    // Otherwise the temporary's destructor would delete images this list now holds.
    cells.m_images.clear();
    return true;
}

bool CQuorinImageList::Add(const wchar_t* path)
{
    if (!path)
        return false;
    std::unique_ptr<CQuorinImage8> image(new (std::nothrow) CQuorinImage8);
    if (!image || !image->LoadFile(wxString(path)))
        return false;
    m_images.push_back(image.release());
    return true;
}

bool CQuorinImageList::Add(const CQuorinImage8* source)
{
    std::unique_ptr<CQuorinImage8> image(new (std::nothrow) CQuorinImage8);
    if (!image)
        return false;
    // The result is not checked, so an empty source still takes a place and copied lists keep
    // their index positions.
    image->DuplicateFrom(source);
    m_images.push_back(image.release());
    return true;
}

bool CQuorinImageList::Add(const CQuorinImageList* list)
{
    if (!list)
        return true;
    // By index: adding a list to itself grows the vector being read.
    const size_t count = list->m_images.size();
    for (size_t i = 0; i < count; ++i)
        if (!Add(list->m_images[i]))
            return false;
    return true;
}

bool CQuorinImageList::Resize(int width, int first, int last)
{
    const int count = int(m_images.size());
    const int begin = std::max(first, 0);
    const int end = last < 0 ? count : std::min(last, count);
    CQuorinImage8 work;
    for (int i = begin; i < end; ++i) {
        CQuorinImage8* image = m_images[size_t(i)];
        if (!image->GetBuffer())
            return false;
        // A 200 x 100 image scaled to width 50 gets 50 * 100 / 200 = 25 rows; fractions are cut.
        const int height = int(int64_t(width) * image->m_nHeight / image->m_nWidth);
        if (!FastSubSampleResize(image, &work, width, height, 2, wxRect()) || !image->DuplicateFrom(&work))
            return false;
    }
    return true;
}
