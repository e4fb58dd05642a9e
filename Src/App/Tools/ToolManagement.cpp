#include "ToolManagement.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "Tool.h"
#include "ToolText.h"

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
    // List order: id, caption key, icon cell and the name in the log.
    struct TOOL_ENTRY {
        CTool* tool;
        unsigned id;
        const char* caption;
        int cell;
        const char* logName;
    };
    const TOOL_ENTRY entries[] = {
        {&m_cropTool, 5, "toolCrop", 12, "Crop"},
        {&m_moveTool, 10, "toolMove", 14, "Move"},
        {&m_transTool, 11, "toolTrans", 15, "Transform"},
    };
    for (const TOOL_ENTRY& e : entries) {
        if (size_t(e.cell) >= m_Icons.m_images.size())
            return false;
        if (!e.tool->Create(e.id, m_Icons.m_images[size_t(e.cell)], ToolText(e.caption)))
            return false;
        g_App.WriteLog(wxString::Format("Create tools - %s OK", e.logName));
    }
    for (const TOOL_ENTRY& e : entries)
        m_rgTools.push_back(e.tool);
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
