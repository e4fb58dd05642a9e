/*
 * Builds the tool list from one fixed table and tears it down again. Create loads the icon strip,
 * hands each tool its id, icon cell and caption, and fills m_rgTools only once all of them have
 * succeeded. Free and IsTool work from that list, so before a successful Create no object counts
 * as a tool. The tools are members of the manager, so the list holds plain pointers and owns
 * nothing.
 */
#include "ToolManagement.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "Tool.h"
#include "ToolText.h"

CToolManagement g_Tools;

namespace {
// Room for more than the table's 15 tools, so filling the list does not reallocate.
constexpr size_t kReserved = 32;

} // namespace

CToolManagement::CToolManagement() { m_rgTools.reserve(kReserved); }

CToolManagement::~CToolManagement() { Free(); }

bool CToolManagement::Create()
{
    g_App.WriteLog("Create tools");
    m_rgTools.clear();
    m_Icons.Free();
    if (!m_Icons.Create(CBasicImageResource::GetSkinPath("toolbar.png").wc_str(), kIconCell))
        return false;
    g_App.WriteLog("Create tools - Image List OK");
    // The tool table in palette order, which is also the order of creation:
    // the tool, its id, caption key, icon cell and its name in the log.
    struct TOOL_ROW {
        CTool* tool;
        unsigned id;
        const char* caption;
        size_t cell;
        const char* logName;
    };
    // Id and cell are independent: Camera has id 17 but cell 6, so neither can be worked out from
    // the other or from the row's position.
    const TOOL_ROW table[] = {
        {&m_PolygonSel, 1, "toolPolygon", 0, "Polygon"},  {&m_ColorRange, 4, "toolRange", 3, "ColorRange"},
        {&m_FreeSel, 13, "toolFreeSel", 4, "Free select"},
        {&m_RectSel, 2, "toolRectSel", 1, "Rect sel"},    {&m_RoundSel, 15, "toolRoundSel", 2, "Round"},
        {&m_FreePaint, 16, "toolFreePaint", 7, "Free Paint"}, {&m_Camera, 17, "toolCamera", 6, "Camera"},
        {&m_cropTool, 5, "toolCrop", 12, "Crop"},         {&m_freeCropTool, 6, "toolFreeCrop", 13, "Free crop"},
        {&m_shapeTool, 7, "toolShape", 8, "Shape"},
        {&m_Repair, 8, "toolRepair", 9, "Repair"},        {&m_Redeye, 9, "toolRedeye", 10, "Redeye"},
        {&m_moveTool, 10, "toolMove", 14, "Move"},
        {&m_transTool, 11, "toolTrans", 15, "Transform"}, {&m_textTool, 12, "toolText", 16, "Text"},
    };
    for (const TOOL_ROW& row : table) {
        // A strip with too few cells yields a null icon, which CTool::Create refuses.
        CQuorinImage8* icon = row.cell < m_Icons.m_images.size() ? m_Icons.m_images[row.cell] : nullptr;
        if (!row.tool->Create(row.id, icon, ToolText(row.caption)))
            return false;
        g_App.WriteLog(wxString::Format("Create tools - %s OK", row.logName));
    }
    // A separate pass, so that a failure halfway leaves the list empty.
    for (const TOOL_ROW& row : table)
        m_rgTools.push_back(row.tool);
    return true;
}

void CToolManagement::Free()
{
    for (CTool* tool : m_rgTools)
        tool->FreePanel();
    // The font list's helper thread ends with the window it was made for.
    m_textTool.Free();
    m_rgTools.clear();
}

bool CToolManagement::IsTool(const CPreviewObject* object) const
{
    // Compares addresses, not types: a tool object outside the list is not found.
    return object && std::find(m_rgTools.begin(), m_rgTools.end(), object) != m_rgTools.end();
}
