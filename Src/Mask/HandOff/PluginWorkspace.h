#pragma once
#include <memory>

#include "PluginPages.h"

class CEditPageWorkspace;
class CMaskHandOff;

// The pages of the host-editor plug-in modes in the main window: the edit
// mode's image opens in an edit page whose apply hands the first layer back,
// the chroma-key and inside/outside modes' in their extraction pages, whose
// finish hands back the image with the object's alpha.
class CPluginWorkspace : public IPluginPages {
public:
    // The edit pages, whose window holds the tab frame the pages open in.
    explicit CPluginWorkspace(CEditPageWorkspace& edit);
    ~CPluginWorkspace() override;

    bool HasPage(int runMode) const override;
    bool DevelopPluginDocument(const wxString& path, const COVDoc* document, Finish apply) override;
    bool MaskImage(const CQuorinImage16* image, int kind, Finish finish) override;

private:
    CEditPageWorkspace& m_edit;
    std::unique_ptr<CMaskHandOff> m_pHandOff;
};
