/*
 * Builds three stacked, clickable tiles inside a placeholder control and turns a click on one into
 * the dialog's result. OnInitDialog creates the panel in the placeholder's rectangle, CreatePanel
 * composes each tile's bitmap from two texts and an icon, and the panel joins the child list only
 * once that has succeeded. Tile ids run from 1 while choices run from 0, so ProcessMessage
 * subtracts one before it calls OnOK.
 */
#include "MatWizardDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "QuorinImageList.h"

namespace {
constexpr int kCaptionSize = 24;
constexpr int kZ = 2;

struct TILE {
    const char* caption;
    const char* text;
};
constexpr TILE kTiles[CMatWizardDlg::kChoices] = {
    {"dlgMWStroke", "dlgMWStrokeTip"},
    {"dlgMWInOut", "dlgMWInOutTip"},
    {"dlgChroma", "dlgChromaTip"},
};
} // namespace

void CMatWizardDlg::TileRects(int w, int h, wxRect (&tiles)[kChoices])
{
    // With h = 300, d is 100 and t is 200: the tiles cover rows 0-99, 101-199 and 201-299, and
    // rows 100 and 200 stay free.
    const int d = h / 3, t = 2 * h / 3;
    tiles[0] = wxRect(0, 0, w, d);
    tiles[1] = wxRect(0, d + 1, w, t - d - 1);
    tiles[2] = wxRect(0, t + 1, w, h - t - 1);
}

bool CMatWizardDlg::OnInitDialog()
{
    CMessageSprite* area = GetDlgItem(kAreaID);
    wxASSERT_MSG(area, "control 1215");
    if (!area || !m_tiles.Create(this, m_pTopWnd, kPanelID, area->m_rect, kZ))
        return false;
    m_tiles.m_bOpaque = false;
    if (!CreatePanel()) {
        m_tiles.Free(true);
        return false;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_tiles);
    }
    return CDialogSprite::OnInitDialog();
}

bool CMatWizardDlg::CreatePanel()
{
    const int w = m_tiles.m_rect.width, h = m_tiles.m_rect.height;
    const int d = h / 3;
    CQuorinImageList icons;
    // The text wraps at w - 154 and the icon's top is d - 84, so a smaller panel would give zero
    // or negative measures.
    if (w <= 154 || d <= 84 ||
        !icons.Create(CBasicImageResource::GetSkinPath("matwizard.png").wc_str(), kIconCell) ||
        icons.m_images.size() < size_t(kChoices))
        return false;
    wxRect rects[kChoices];
    TileRects(w, h, rects);
    CBasicImageResource& res = g_App.m_ImageResource;
    for (int i = 0; i < kChoices; ++i) {
        CQuorinImage8 tile, caption, text;
        if (!tile.Create(unsigned(w - 4), unsigned(d - 4)))
            return false;
        std::fill(tile.GetBuffer(), tile.GetBuffer() + tile.m_nTotalPixel, CPixel8{0, 0, 0, 0});
        if (!res.StringToBitmap(g_App.m_StringTab.Str(kTiles[i].caption), &caption, nullptr, kCaptionSize, 0,
                                nullptr, true) ||
            !res.MultiLineStringToBitmap(&text, g_App.m_StringTab.Str(kTiles[i].text), w - 154))
            return false;
        CBasicImageResource::BlendText(&tile, &caption, 15, 5, g_App.m_Skin.GetColor(0), wxRect());
        CBasicImageResource::BlendText(&tile, &text, 15, 32, g_App.m_Skin.GetColor(1), wxRect());
        CBasicImageResource::BlendImage(&tile, icons.m_images[size_t(i)], w - 114, d - 84, true, wxRect(), 256);
        if (!m_tiles.AddMetroItem(unsigned(i + 1), rects[i], 1, &tile, nullptr))
            return false;
    }
    return true;
}

bool CMatWizardDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_tiles && mes->wparam >= 1 &&
        mes->wparam <= unsigned(kChoices)) {
        // Stored before OnOK, so that GetChoice is right once the dialog ends.
        m_nChoice = int(mes->wparam) - 1;
        OnOK();
    }
    return CDialogSprite::ProcessMessage(mes);
}
