/*
 * Shows the tile dialog that asks what to do with a matting result, and reports the answer in
 * m_nChoice. OnInitDialog loads the icons, has CreatePanel draw and place the tiles, and then
 * fills the "more" menu. Tile clicks and menu commands meet in ProcessMessage, which passes them
 * to Choose, the one path that closes the dialog with a choice. The dialog's own OnOK is turned
 * into a cancel request, which needs a confirmed question. Saving runs through a callback and
 * records no choice.
 */
#include "AfterMattingDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SaveDlg.h"

namespace {
constexpr int kTileZ = 2;
constexpr int kMenuZ = 201;
constexpr int kLargeCaptionSize = 20;
constexpr int kSmallCaptionSize = 16;
constexpr unsigned char kTileStyle = 1;

// Icon cells of "aftermat.png".
enum : int { kIconChangeBack = 0, kIconMore = 1, kIconDelete = 2, kIconSeparate = 3, kIconDuplicate = 4,
             kIconPreset = 5 };

// letter is null for an entry without a shortcut letter; caption is a string-table key, not the
// text shown.
struct MENU_ITEM {
    const wchar_t* letter;
    int id;
    const char* caption;
    bool separatorBefore;
};
constexpr MENU_ITEM kMoreMenu[] = {
    {L"B", CAfterMattingDlg::kBlurBack, "matBlurBack", false},
    {L"F", CAfterMattingDlg::kFilter, "matFilter", false},
    {nullptr, CAfterMattingDlg::kTone, "matTone", false},
    {nullptr, CAfterMattingDlg::kDegrade, "matDegrad", false},
    {nullptr, CAfterMattingDlg::kFilm, "Film adjustion", true},
    {nullptr, CAfterMattingDlg::kColorAdjust, "menuColorAdjust", false},
    {nullptr, CAfterMattingDlg::kCurve, "menuExCurve", false},
    {nullptr, CAfterMattingDlg::kColorCurve, "menuColorCurve", false},
    {nullptr, CAfterMattingDlg::kColorMix, "menuColorMix", false},
};

bool Blank(CQuorinImage8* out, int width, int height)
{
    // A size below 1 fails here, so a panel too small for its tiles makes the dialog's
    // initialization fail.
    if (width < 1 || height < 1 || !out->Create(unsigned(width), unsigned(height)))
        return false;
    // The tile starts fully transparent, so just the icon and text blended in later are visible.
    std::fill_n(out->GetBuffer(), out->m_nTotalPixel, CPixel8{0, 0, 0, 0});
    return true;
}
} // namespace

CAfterMattingDlg::CAfterMattingDlg()
    : m_saveLayer([](CQuorinImage16* result, const wchar_t* name) {
          CSaveDlg save;
          save.m_szSrcPath = name;
          save.OnSavePNGLayer(result);
      }),
      m_ask([](const wchar_t* text) {
          return QuorinMessageBox(text ? text : L"", MSGBOX_ICON_QUESTION, MSGBOX_YESNO, false) == MSGBOX_ID_YES;
      })
{
}

bool CAfterMattingDlg::OffersLayerRow() const
{
    if (!m_pDoc)
        return false;
    // The shared pointer keeps the layer alive during the test. The row needs a floating layer
    // with an index above 0; without a document or a current layer it is left out.
    const wxSharedPtr<COVLayer> layer = m_pDoc->GetCurLayer();
    return layer && layer->m_bFloating && m_pDoc->m_nCurLayer > 0;
}

bool CAfterMattingDlg::OnInitDialog()
{
    // kIconPreset is the highest cell used, so requiring more than 5 images here lets the tile
    // functions index m_images without a check.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("aftermat.png").wc_str(), kIconCell) ||
        m_icons.m_images.size() <= size_t(kIconPreset))
        return false;
    // The placeholder control supplies the rectangle in which the tile panel is created.
    CMessageSprite* place = GetDlgItem(kTilePlaceholder);
    wxASSERT_MSG(place, "the tile placeholder 1121");
    if (!place || !m_tiles.Create(this, m_pTopWnd, kPanelID, place->m_rect, kTileZ))
        return false;
    m_tiles.m_bOpaque = false;
    // The panel joins m_children once its tiles exist; when they cannot be made it has to be freed
    // here.
    if (!CreatePanel()) {
        m_tiles.Free(true);
        return false;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_tiles);
    }
    // The option is bound to m_nOption before UpdateData(false) shows the initial 0; Choose reads
    // the user's setting back with UpdateData(true).
    AddUpdateDataPair(kOptionID, &m_nOption, DATA_UINT, 0, 0);
    m_nOption = 0;
    UpdateData(false);
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuID, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_menu.Free(false);
    for (const MENU_ITEM& item : kMoreMenu) {
        // A separator is an entry with id 0 and no caption.
        if (item.separatorBefore)
            m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
        m_menu.AddMenuItemI(item.letter, unsigned(item.id), g_App.m_StringTab.Str(item.caption), nullptr, nullptr,
                            nullptr, wxITEM_NORMAL);
    }
    return true;
}

bool CAfterMattingDlg::LargeTile(CQuorinImage8* out, int width, int height, int icon, const char* caption,
                                 const char* tip)
{
    if (!Blank(out, width, height))
        return false;
    // Icon and text form a block 85 high, centred vertically: a height of 125 gives o = 20, with
    // the title at 20 and the tip at 50. Callers pass the cell size less 2, so width + 2 is the
    // cell's width; a cell 300 wide leaves 210 for the title and 200 for the tip.
    const int o = (height - 85) / 2;
    CBasicImageResource::BlendImage(out, m_icons.m_images[size_t(icon)], 5, o, true, wxRect(), 256);
    CBasicImageResource& res = g_App.m_ImageResource;
    CQuorinImage8 title, text;
    if (!res.StringToBitmap(g_App.m_StringTab.Str(caption), &title, nullptr, kLargeCaptionSize,
                            std::max(1, width + 2 - 90), nullptr, true) ||
        !res.MultiLineStringToBitmap(&text, g_App.m_StringTab.Str(tip), std::max(1, width + 2 - 100)))
        return false;
    CBasicImageResource::BlendText(out, &title, 90, o, g_App.m_Skin.GetColor(0), wxRect());
    CBasicImageResource::BlendText(out, &text, 90, o + 30, g_App.m_Skin.GetColor(1), wxRect());
    return true;
}

bool CAfterMattingDlg::SmallTile(CQuorinImage8* out, int width, int height, int icon, const char* caption)
{
    if (!Blank(out, width, height))
        return false;
    // The icon and the caption 85 below it form a block 115 high, centred in the cell. For a cell
    // of 150 by 135 the icon goes to x = 35, y = 10 and the caption to y = 95.
    const int top = (height + 2 - 115) / 2;
    CBasicImageResource::BlendImage(out, m_icons.m_images[size_t(icon)], (width + 2 - 80) / 2, top, true, wxRect(),
                                    256);
    CQuorinImage8 title;
    if (!g_App.m_ImageResource.StringToBitmap(g_App.m_StringTab.Str(caption), &title, nullptr, kSmallCaptionSize,
                                              width, nullptr, true))
        return false;
    CBasicImageResource::BlendText(out, &title, (width - int(title.m_nWidth)) / 2, top + 85,
                                   g_App.m_Skin.GetColor(0), wxRect());
    return true;
}

bool CAfterMattingDlg::CreatePanel()
{
    int w = m_tiles.m_rect.width, h = m_tiles.m_rect.height;
    // The cell size is taken from the full three-row height before the panel shrinks, so tiles are
    // equally high with or without the layer row. A panel of 450 by 405 gives u = 150 and e = 135.
    const int u = w / 3, e = h / 3;
    const bool layerRow = OffersLayerRow();
    if (!layerRow) {
        // One row less: everything below the tiles moves up.
        m_tiles.MoveSprite(m_tiles.m_rect.x, m_tiles.m_rect.y, w, h - e);
        for (unsigned id : {unsigned(kOptionID), unsigned(kSaveID), unsigned(kIDCancel)}) {
            if (CMessageSprite* control = GetDlgItem(id))
                control->MoveSprite(control->m_rect.x, control->m_rect.y - e, control->m_rect.width,
                                    control->m_rect.height);
        }
        if (CMessageSprite* place = GetDlgItem(kTilePlaceholder))
            place->MoveSprite(place->m_rect.x, place->m_rect.y, place->m_rect.width, place->m_rect.height - e);
        MoveSprite(m_rect.x, m_rect.y, m_rect.width, m_rect.height - e);
        h -= e;
    }
    // The layer row holds two tiles, each one and a half columns wide: 225 when u is 150.
    const int half = u * 3 / 2;
    CQuorinImage8 change, preset, more, remove, separate, duplicate;
    const auto tip = [](const char* key) { return g_App.m_StringTab.Str(key); };
    // The chain stops at the first picture or tile that fails, and OnInitDialog then gives up.
    // Pictures are 2 smaller than their cells in both directions.
    if (!LargeTile(&change, 2 * u - 2, e - 2, kIconChangeBack, "matChangeBack", "matChangeBackTip") ||
        !m_tiles.AddMetroItem(kChangeBack, wxRect(0, 0, 2 * u, e), kTileStyle, &change, nullptr) ||
        !LargeTile(&preset, 2 * u - 2, e - 2, kIconPreset, "PresetBack", "PresetBackTip") ||
        !m_tiles.AddMetroItem(kGraphicBack, wxRect(0, e, 2 * u, e), kTileStyle, &preset, nullptr) ||
        !SmallTile(&more, u - 2, e - 2, kIconMore, "popupfore") ||
        !m_tiles.AddMetroItem(kMoreTile, wxRect(2 * u, 0, u, e), kTileStyle, &more, tip("popupTip")))
        return false;
    if (layerRow &&
        (!SmallTile(&remove, u - 2, e - 2, kIconDelete, "matDelete") ||
         !m_tiles.AddMetroItem(kDeleteOutside, wxRect(0, 2 * e, half, e), kTileStyle, &remove, tip("matDeleteTip")) ||
         !SmallTile(&separate, u - 2, e - 2, kIconSeparate, "matSeperate") ||
         !m_tiles.AddMetroItem(kSeparate, wxRect(half, 2 * e, half, e), kTileStyle, &separate, tip("matSepTip"))))
        return false;
    // This tile sits in the right column of the second row, so it is offered with or without the
    // layer row.
    return SmallTile(&duplicate, u - 2, e - 2, kIconDuplicate, "matduplicate") &&
           m_tiles.AddMetroItem(kDuplicate, wxRect(2 * u, e, u, e), kTileStyle, &duplicate, tip("matDupTip"));
}

void CAfterMattingDlg::Choose(int choice)
{
    // The choice and the option are stored before the dialog closes. The base OnOK is named
    // explicitly, because this class's own OnOK would ask to cancel instead.
    m_nChoice = choice;
    UpdateData(true);
    CDialogSprite::OnOK();
}

void CAfterMattingDlg::PopupMore()
{
    const PanelItemPtr tile = m_tiles.GetItem(kMoreTile);
    if (!tile || !m_pTopWnd)
        return;
    // The menu opens at the tile's top right corner. Passing this dialog makes it the receiver of
    // the menu commands that ProcessMessage turns into choices.
    const wxPoint corner = m_tiles.ClientToTop(wxPoint(tile->rect.x + tile->rect.width, tile->rect.y));
    m_pTopWnd->PopupMenu(&m_menu, corner, false, true, this);
}

bool CAfterMattingDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND) {
        Choose(int(mes->wparam));
    } else if (mes->code == SMES_PANEL_CLICK && mes->wparam == kMoreTile) {
        PopupMore();
    } else if (mes->code == SMES_PANEL_CLICK) {
        Choose(int(mes->wparam));
        return true;
    } else if (mes->code == SMES_BUTTON && mes->wparam == kSaveID) {
        // The layer is held until the callback returns, because the name passed to it belongs to
        // the layer; without a layer the name is null. Without a result nothing is saved.
        const wxSharedPtr<COVLayer> layer = m_pDoc ? m_pDoc->GetCurLayer() : wxSharedPtr<COVLayer>();
        if (m_saveLayer && m_pResult)
            m_saveLayer(m_pResult, layer ? layer->m_szName : nullptr);
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CAfterMattingDlg::OnOK()
{
    // An OK that does not come from a tile or menu entry carries no choice, so it is handled as a
    // cancel, and false is returned whatever the user answers.
    OnCancel();
    return false;
}

void CAfterMattingDlg::OnCancel()
{
    // Unless the question is answered with yes, the dialog stays open; this also holds when m_ask
    // is empty.
    if (m_ask && m_ask(g_App.m_StringTab.Str("cancelmatwar")))
        CDialogSprite::OnCancel();
}
