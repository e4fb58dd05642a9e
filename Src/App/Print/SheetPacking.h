#pragma once
#include <wx/gdicmn.h>

#include <vector>

struct ONE_COPY;

// Packs print copies onto as few sheets of one paper as a guillotine
// packing gives: copies largest first, each into the free area with the
// smallest shorter side that holds it (else onto a new sheet); the area is
// halved along its longer side while the half still holds the copy, and
// every half given up becomes a free area. Geometry in dots (254 to the
// inch) from the sheet's top-left corner.
class CSheetPacking {
public:
    // An area holds a copy up to this many dots short of it.
    static constexpr int kTolerance = 5;
    // Areas whose shorter side is not above this are neither halved nor kept.
    static constexpr int kMinSide = 50;

    struct BLANK_AREA {
        int nPaper;
        wxRect rcArea;
    };

    // The paper in dots and in inches (the fit test is made in inches).
    CSheetPacking(int paperDotsW, int paperDotsH, double paperInchW, double paperInchH);

    // Packs the copies from scratch: clears their placement, sorts them
    // largest area first (copies of equal area keep their order) and places
    // each. Returns the number of sheets.
    int Arrange(std::vector<ONE_COPY*>& copies);
    // Places one copy; false (left unplaced) when it does not fit the paper.
    bool ArrangementCopy(ONE_COPY& copy);

    int GetSheetCount() const { return m_nSheets; }
    const std::vector<BLANK_AREA>& Blanks() const { return m_rgBlanks; }

private:
    const int m_nPW;
    const int m_nPH;
    const double m_dPaperW;
    const double m_dPaperH;
    int m_nSheets = 0;
    std::vector<BLANK_AREA> m_rgBlanks;
};
