/*
 * Stands in for the edit pages in the merge and command tests: DevelopDocument copies what a test
 * wants to compare out of the document it is handed, and the other calls do nothing or report
 * failure.
 */
#pragma once
#include <wx/string.h>

#include "EditWorkspace.h"
#include "OVDoc.h"

// The edit pages as the merge sees them: records what was opened.
class OpeningWorkspace : public IEditWorkspace {
public:
    bool DevelopFile(const wxString&) override { return false; }
    bool DevelopDocument(const wxString& path, const COVDoc& doc) override
    {
        ++opened;
        openedPath = path;
        layers = doc.m_rgpLayers.size();
        size = doc.m_sizeCavas;
        modified = doc.m_bModified;
        docName = doc.m_szName;
        // A document without layers leaves the layer fields at their starting values.
        if (!doc.m_rgpLayers.empty()) {
            layerName = doc.m_rgpLayers[0]->m_szName;
            floating = doc.m_rgpLayers[0]->m_bFloating;
            corner = doc.m_rgpLayers[0]->m_Bmp.GetBuffer()[0];
        }
        // A test clears accept to play a workspace that refuses the document; the call is still
        // recorded.
        return accept;
    }
    bool LoadProject(const wxString&) override { return false; }
    void CheckCrushFlags() override {}
    bool OnClosePage(CSTabPage*) override { return false; }
    void OnEditPageChanged() override {}
    const CQuorinImage8* GetPagePreview(CSTabPage*) override { return nullptr; }
    IEditedDocument* GetCurEditingDoc() override { return nullptr; }
    COVHistory* GetCurHistory() override { return nullptr; }
    void RemoveCrashRecord() override {}

    bool accept = true;
    int opened = 0;
    wxString openedPath, docName, layerName;
    size_t layers = 0;
    wxSize size;
    // modified and floating start opposite to what the tests expect, so a document that never
    // arrived cannot pass.
    bool modified = true;
    uint8_t floating = 1;
    CPixel16 corner{};
};
