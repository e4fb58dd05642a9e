/*
 * Fills the edit page's left column with a panel of command groups and builds the menus that open
 * from it. A click on the panel arrives in ProcessMessage, which drops the current tool and then
 * fills and pops up either one group's menu or the whole edit menu. PrepareEditMenu builds the
 * edit menu from the row tables, for the menu button as well as for the native menu bar, whose
 * enabled states OnUpdateMenu answers. The menus are created once in OnCreate and refilled later.
 * The owning page must be set before that, because it decides which items the panel gets.
 */
#include "AdjustPage.h"

#include <algorithm>
#include <iterator>

#include "BasicImageResource.h"
#include "EditMenuTable.h"
#include "EditPage.h"
#include "MessageCodes.h"
#include "OVLayer.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {

constexpr int kPanelZ = 2;
constexpr unsigned kMenuSpriteId = 100;
constexpr unsigned kFirstSubMenuId = 101;
constexpr int kMenuZ = 201;
// Sub-menus get the next z up from the menus they open from.
constexpr int kSubMenuZ = 202;
// The background's nine-grid corners.
constexpr int kCornerX = 80;
constexpr int kCornerY = 68;
constexpr unsigned char kCheckItem = 2;
constexpr unsigned char kGroupItem = 1;
constexpr int kItemX = 25;
constexpr int kItemWidth = 125;
constexpr int kMenuItemHeight = 40;
constexpr int kGroupHeight = 100;
// Where exposure starts on a normal page, below masking and transform.
constexpr int kNormalGroupsTop = 240;

// A command group: its menu type (the item id), caption, tip and icon
// cell; masking and transform only on a normal page.
struct GROUP_ITEM {
    unsigned id;
    const char* caption;
    const char* tip;
    // Index into m_groupIcons. The picture's order is not the table's: masking is the first row
    // but uses cell 4.
    size_t cell;
    // Counted from the panel's top for the normal-only groups, and from the first common group for
    // the others.
    int y;
    bool normalOnly;
};
// On a normal page the menu button fills 0 to 40, masking 40 to 140 and transform 140 to 240,
// which is where kNormalGroupsTop lets exposure begin. A changed height or a new row has to keep
// these in step.
constexpr GROUP_ITEM kGroups[] = {
    {MENU_MASKING, "masking", "maskingTip", 4, 40, true},
    {MENU_TRANSFORM, "transform", "transform_tip", 0, 140, true},
    {MENU_EXPOSURE, "exposure", "exposure_tip", 1, 0, false},
    {MENU_COLOR, "color", "color_tip", 2, 100, false},
    {MENU_ENHANCEMENT, "enhancement", "enhancement_tip", 3, 200, false},
};

// The edit menu's rows: each opens the menu of its type (the row's id is
// the type) from the page's menu of that index, filled first.
struct EDIT_MENU_ROW {
    int type;
    const char* caption;
    size_t menu;
};
// The rows are split into two tables because a separator and the wizard's row stand between them
// in the menu.
constexpr EDIT_MENU_ROW kProgramRows[] = {
    {MENU_FILE, "menuFile", CSAdjustPage::kFileMenu},
    {MENU_EDIT, "menuEdit", CSAdjustPage::kEditMenu},
    {MENU_PROGRAM, "albumsysmenu", CSAdjustPage::kProgramMenu},
};
constexpr EDIT_MENU_ROW kCommandRows[] = {
    {MENU_MASKING, "masking", CSAdjustPage::kMaskingMenu},
    {MENU_TRANSFORM, "menuTransform", CSAdjustPage::kTransformMenu},
    {MENU_EXPOSURE, "menuExposure", CSAdjustPage::kExposureMenu},
    {MENU_COLOR, "menuColor", CSAdjustPage::kColorMenu},
    {MENU_ENHANCEMENT, "menuEnhancement", CSAdjustPage::kEnhancementMenu},
    {MENU_SELECTION, "menuSelection", CSAdjustPage::kSelectionMenu},
};
constexpr unsigned kPhotoProperty = 18002;
constexpr int kPhotoPropertyIcon = 23;
constexpr unsigned kClosePage = 21001;
// The editing wizard's row heads the commands, with its menu icon.
constexpr unsigned kWizard = 18001;
constexpr size_t kWizardIcon = 22;

// Bar commands whose enabled state follows the document or the history.
constexpr unsigned kOneLayerCommands[] = {10007, 10008, 10011};
constexpr unsigned kUndo = 22001;
constexpr unsigned kRedo = 22002;
constexpr unsigned kApplyOnOthers = 22003;
constexpr unsigned kPaste = 22005;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

} // namespace

CSAdjustPage::CSAdjustPage(const wchar_t* name) : CSTabPage(name) {}

// Also false while no page is set, so the panel then gets the items of a normal page.
bool CSAdjustPage::IsPluginPage() const { return m_pEditPage && m_pEditPage->m_bPlugin; }

bool CSAdjustPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    // Emptied first, so that creating the page again does not load over an old picture.
    m_background.Free();
    if (!m_background.LoadFile(CBasicImageResource::GetSkinPath("film.png")) || !m_background.GetBuffer())
        return false;
    if (!m_panel.Create(this, nullptr, kPanelId, wxRect(0, 0, m_rect.width, m_rect.height), kPanelZ))
        return false;
    // The page paints the background itself, and it has to show through between the items.
    m_panel.m_bOpaque = false;
    // Each group's caption under its picture.
    m_panel.m_nLayout = CPanelSprite::kLayoutStacked;
    if (!CreatePanel())
        return false;
    m_children.push_back(&m_panel);
    // The menus belong to the top window and have no parent sprite, so they are not tied to this
    // narrow column.
    if (!m_groupMenu.Create(nullptr, m_pTopWnd, kMenuSpriteId, wxRect(0, 0, 100, 100), kMenuZ)
        || !m_editMenu.Create(nullptr, m_pTopWnd, kMenuSpriteId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    // Ids run on in the order of MENU_INDEX, from 101 to 116 for the sixteen menus; kBarSharpen,
    // index 9, gets 110.
    unsigned id = kFirstSubMenuId;
    for (CSMenu& menu : m_menus)
        if (!menu.Create(nullptr, m_pTopWnd, id++, wxRect(0, 0, 100, 100), kSubMenuZ))
            return false;
    return true;
}

bool CSAdjustPage::CreatePanel()
{
    m_groupIcons.Free();
    if (!m_groupIcons.Create(CBasicImageResource::GetSkinPath("adjust.png").wc_str(), kGroupCell))
        return false;
    const bool plugin = IsPluginPage();
    if (!plugin) {
        m_menuIcon.Free();
        if (!m_menuIcon.LoadFile(CBasicImageResource::GetSkinPath("menu.png")) || !m_menuIcon.GetBuffer()
            || !m_panel.AddItem(kMenuItem, wxRect(kItemX, 0, kItemWidth, kMenuItemHeight), kCheckItem,
                                Text("menu"), nullptr, &m_menuIcon))
            return false;
        m_panel.CheckItem(kMenuItem, true);
    }
    // Exposure, colour and enhancement land at 240, 340 and 440 on a normal page. A plug-in page
    // has no menu button, masking or transform above them, so they move up to 0, 100 and 200.
    const int top = plugin ? 0 : kNormalGroupsTop;
    for (const GROUP_ITEM& group : kGroups) {
        if (group.normalOnly && plugin)
            continue;
        // A picture with fewer cells than the table asks for makes the creation fail instead of
        // reading past the end of the list.
        if (group.cell >= m_groupIcons.m_images.size())
            return false;
        const int y = group.normalOnly ? group.y : top + group.y;
        if (!m_panel.AddItem(group.id, wxRect(kItemX, y, kItemWidth, kGroupHeight), kGroupItem, Text(group.caption),
                             Text(group.tip), m_groupIcons.m_images[group.cell]))
            return false;
    }
    return true;
}

void CSAdjustPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    // The height is kept at 1 or more: a column 20 high would otherwise give the panel 20 - 30 =
    // -10.
    m_panel.MoveSprite(0, 0, w, std::max(h - kBottomMargin, 1));
}

bool CSAdjustPage::RenderBaseLayer(unsigned)
{
    // Paints only when a full redraw is due; false tells that the canvas was left as it was.
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    if (!CBasicImageResource::ExpandImage(&m_canvas, &m_background, kCornerX, kCornerY))
        return false;
    UpdateRectangle(wxRect(), true);
    return true;
}

// GetRight() is the last column inside the item, so one more is the first beside it: an item at x
// 25 with width 125 ends at 149 and its menu opens at 150. An id the panel does not have gives (0,
// 0).
wxPoint CSAdjustPage::BesideItem(unsigned id) const
{
    const PanelItemPtr item = m_panel.GetItem(id);
    return item ? m_panel.ClientToTop(wxPoint(item->rect.GetRight() + 1, item->rect.y)) : wxPoint();
}

bool CSAdjustPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_panel && m_pEditPage) {
        const unsigned id = unsigned(mes->wparam);
        // A command group replaces whatever the tool was doing.
        m_pEditPage->m_toolPage.SelectTool(nullptr);
        if (id == kMenuItem) {
            PrepareAndPopEditMenu();
        } else {
            // The group menu has its own sub-menus, because the edit menu in the native menu bar
            // may still refer to the kBar ones while this one is refilled.
            CSMenu* subs[] = {&m_menus[kGroupSharpen], &m_menus[kGroupBlur], &m_menus[kGroupStyle]};
            // The item's id doubles as the menu type, so it is passed on unchanged.
            PrepareMenu(&m_groupMenu, int(id), subs, &m_pEditPage->m_doc);
            if (m_panel.GetItem(id) && m_pTopWnd)
                m_pTopWnd->PopupMenu(&m_groupMenu, BesideItem(id), true, true, m_pEditPage);
            m_panel.OnLossMouseCapture();
        }
    }
    // The base class gets the message in any case, even a click already handled here.
    return CSTabPage::ProcessMessage(mes);
}

void CSAdjustPage::PrepareEditMenu()
{
    // Emptied before the page is tested, so without a page the menu is left empty rather than with
    // old rows.
    m_editMenu.Free(false);
    if (!m_pEditPage)
        return;
    const COVDoc* doc = &m_pEditPage->m_doc;
    // A snapshot taken at filling time. It goes stale with the next edit or copy, which is why the
    // menu is rebuilt before each opening.
    const EDIT_MENU_STATE state{&m_pEditPage->m_history, m_pEditPage->m_ops.CanPaste()};
    CSMenu* enhancementSubs[] = {&m_menus[kBarSharpen], &m_menus[kBarBlur], &m_menus[kBarStyle]};
    CSMenu* selectionSubs[] = {&m_menus[kBarModify]};
    const auto add = [&](const EDIT_MENU_ROW& row) {
        CSMenu* sub = &m_menus[row.menu];
        // Only enhancement and selection have menus below their own; the other types pass null.
        CSMenu** subs = row.type == MENU_ENHANCEMENT ? enhancementSubs
                        : row.type == MENU_SELECTION ? selectionSubs
                                                     : nullptr;
        PrepareMenu(sub, row.type, subs, doc, state);
        // The row keeps a pointer to the sub-menu. m_menus is a fixed array and never moves its
        // elements, so the pointer stays valid as long as this page lives.
        m_editMenu.AddMenuItemI(nullptr, unsigned(row.type), Text(row.caption), nullptr, nullptr, sub,
                                wxITEM_NORMAL);
    };
    for (const EDIT_MENU_ROW& row : kProgramRows)
        add(row);
    m_editMenu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    const auto& icons = g_MenuImage.m_images;
    // With too short an icon list the wizard's row simply goes without a picture.
    const CQuorinImage8* wizardIcon = kWizardIcon < icons.size() ? icons[kWizardIcon] : nullptr;
    m_editMenu.AddMenuItemI(nullptr, kWizard, Text("menuWizard"), wizardIcon, nullptr, nullptr, wxITEM_NORMAL);
    for (const EDIT_MENU_ROW& row : kCommandRows)
        add(row);
    m_editMenu.AddMenuItemI(nullptr, kPhotoProperty, Text("Photo Property"), MenuIcon(kPhotoPropertyIcon), nullptr,
                            nullptr, wxITEM_NORMAL);
    m_editMenu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    m_editMenu.AddMenuItemI(L"C", kClosePage, Text("menuClose"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
}

void CSAdjustPage::PrepareAndPopEditMenu()
{
    PrepareEditMenu();
    if (m_pTopWnd && m_pEditPage)
        m_pTopWnd->PopupMenu(&m_editMenu, BesideItem(kMenuItem), true, true, m_pEditPage);
}

void CSAdjustPage::AfterChangeToCurPage()
{
    PrepareEditMenu();
    if (!m_pTopWnd)
        return;
    // Cleared for a plug-in page too, so that the entry of the page shown before does not stay in
    // the bar.
    m_pTopWnd->ClearMenuBar();
    if (!IsPluginPage() && m_pEditPage)
        m_pTopWnd->AppendToMenuBar(&m_editMenu, Text("menuPhoto"), m_pEditPage);
}

bool CSAdjustPage::OnUpdateMenu(wxUpdateUIEvent& event)
{
    if (!m_pEditPage)
        return CSTabPage::OnUpdateMenu(event);
    const unsigned id = unsigned(event.GetId());
    const COVHistory& history = m_pEditPage->m_history;
    // Each branch below either sets this or leaves through the base class, so it is never read
    // unset. With three steps and the current one at 2, undo is on (2 > 0) and redo off (2 < 2
    // fails); after one undo, at step 1, both are on. The one-layer commands need exactly one
    // layer, so an empty document turns them off as well.
    bool enable;
    if (std::find(std::begin(kOneLayerCommands), std::end(kOneLayerCommands), id) != std::end(kOneLayerCommands))
        enable = m_pEditPage->m_doc.m_rgpLayers.size() == 1;
    else if (id == kUndo)
        enable = history.GetCurStep() > 0;
    else if (id == kRedo)
        enable = history.GetCurStep() < history.GetStepCount() - 1;
    else if (id == kApplyOnOthers)
        enable = history.HasAutomatableStep();
    else if (id == kPaste)
        enable = m_pEditPage->m_ops.CanPaste();
    else
        return CSTabPage::OnUpdateMenu(event);
    event.Enable(enable);
    return true;
}
