#pragma once
#include <wx/cmndata.h>
#include <wx/gdicmn.h>

#include <memory>

#include "Printout.h"

class CPrintDialog;
class CQuorinImage8;
class wxDC;
class wxPrinterDC;

// The printer side of the print dialogs: the page setup with its printer,
// paper size and resolution, the print unit (tenths of a millimetre, 254 to
// the inch), drawing a picture into a page rectangle, and printing. GUI
// thread only.
class CPrintManage {
public:
    explicit CPrintManage(CPrintDialog* dialog);
    ~CPrintManage();
    CPrintManage(const CPrintManage&) = delete;
    CPrintManage& operator=(const CPrintManage&) = delete;

    // Runs the page setup over the main window; anything but OK returns
    // false and keeps the previous printer settings.
    bool SetPrinter();
    enum PrintResult { PRINT_DONE, PRINT_CANCELLED, PRINT_FAILED };
    // Prints the dialog's pages, showing the platform's print dialog first;
    // tells whether the user cancelled or the job failed.
    PrintResult OnPrint();

    // The paper size in inches.
    void GetPaperSize(double& width, double& height) const;
    // Print units to inches (by 2.54 in single precision) and back.
    static double GetInch(int units);
    static int InchToDot(double inches);
    int GetPaperDotWidth() const { return m_nPaperWidth; }
    int GetPaperDotHeight() const { return m_nPaperHeight; }
    // The printer's pixels per inch.
    int GetPrintLogicalPixelX() const { return m_nResolutionX; }
    int GetPrintLogicalPixelY() const { return m_nResolutionY; }

    // Takes a page setup's figures: the paper size in millimetres, the
    // printer context's size in pixels and its paper rectangle.
    void SetPaperGeometry(wxSize paperMillimetres, wxSize contextPixels, wxRect paperRect);

    // Stretches the whole picture (with its alpha) into the rectangle.
    void PrintPhotoByBitmap(const CQuorinImage8* image, wxRect rect, wxDC* dc);

    int m_nPhyX = 0;
    int m_nPhyY = 0;

private:
    // Made at the first page setup: the toolkit's paper list exists only
    // once the application runs.
    std::unique_ptr<wxPrintDialogData> m_pPrintDialogData;
    std::unique_ptr<wxPageSetupDialogData> m_pPageSetupData;
    std::unique_ptr<wxPrinterDC> m_pPrinterDC;
    CPrintout m_printout;
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    int m_nResolutionX = 0;
    int m_nResolutionY = 0;
};
