/*
 * Turns clicks on one item panel into calls on the owning page: show modes go to its view, brushes
 * to SelectTool, undo and redo to its history. The ids carry meaning: the show items are
 * consecutive, so an id minus kShowSource is the view's mode number, and a brush item has the id
 * of its tool. After a handled message UpdateInterface reads the state back from the page instead
 * of tracking it here. Without an owner, messages go straight to the base class.
 */
#include "MaskToolPage.h"

#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "GlobalData.h"
#include "MaskPage.h"
#include "QuorinApplication.h"
#include "SubmitTaskDlg.h"

namespace {
constexpr int kChildZ = 2;
constexpr int kPanelX = 10;
constexpr int kPanelY = 10;
constexpr int kPanelWidth = 230;
constexpr int kPanelHeight = 110;
// Where the panel's grey is taken from the skin's frame picture.
constexpr unsigned kFrameSample = 10;
// Item styles: 2 a toggle, 1 a push button.
constexpr unsigned char kToggle = 2;
constexpr unsigned char kPush = 1;
constexpr uint32_t kOpaqueBlack = 0xff000000;

// Position and look of one panel item; x and y count from the panel's corner in steps of the 35
// pixel item side.
struct TOOL_ITEM {
    unsigned id;
    int x, y;
    unsigned char kind;
    const char* tip;
    int icon;
};
// The last number is a cell of the icon picture and does not follow the table order: undo uses
// cell 8, the desaturate brush above it cell 10.
constexpr TOOL_ITEM kItems[] = {
    {CMaskToolPage::kShowSource, 0, 0, kToggle, "maskviewOrginal", 0},
    {CMaskToolPage::kShowGrey, 35, 0, kToggle, "maskviewNormal", 1},
    {CMaskToolPage::kShowBlackWhite, 70, 0, kToggle, "maskviewBW", 2},
    {CMaskToolPage::kShowAlpha, 105, 0, kToggle, "maskviewMask", 3},
    {CMaskToolPage::kShowColour, 140, 0, kToggle, "maskviewColor", 4},
    {CMaskToolPage::kModify, 0, 35, kToggle, "maskModify", 5},
    {CMaskToolPage::kFreePaint, 35, 35, kToggle, "maskPaintTool", 6},
    {CMaskToolPage::kReMatte, 70, 35, kToggle, "maskMattingTool", 7},
    {CMaskToolPage::kDesaturate, 105, 35, kToggle, "maskDesatTool", 10},
    {CMaskToolPage::kFeather, 140, 35, kToggle, "maskFeatherTool", 11},
    {CMaskToolPage::kUndo, 0, 70, kPush, "hisundo", 8},
    {CMaskToolPage::kRedo, 35, 70, kPush, "hisredo", 9},
    {CMaskToolPage::kSubmitTask, 70, 70, kPush, "submittask", 12},
};

// Puts alpha in the top byte, then red, green and blue, whatever the order of the members in
// memory, so a pixel can be compared with kOpaqueBlack in one step.
uint32_t Packed(CPixel8 p) { return uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b; }
} // namespace

bool CMaskToolPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    // The item table refers to cells 0 to 12, so fewer than 13 images would be indexed past the
    // end.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("masktool.png").wc_str(), kIconCell) ||
        m_icons.m_images.size() < 13)
        return false;
    if (!m_panel.Create(this, nullptr, kPanelID, wxRect(kPanelX, kPanelY, kPanelWidth, kPanelHeight), kChildZ))
        return false;
    const CQuorinImage8& frame = g_App.m_ImageResource.GetFrameImage();
    // The sampled pixel is at 10, 10, so the picture must be larger than that both ways; otherwise
    // the panel keeps its own grey.
    if (frame.m_nWidth > kFrameSample && frame.m_nHeight > kFrameSample) {
        const CPixel8 p = frame.GetRow(kFrameSample)[kFrameSample];
        // The weights 1, 6 and 3 add up to 10, so white stays 255 and the result fits a byte. Blue
        // 200, green 100 and red 50 give (200 + 600 + 150) / 10 = 95.
        m_panel.m_nBackgroundGrey = uint8_t((p.b + 6 * p.g + 3 * p.r) / 10);
    }
    for (const TOOL_ITEM& item : kItems) {
        if (!m_panel.AddItem(item.id, wxRect(item.x, item.y, kItemSide, kItemSide), item.kind, nullptr,
                             g_App.m_StringTab.Str(item.tip), m_icons.m_images[size_t(item.icon)]))
            return false;
    }
    m_children.push_back(&m_panel);
    // The brushes come after the items, because each one is bound to its item on the panel.
    if (!CreateTools())
        return false;
    UpdateInterface();
    return true;
}

bool CMaskToolPage::CreateTools()
{
    const struct {
        CMaskTool* tool;
        unsigned id;
        int icon;
        const char* name;
    } tools[] = {
        {&m_modify, kModify, 5, "maskModify"},
        {&m_freePaint, kFreePaint, 6, "maskPaintTool"},
        {&m_reMatte, kReMatte, 7, "maskMattingTool"},
        {&m_desaturate, kDesaturate, 10, "maskDesatTool"},
        {&m_feather, kFeather, 11, "maskFeatherTool"},
    };
    for (const auto& t : tools) {
        t.tool->BindButton(&m_panel, CMaskTool::kPanelItem);
        if (!t.tool->Create(t.id, m_icons.m_images[size_t(t.icon)], g_App.m_StringTab.Str(t.name)))
            return false;
        // The page keeps a plain pointer to a member of this tool page; the order of the table is
        // the order GetTools returns.
        if (m_pOwner)
            m_pOwner->AddTool(t.tool);
    }
    return true;
}

// Asks the brushes for their own ids, so no second table has to match the item table. The casts
// give the list one common pointer type.
CMaskTool* CMaskToolPage::ToolOfItem(unsigned id)
{
    for (CMaskTool* tool : {static_cast<CMaskTool*>(&m_modify), static_cast<CMaskTool*>(&m_freePaint), static_cast<CMaskTool*>(&m_reMatte),
                            static_cast<CMaskTool*>(&m_desaturate), static_cast<CMaskTool*>(&m_feather)})
        if (tool->GetID() == id)
            return tool;
    return nullptr;
}

void CMaskToolPage::UpdateInterface()
{
    if (!m_pOwner)
        return;
    const int mode = m_pOwner->m_view.GetShowMode();
    // Mode 2 ticks item 3002 and unticks the other four.
    for (unsigned id = kShowSource; id <= kShowColour; ++id)
        m_panel.CheckItem(id, id == kShowSource + unsigned(mode));
    // The colour item shows the background colour in place of its black.
    CQuorinImage8 icon;
    // Starts from the untouched icon every time: once its black has been replaced by a colour, the
    // next change would find no black to replace.
    if (icon.DuplicateFrom(m_icons.m_images[kColourIcon])) {
        const CPixel16 back16 = m_pOwner->m_view.GetBackground();
        CPixel8 back{};
        CColorSpace::PixelToSRGB8(&back16, &back, 1);
        // The background is stored with alpha 0, which would leave the coloured part of the icon
        // transparent.
        back.a = 255;
        CPixel8* p = icon.GetBuffer();
        for (size_t i = 0; i < icon.m_nTotalPixel; ++i) {
            // An exact match: near-black or partly transparent pixels keep their own colour.
            if (Packed(p[i]) == kOpaqueBlack)
                p[i] = back;
        }
        m_panel.SetItemIcon(kShowColour, &icon);
    }
    m_panel.EnableItem(kUndo, m_pOwner->m_History.CanUndo());
    m_panel.EnableItem(kRedo, m_pOwner->m_History.CanRedo());
    if (m_pOwner->HaveModified()) {
        m_pOwner->m_btnFinish.EnableButton(true);
        m_pOwner->m_btnFinish.Check(true);
    }
    m_panel.SetRedrawFlag();
}

void CMaskToolPage::ShowMode(int mode)
{
    if (m_pOwner)
        m_pOwner->SetShowMode(mode);
}

void CMaskToolPage::ChooseBackground()
{
    if (!m_pOwner)
        return;
    const CPixel16 colour = QuorinPickAColor(m_pOwner->m_view.GetBackground());
    // A cancelled picker answers with alpha 0 and nothing changes.
    if (colour.a == 0)
        return;
    // The picker's alpha only tells whether a colour was chosen, so it is dropped and the
    // background is kept with alpha 0.
    const CPixel16 back{colour.b, colour.g, colour.r, 0};
    m_pOwner->m_view.SetBackground(back);
    // Switches to the background mode, so the chosen colour is seen at once.
    ShowMode(CMaskPicture::kBackground);
    g_Data.WriteProfileInt("Mask", "BkColorR", back.r);
    g_Data.WriteProfileInt("Mask", "BkColorG", back.g);
    g_Data.WriteProfileInt("Mask", "BkColorB", back.b);
}

void CMaskToolPage::OnSubmitTask()
{
    if (!m_pOwner)
        return;
    CSubmitTaskDlg dialog;
    if (!dialog.Create("IDD_DLG_TASK", wxRect()))
        return;
    // Needed before DoModal, because OnInitDialog encodes this picture and fails without one.
    dialog.m_pPicture = &m_pOwner->m_Doc.m_SrcImage;
    dialog.DoModal();
}

bool CMaskToolPage::ProcessMessage(SpriteMesPtr mes)
{
    // Messages from other senders skip the whole block and reach only the base class.
    if (m_pOwner && mes->sender == &m_panel) {
        const unsigned id = unsigned(mes->wparam);
        bool handled = true;
        if (mes->code == SMES_PANEL_CLICK) {
            if (id == kShowSource) {
                ShowMode(m_nSavedMode);
            } else if (id > kShowSource && id <= kShowColour) {
                m_nSavedMode = m_pOwner->m_view.GetShowMode();
                ShowMode(int(id - kShowSource));
            } else if (CMaskTool* tool = ToolOfItem(id)) {
                // The current tool's item again turns it off (SelectTool).
                m_pOwner->SelectTool(tool);
            } else if (id == kSubmitTask) {
                OnSubmitTask();
            } else if (id == kUndo) {
                m_pOwner->m_History.Undo();
            } else if (id == kRedo) {
                m_pOwner->m_History.Redo();
            } else {
                handled = false;
            }
        } else if (mes->code == SMES_PANEL_PRESS && id == kShowSource) {
            // Pressing the item stores the current mode and shows the source; releasing it, with
            // lparam 0, brings the mode back. In mode 3, a press stores 3 and shows mode 0, and
            // the release returns to 3.
            if (mes->lparam != 0) {
                m_nSavedMode = m_pOwner->m_view.GetShowMode();
                ShowMode(CMaskPicture::kSource);
            } else {
                ShowMode(m_nSavedMode);
            }
        } else if (mes->code == SMES_PANEL_DBLCLICK && id == kShowColour) {
            ChooseBackground();
        } else {
            handled = false;
        }
        // A single refresh covers every handled action, so the ticks, the undo and redo items and
        // the finish button follow it together.
        if (handled)
            UpdateInterface();
    }
    return CSTabPage::ProcessMessage(mes);
}
