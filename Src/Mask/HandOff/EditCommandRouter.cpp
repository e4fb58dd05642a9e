#include "EditCommandRouter.h"

#include "EditPageWorkspace.h"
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
