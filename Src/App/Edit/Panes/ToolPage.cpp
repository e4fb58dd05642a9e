/*
 * Fills a panel with one check button per available tool and keeps it in step with the tool
 * current in the edit view. A click goes through ProcessMessage to SelectTool, which leaves the
 * old tool, enters the new one and has ShowCurrent redraw the checks from the view's state.
 * Separately, rendering posts a tick at intervals, and UpdateTools then enables the buttons that
 * depend on the document's layers.
 */
#include "ToolPage.h"

#include "BasicImageResource.h"
#include "EditPage.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "Tool.h"
#include "ToolManagement.h"
#include "ToolText.h"

namespace {

constexpr int kPanelZ = 2;
constexpr unsigned char kPushButton = 1;
constexpr unsigned char kCheckButton = 2;
// The skin colour whose brightness the item highlights take.
constexpr int kHighlightColour = 5;

// Where each tool's button sits, row by row; rows 0 and 1 always, row 2 only
// in the normal mode.
struct TOOL_BUTTON {
    unsigned toolId;
    int x, y;
};
constexpr TOOL_BUTTON kButtons[] = {
    {1, 0, 0},   {13, 30, 0},  {2, 60, 0},  {15, 90, 0},  {4, 120, 0},
    {16, 0, 30}, {17, 30, 30}, {7, 60, 30}, {8, 90, 30},  {9, 120, 30},
    {5, 0, 60},  {6, 30, 60},  {10, 60, 60}, {11, 90, 60}, {12, 120, 60},
};
constexpr int kNormalModeRow = 60;
constexpr int kNoToolX = 160;
constexpr int kNoToolY = 30;
constexpr unsigned kFreeCrop = 6;
constexpr unsigned kMove = 10;
constexpr unsigned kTransform = 11;

} // namespace

// Holds the address of the shared tool list, not a copy, so lookups see its present contents.
CSToolPage::CSToolPage(const wchar_t* title) : CSTabPage(title), m_pTools(&g_Tools.GetTools()) {}

bool CSToolPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    m_noToolIcon.Free();
    if (!m_noToolIcon.LoadFile(CBasicImageResource::GetSkinPath("no.png")) || !m_noToolIcon.GetBuffer())
        return false;
    if (!m_toolPanel.Create(this, nullptr, kPanelId, wxRect(0, 0, kPanelWidth, kPanelHeight), kPanelZ))
        return false;
    m_children.push_back(&m_toolPanel);
    m_toolPanel.m_bOpaque = false;
    m_toolPanel.m_nBackgroundGrey = Luminance8(g_App.m_Skin.GetColor(kHighlightColour));
    m_nRenderCount = 0;
    // Without an edit page the normal mode is assumed, so the page has to be set before creation
    // for the plugin mode to drop row 2.
    return AddButtons(!m_pPage || !m_pPage->m_bPlugin);
}

bool CSToolPage::AddButtons(bool normalMode)
{
    if (!m_toolPanel.AddItem(kNoToolId, wxRect(kNoToolX, kNoToolY, kButton, kButton), kPushButton, nullptr,
                             ToolText("notool"), &m_noToolIcon))
        return false;
    // Starts disabled because no tool is current yet; ShowCurrent enables it with the first one.
    m_toolPanel.EnableItem(kNoToolId, 0);
    for (const TOOL_BUTTON& b : kButtons) {
        const CTool* tool = ToolById(b.toolId);
        // A tool missing from the list just gets no button; creation goes on.
        if (!tool || (b.y == kNormalModeRow && !normalMode))
            continue;
        if (!m_toolPanel.AddItem(b.toolId, wxRect(b.x, b.y, kButton, kButton), kCheckButton, nullptr,
                                 tool->GetName(), tool->GetIcon()))
            return false;
    }
    return true;
}

void CSToolPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_toolPanel.MoveSprite(0, 0, kPanelWidth, kPanelHeight);
}

void CSToolPage::SelectTool(CTool* tool)
{
    if (!m_pPage)
        return;
    CSEditView& view = m_pPage->m_view;
    // Runs at most twice. If the new tool refuses to be entered, the second pass calls its
    // OnLeaveTool and sets no tool, which ends the loop.
    for (;;) {
        if (CPreviewObject* current = view.GetObject()) {
            // A current object that reports itself disabled blocks the switch, and the view keeps
            // it.
            if (current->InDisable())
                return;
            // The view can hold objects that aren't tools; the type check has to come before the
            // cast.
            if (current->GetToolType() >= CPreviewObject::kToolType)
                static_cast<CTool*>(current)->OnLeaveTool();
        }
        // The tool is made current before OnEnterTool runs, so a refusal has to be undone by
        // another pass.
        view.SetObject(tool);
        if (!tool || tool->OnEnterTool()) {
            ShowCurrent();
            return;
        }
        // The refused tool is current now: it is left again for no tool.
        tool = nullptr;
    }
}

void CSToolPage::ShowCurrent()
{
    m_toolPanel.ResetCheck();
    const CPreviewObject* current = m_pPage ? m_pPage->m_view.GetObject() : nullptr;
    const CTool* tool = nullptr;
    // Compares addresses without casting, so a current object that isn't a listed tool leaves
    // every button unchecked and the no-tool button disabled.
    for (const CTool* listed : *m_pTools)
        if (listed == current)
            tool = listed;
    if (tool)
        m_toolPanel.CheckItem(tool->GetId(), true);
    m_toolPanel.EnableItem(kNoToolId, tool != nullptr);
}

CTool* CSToolPage::ToolById(unsigned id) const
{
    for (CTool* tool : *m_pTools)
        if (tool->GetId() == id)
            return tool;
    return nullptr;
}

void CSToolPage::UpdateTools()
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    bool single, upper;
    {
        // Both values are read under one lock so that they describe the same moment. With one
        // layer, only free crop of the three is enabled; with three layers and layer 0 current,
        // none is; with layer 2 current, move and transform are.
        wxMutexLocker lock(doc.m_Lock);
        single = doc.m_rgpLayers.size() == 1;
        upper = doc.m_nCurLayer > 0 && doc.m_nCurLayer < int(doc.m_rgpLayers.size());
    }
    m_toolPanel.EnableItem(kFreeCrop, single);
    m_toolPanel.EnableItem(kMove, upper);
    m_toolPanel.EnableItem(kTransform, upper);
}

bool CSToolPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TICK) {
        UpdateTools();
    } else if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_toolPanel) {
        const unsigned id = unsigned(mes->wparam);
        if (id == kNoToolId)
            SelectTool(nullptr);
        else if (CTool* tool = ToolById(id))
            SelectTool(tool);
    }
    return CSTabPage::ProcessMessage(mes);
}

bool CSToolPage::RenderBaseLayer(unsigned now)
{
    // Posts a message instead of updating here, so the document's lock isn't taken by this method
    // itself; ProcessMessage calls UpdateTools when the tick arrives.
    if (++m_nRenderCount % kUpdateEvery == 0)
        PostMessage(SMES_TICK, kUpdateEvery, 0);
    return CSTabPage::RenderBaseLayer(now);
}
