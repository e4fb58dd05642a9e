#pragma once
#include <wx/gdicmn.h>

class CChannel8;
class CMetaData;
class COVDoc;
class CQuorinImage16;

// What the dialog bases use of the document of the current edit page.
class IEditedDocument {
public:
    virtual ~IEditedDocument() = default;
    // The pixel image of the current layer; null when there is none.
    virtual CQuorinImage16* GetCurLayerImage() = 0;
    // The document's selection channel (it may hold no pixels).
    virtual const CChannel8* GetSelection() = 0;
    virtual wxSize GetCanvasSize() = 0;
    // The canvas position of the layer whose pixel image is that very
    // image; false when no layer holds it.
    virtual bool GetLayerPosition(const CQuorinImage16* image, wxPoint* position) = 0;
    // Marks the document changed so that its view redraws.
    virtual void SetModified() = 0;
    // The layered document itself, which the save dialog flattens and
    // writes; null when the page holds none.
    virtual COVDoc* GetOVDoc() = 0;
    // The page's metadata (the kept EXIF block and its summary); null when
    // the photo brought none.
    virtual CMetaData* GetMetaData() = 0;
};
