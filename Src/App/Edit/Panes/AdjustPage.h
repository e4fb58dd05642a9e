#pragma once
#include <array>

#include "PanelSprite.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "STabPage.h"

class CSEditPage;

// The edit page's left column: a menu button over the command groups
// (masking, transform, exposure, colour, enhancement). A group pops up its
// command menu beside it, the menu button the whole edit menu; the same
// edit menu is the page's entry in the native menu bar, whose enabled
// states it answers. Every chosen command goes to the edit page as message
// 11. A plug-in page offers exposure, colour and enhancement only and no
// menu bar entry.
class CSAdjustPage : public CSTabPage {
public:
    static constexpr unsigned kPanelId = 1;
    // Panel items; the group items' ids are their menu types.
    static constexpr unsigned kMenuItem = 1001;
    static constexpr int kWidth = 180;
    // The panel leaves this much of the column free at the bottom.
    static constexpr int kBottomMargin = 30;
    static constexpr int kGroupCell = 80;

    // The menus this page fills, each a sprite of its own: the bar's
    // sub-menus by type and their sub-menus, then the group pop-up's.
    enum MENU_INDEX : size_t {
        kFileMenu, kEditMenu, kProgramMenu, kMaskingMenu, kTransformMenu, kExposureMenu, kColorMenu,
        kEnhancementMenu, kSelectionMenu, kBarSharpen, kBarBlur, kBarStyle, kBarModify, kGroupSharpen,
        kGroupBlur, kGroupStyle, kMenuCount
    };

    explicit CSAdjustPage(const wchar_t* name);

    // The owning page; set before creation.
    void SetEditPage(CSEditPage* page) { m_pEditPage = page; }
    bool OnCreate() override;
    // Adds the items of the page's kind; false when a picture does not load
    // or an item cannot be added.
    bool CreatePanel();
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnUpdateMenu(wxUpdateUIEvent& event) override;
    // Rebuilds the edit menu and makes it the menu bar's entry (none on a
    // plug-in page).
    void AfterChangeToCurPage() override;
    // Fills the edit menu from the menu table with the page's document and
    // history.
    void PrepareEditMenu();
    void PrepareAndPopEditMenu();

    CPanelSprite m_panel;
    CQuorinImage8 m_background;
    CQuorinImageList m_groupIcons;
    CQuorinImage8 m_menuIcon;
    CSMenu m_groupMenu;
    std::array<CSMenu, kMenuCount> m_menus;
    CSMenu m_editMenu;

private:
    bool IsPluginPage() const;
    // Where a menu opens beside a panel item: its right edge and top, in
    // the window's coordinates.
    wxPoint BesideItem(unsigned id) const;

    CSEditPage* m_pEditPage = nullptr;
};
