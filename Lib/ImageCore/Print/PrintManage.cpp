/*
 * Carries a printer choice from the page setup to the printed page. SetPrinter stores the accepted
 * settings, builds the print data and the device context from them, and passes their figures to
 * SetPaperGeometry, which fills in paper size, resolution and page rectangle. OnPrint then hands
 * the same print data to the toolkit. Without a SetPrinter call it starts from default print data,
 * while sizes and resolutions stay 0 until SetPaperGeometry has run.
 */
#include "PrintManage.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/image.h>
#include <wx/printdlg.h>

#include <cassert>

#include "QuorinImage8.h"

namespace {

// The factor of the print unit, kept in single precision like the stored
// layouts that were measured with it.
constexpr double kCentimetresPerInch = double(2.54f);

wxWindow* MainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

CPrintManage::CPrintManage(CPrintDialog* dialog) : m_printout(dialog) {}

// Defined here because the header only forward-declares wxPrinterDC, which its unique_ptr must see
// complete to delete.
CPrintManage::~CPrintManage() = default;

bool CPrintManage::SetPrinter()
{
    if (!m_pPageSetupData)
        m_pPageSetupData.reset(new wxPageSetupDialogData);
    wxPageSetupDialog dialog(MainWindow(), m_pPageSetupData.get());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *m_pPageSetupData = dialog.GetPageSetupData();
    m_pPrintDialogData.reset(new wxPrintDialogData(m_pPageSetupData->GetPrintData()));
    m_pPrinterDC.reset(new wxPrinterDC(m_pPageSetupData->GetPrintData()));
    SetPaperGeometry(m_pPageSetupData->GetPaperSize(), m_pPrinterDC->GetSize(), m_pPrinterDC->GetPaperRect());
    return true;
}

void CPrintManage::SetPaperGeometry(wxSize paperMillimetres, wxSize contextPixels, wxRect paperRect)
{
    m_nPaperWidth = paperMillimetres.x * 10;
    m_nPaperHeight = paperMillimetres.y * 10;
    const double inchesX = GetInch(m_nPaperWidth), inchesY = GetInch(m_nPaperHeight);
    // Truncates: 4960 pixels across 210 mm (2100 units, about 8.268 inches) give 599, not 600.
    m_nResolutionX = inchesX > 0 ? int(contextPixels.x / inchesX) : 0;
    m_nResolutionY = inchesY > 0 ? int(contextPixels.y / inchesY) : 0;
    m_nPhyX = paperRect.width;
    m_nPhyY = paperRect.height;
}

CPrintManage::PrintResult CPrintManage::OnPrint()
{
    if (!m_pPrintDialogData)
        m_pPrintDialogData.reset(new wxPrintDialogData);
    wxPrinter printer(m_pPrintDialogData.get());
    if (printer.Print(MainWindow(), &m_printout, true))
        return PRINT_DONE;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PRINT_CANCELLED : PRINT_FAILED;
}

void CPrintManage::GetPaperSize(double& width, double& height) const
{
    width = GetInch(m_nPaperWidth);
    height = GetInch(m_nPaperHeight);
}

double CPrintManage::GetInch(int units)
{
    // 2.54f lies slightly below 2.54, so 254 units give a little over one inch and InchToDot
    // truncates back to 254, not 253.
    return units / 100.0 / kCentimetresPerInch;
}

int CPrintManage::InchToDot(double inches)
{
    return int(inches * 254);
}

void CPrintManage::PrintPhotoByBitmap(const CQuorinImage8* image, wxRect rect, wxDC* dc)
{
    // GetRight and GetBottom are inclusive, so a rectangle filling the whole page passes.
    assert(rect.GetRight() < m_nPhyX && rect.GetBottom() < m_nPhyY);
    wxImage picture;
    if (!image || !dc || !image->ConvertToImage(picture, true))
        return;
    wxBitmap bitmap(picture);
    if (!bitmap.IsOk())
        return;
    wxMemoryDC source(bitmap);
    dc->StretchBlit(rect.x, rect.y, rect.width, rect.height, &source, 0, 0, bitmap.GetWidth(), bitmap.GetHeight());
}
