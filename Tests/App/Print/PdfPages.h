#pragma once
// Every page of a print dialog drawn into a PDF through cairo, at 100 page
// pixels per inch, as the toolkit's printing would hand them over.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <string>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "PrintDialog.h"

inline ::testing::AssertionResult PrintToPdf(CPrintDialog& dialog, const std::string& path, int pageW, int pageH)
{
    const double points = 72.0 / 100.0;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pageW * points, pageH * points);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, points, points);
    bool ok = true;
    int pages = 0;
    for (int page = 1; ok && dialog.HasPage(page); ++page, ++pages) {
        std::unique_ptr<wxGraphicsContext> context(
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        wxGCDC dc(context.release());
        ok = dialog.OnPrintPage(page - 1, &dc);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok || !written || pages == 0)
        return ::testing::AssertionFailure() << "printing failed after " << pages << " pages";
    return ::testing::AssertionSuccess();
}
