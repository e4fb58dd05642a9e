#pragma once
#include "EditedDocument.h"
#include "OVDoc.h"

// An edit page's document as the save dialogs see it; remembers whether
// anything marked it modified.
class PageDocument : public IEditedDocument {
public:
    CQuorinImage16* GetCurLayerImage() override
    {
        auto layer = doc.GetCurLayer();
        return layer ? &layer->m_Bmp : nullptr;
    }
    const CChannel8* GetSelection() override { return &doc.m_Channel; }
    wxSize GetCanvasSize() override { return doc.m_sizeCavas; }
    bool GetLayerPosition(const CQuorinImage16*, wxPoint*) override { return false; }
    void SetModified() override { modified = true; }
    COVDoc* GetOVDoc() override { return &doc; }
    CMetaData* GetMetaData() override { return nullptr; }
    COVDoc doc;
    bool modified = false;
};
