#pragma once
#include <wx/gdicmn.h>
#include <wx/thread.h>

#include "QuorinImage8.h"

class CPaintBrush;

// The brush as a painting tool's overlay shows it: the brush mask as white
// of the mask's alpha, scaled to the view's zoom with 2 x 2 sub-samples. The
// render pass reads it under the view's mutex; the GUI thread rebuilds it.
class CBrushPreview {
public:
    // Rebuilds for the zoom; the picture is made first and swapped in under
    // the lock (null: the caller holds it).
    void Update(const CPaintBrush& brush, double zoom, wxMutex* lock);
    // Under the view's mutex: rebuilt first when the zoom changed, then
    // drawn centred on the pointer (nothing while its x is 0 or less) as
    // white of the preview's alpha x shift / 256.
    void Render(const CPaintBrush& brush, CQuorinImage8* canvas, double zoom, wxPoint pointer, int shift);
    void Free(wxMutex& lock);

private:
    CQuorinImage8 m_image;
    double m_dZoom = -1.0;
};
