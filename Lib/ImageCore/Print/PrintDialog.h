#pragma once

class wxDC;

// What a print dialog (single photo or batch) does for the printout: draws a
// page and tells which pages exist.
class CPrintDialog {
public:
    virtual ~CPrintDialog() = default;
    // Draws the zero-based page into the printer's device context.
    virtual bool OnPrintPage(int page, wxDC* dc) = 0;
    // Whether the one-based page exists.
    virtual bool HasPage(int page) = 0;
};
