#include "EditCommandRouter.h"

#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "EffectDialogs.h"
#include "MaskHandOff.h"
#include "OrvaneDlg.h"

CEditCommandRouter::CEditCommandRouter(CEditPageWorkspace& edit) : m_edit(edit) {}

CEditCommandRouter::~CEditCommandRouter() = default;

void CEditCommandRouter::Extraction(CSEditPage* page, int type)
{
    COrvaneDlg* window = m_edit.GetWindow();
    if (!window || !page)
        return;
    if (!m_pHandOff)
        m_pHandOff = std::make_unique<CMaskHandOff>(&window->m_TabFrame);
    m_pHandOff->ExtractLayer(page, type);
}

void CEditCommandRouter::OpenDialog(CSEditPage* page, unsigned id)
{
    if (page)
        CEffectDialogs::Open(*page, id, [page](const wchar_t* key, int icon, int buttons) {
            return page->Ask(key, icon, buttons);
        });
}
