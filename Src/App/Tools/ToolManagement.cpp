#include "ToolManagement.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "Tool.h"

CToolManagement g_Tools;

namespace {
constexpr size_t kReserved = 32;
} // namespace

CToolManagement::CToolManagement() { m_rgTools.reserve(kReserved); }

CToolManagement::~CToolManagement() { Free(); }

bool CToolManagement::Create()
{
    g_App.WriteLog("Create tools");
    m_Icons.Free();
    if (!m_Icons.Create(CBasicImageResource::GetSkinPath("toolbar.png").wc_str(), kIconCell))
        return false;
    g_App.WriteLog("Create tools - Image List OK");
    return true;
}

void CToolManagement::Free()
{
    for (CTool* tool : m_rgTools)
        tool->FreePanel();
    m_rgTools.clear();
}

bool CToolManagement::IsTool(const CPreviewObject* object) const
{
    return object && std::find(m_rgTools.begin(), m_rgTools.end(), object) != m_rgTools.end();
}
