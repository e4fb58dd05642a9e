#pragma once
#include <wx/print.h>

class CPrintDialog;

// The toolkit printout of the print dialogs: each page is drawn by the
// dialog that started the printing.
class CPrintout : public wxPrintout {
public:
    explicit CPrintout(CPrintDialog* dialog = nullptr);

    // Page numbers are one-based here and zero-based in the dialog.
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;

    CPrintDialog* m_pPrintDlg;
};
