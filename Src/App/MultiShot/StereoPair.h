#pragma once
#include <wx/gdicmn.h>

#include "QuorinImage8.h"

// The two photos of a stereo picture and how they line up: a square block
// of the left photo is searched for in the right one, and the found shift
// fixes the overlap that both pictures share. Works on pixels only; the
// stereo dialog shows it and writes it.
class CStereoPair {
public:
    // Takes both pictures (swapped in, leaving the arguments empty); false for an empty picture, pictures
    // of different sizes or pictures smaller than the alignment block. Sets
    // the block half-size (4 under 800 pixels on the longer side, else that
    // side / 200), centres the block and aligns.
    bool SetPhotos(CQuorinImage8& first, CQuorinImage8& second);

    // Finds the right photo's shift that best matches the block: an
    // exhaustive search within a sixteenth of the longer side, comparing
    // every m-th row and column (m = max(1, c / 16)) by the sum of absolute
    // colour differences; the first of equal costs (rows, then columns)
    // wins. Without a candidate the shift stays.
    void Align();
    // Moves the block's top-left corner, held inside the left picture, then
    // aligns.
    void MoveBlock(int x, int y);
    // Left and right change places; the shift changes sign.
    void Swap();

    // Pixels of the left picture at which both pictures lie, once shifted.
    wxRect Overlap() const;
    // The same pixels in the right picture.
    wxRect RightOverlap() const;
    // A copy of one overlap; false when memory runs out.
    bool CopyOverlap(bool right, CQuorinImage8* out) const;

    // The red-blue view of the overlaps, width x height: red from the left,
    // blue from the right, green mostly from the right.
    bool MakeRedBlue(int width, int height, CQuorinImage8* out) const;
    // Both overlaps side by side, each half the width.
    bool MakeSideBySide(int width, int height, CQuorinImage8* out) const;
    // The largest size of the view's aspect inside area x area; the side-
    // by-side view is twice as wide as the overlap.
    wxSize FitView(wxSize area, bool sideBySide) const;

    const CQuorinImage8* Left() const { return m_pLeft; }
    const CQuorinImage8* Right() const { return m_pRight; }
    const wxRect& Block() const { return m_rcBlock; }
    int HalfBlock() const { return m_nHalf; }
    int ShiftX() const { return m_dx; }
    int ShiftY() const { return m_dy; }
    // How far the search reaches from the block: a sixteenth of the longer side.
    int Reach() const;

private:
    CQuorinImage8 m_first;
    CQuorinImage8 m_second;
    const CQuorinImage8* m_pLeft = nullptr;
    const CQuorinImage8* m_pRight = nullptr;
    wxRect m_rcBlock;
    int m_nHalf = 0;
    int m_dx = 0;
    int m_dy = 0;
};
