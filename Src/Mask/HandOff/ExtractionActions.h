#pragma once
#include <wx/sharedptr.h>

class CChannel8;
class COVDoc;
class COVLayer;
class CQuorinImage16;

// What the edit page does with a finished extraction: the object mask of
// the result, deleting what lies outside the object in the layer it came
// from, and cutting or copying the object to a new layer. The result is the
// extraction's working image (its alpha the cut-out), of the current layer's
// size; layers of another size are left alone.
class CExtractionActions {
public:
    // The mask at the image's size, each sample the high byte of the pixel's
    // alpha. False when the mask cannot be made.
    static bool StoreMask(const CQuorinImage16* image, CChannel8* mask);
    // The current layer becomes a copy of the result, cropped to its visible
    // part; the document is marked modified. False (nothing changed) when the
    // sizes differ or memory runs out.
    static bool OnDeleteOutSide(COVDoc* doc, const CQuorinImage16* result);
    // The result becomes a new layer named `name` on top, cropped to the
    // object; with cut the object is taken out of the current layer first.
    // Returns the layer that was current before, empty on failure (the
    // document as it was).
    static wxSharedPtr<COVLayer> OnSplitToLayer(COVDoc* doc, const CQuorinImage16* result, bool cut,
                                                const wchar_t* name);
    // The picture at `path` becomes the document, with the result on top as
    // a layer (named after the document's current layer, else `name`); with
    // keepMask the selection is the object. 1 done, 0 failed (the document
    // as it was).
    static int OnChangeBack(COVDoc* doc, const CQuorinImage16* result, bool keepMask, const wchar_t* path,
                            const wchar_t* name);
    // Fills the object's place (the mask grown by two pixels) in the image
    // from what lies around it; false for an empty mask or when the fill
    // fails.
    static bool SmartExtend(CQuorinImage16* image, const CChannel8* mask);
};
