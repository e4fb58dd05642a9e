#pragma once
#include <wx/gdicmn.h>

class COVLayer;
class CQuorinImage8;
class CQuorinImage16;

// The edit view's composition at display size: the checkerboard behind the
// picture and the merge of one layer through a column and a row table, so
// that only what is visible is composed, whatever the document's size.
class CViewCompose {
public:
    // Sides of a checkerboard cell and its two greys.
    static constexpr int kCell = 8;
    static constexpr uint16_t kLight = 0xF0F0;
    static constexpr uint16_t kDark = 0xA0A0;
    // A display wider or higher than this merges nothing.
    static constexpr int kMaxDisplay = 4000;

    // The display size of `visible` source pixels at the ratio: each side
    // times the ratio, rounded, at least 1 (the sides themselves at 1:1).
    static wxSize DisplaySize(wxSize visible, double ratio);
    // Fills the image with 8 x 8 cells, light where column + row is even.
    static void FillChecker(CQuorinImage16* image);
    // Merges the layer's visible part onto the display image, which shows
    // the source rectangle `visible`. Enlarging (ratio 1 or more) takes the
    // nearest pixel, reducing the mean of a 2 x 2 block; the layer's blend
    // mode and opacity weight the result. The caller holds the layer.
    static void MergeLayer(CQuorinImage16* display, const COVLayer& layer, const wxRect& visible, double ratio);

    // The page's tab tip: the view picture scaled so that its longer side is
    // kThumbSide (2 x 2 samples per pixel), opaque in its upper half and
    // fading out below. False (the thumbnail untouched) for an empty view or
    // when the thumbnail cannot be made.
    static constexpr int kThumbSide = 200;
    static bool MakeThumbnail(const CQuorinImage8& view, CQuorinImage8* thumb);
};
