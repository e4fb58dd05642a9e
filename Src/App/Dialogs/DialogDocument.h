#pragma once
#include "EditedDocument.h"
#include "OVDoc.h"

// A document that a dialog owns and edits apart from every edit page (the
// HDR merge edits its base exposure here before the result opens as a new
// page). The layer helpers are shared with the edit page's own document.
class CDialogDocument : public IEditedDocument {
public:
    // The pixels of the document's current layer; null when it has none.
    static CQuorinImage16* CurLayerImage(COVDoc& doc);
    // The canvas position of the layer whose pixel image is that image.
    static bool LayerPosition(COVDoc& doc, const CQuorinImage16* image, wxPoint* position);

    CQuorinImage16* GetCurLayerImage() override { return CurLayerImage(m_doc); }
    const CChannel8* GetSelection() override { return &m_doc.m_Channel; }
    wxSize GetCanvasSize() override { return m_doc.m_sizeCavas; }
    bool GetLayerPosition(const CQuorinImage16* image, wxPoint* position) override
    {
        return LayerPosition(m_doc, image, position);
    }
    void SetModified() override { m_doc.m_bModified = true; }
    COVDoc* GetOVDoc() override { return &m_doc; }
    CMetaData* GetMetaData() override { return nullptr; }

    COVDoc m_doc;
};
