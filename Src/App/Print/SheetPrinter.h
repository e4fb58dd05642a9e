#pragma once
#include <wx/gdicmn.h>

#include <vector>

#include "PrintDialog.h"

class CPrintManage;
class CPrintPrepare;
class CQuorinImage8;
struct ONE_COPY;

// Prints packed sheets, one sheet a page: every copy on the sheet is read
// from the file the print preparation made for its photo and size, turned
// to the shape of its rectangle and drawn into it. GUI thread.
class CSheetPrinter : public CPrintDialog {
public:
    // Both are the caller's and outlive the printer.
    CSheetPrinter(CPrintManage& manage, const CPrintPrepare& prepared);

    // The packed copies and the number of sheets they lie on; the list is
    // the caller's and stays unchanged while pages print.
    void SetSheets(const std::vector<ONE_COPY*>* copies, int sheets);

    // Sheet page (from 0); false when a copy on it cannot be printed.
    bool OnPrintPage(int page, wxDC* dc) override;
    // Page counted from 1.
    bool HasPage(int page) override;
    bool PrintCopy(const ONE_COPY& copy, wxDC* dc);

    // The copy's rectangle in dots: centred in its cell, turned a quarter
    // when it does not fit the cell as stored. A cell a few dots short of
    // the copy in both orientations (the packing's tolerance) gets the copy
    // scaled down into it, in the orientation that keeps it larger.
    static wxRect CopyInCell(const ONE_COPY& copy);
    // Dots of a paper of paperW x paperH dots to pixels of a page of
    // phyX x phyY pixels, each edge truncated.
    static wxRect DotsToPixels(const wxRect& dots, int phyX, int phyY, int paperW, int paperH);
    // Turns the picture a quarter counter-clockwise when it is strictly
    // landscape and the rectangle strictly portrait, or the reverse; false
    // when memory runs out.
    static bool TurnToShape(CQuorinImage8& picture, const wxSize& shape);

private:
    CPrintManage& m_manage;
    const CPrintPrepare& m_prepared;
    const std::vector<ONE_COPY*>* m_pCopies = nullptr;
    int m_nSheets = 0;
};
