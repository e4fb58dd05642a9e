#pragma once
#include <functional>

#include <wx/string.h>

class COVDoc;
class CQuorinImage16;

// What the host-editor plug-in modes use of the edit and extraction pages.
class IPluginPages {
public:
    // Called when the user is done with the page: with the result image, or
    // null when the user cancelled. True lets the page close.
    using Finish = std::function<bool(const CQuorinImage16* result)>;

    virtual ~IPluginPages() = default;
    // Whether the page of a plug-in run mode exists (1 edit, 2 chroma key,
    // 3 inside/outside).
    virtual bool HasPage(int runMode) const = 0;
    // Opens a new edit page with a copy of the document, titled by the
    // path's file name, its plug-in flag set (no wizard, no crash-recovery
    // record); its apply command calls `apply` with the pixel image of the
    // document's first layer.
    virtual bool DevelopPluginDocument(const wxString& path, const COVDoc* document, Finish apply) = 0;
    // Opens an extraction page (kind 0 chroma key, 1 inside/outside) with a
    // copy of the image.
    virtual bool MaskImage(const CQuorinImage16* image, int kind, Finish finish) = 0;
};
