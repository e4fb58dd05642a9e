/*
 * Composes the wizard's pictures once, when the dialog opens, and afterwards only shows and hides
 * them. OnInitDialog loads the icons, creates the panel over the area control and has PreparePanel
 * turn the board's layout into panel items. Clicks come back through ProcessMessage, which either
 * opens a group with ShowHideItem or ends the dialog with Return. The icons have to be loaded
 * before the panel is prepared, because the choice pictures are drawn from them.
 */
#include "WizardDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "GlobalData.h"
#include "MessageCodes.h"
#include "PutTextOnButton.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {

constexpr int kPanelZ = 2;
// The tile picture's texts: a title band and the lines below it.
constexpr int kTitleSize = 15;
constexpr int kLineSize = 14;
constexpr int kTitleBand = 32;
constexpr int kLineBand = 20;
constexpr int kTitleIndent = 10;
constexpr int kLineIndent = 14;
// Where the sample pictures lie.
constexpr int kPictureTop = 4;
constexpr int kPictureLeft = 4;
constexpr int kRightPictureX = 115;
constexpr int kSmallPictureTop = 8;
constexpr int kSmallTitleGap = 10;
// Skin colours of the titles and of the lines.
constexpr int kTitleColour = 4;
constexpr int kLineColour = 1;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// Zeroes all four channels of every pixel, so that the sample, icon and texts are blended onto an
// empty ground.
void Clear(CQuorinImage8* image) { std::fill_n(image->GetBuffer(), image->m_nTotalPixel, CPixel8{0, 0, 0, 0}); }

} // namespace

bool CWizardDlg::OnInitDialog()
{
    m_icons.Free();
    // Too few icons end the dialog's start here, before a panel exists; PreparePanel still tests
    // each choice's cell against the list.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("wizard.png").wc_str(), kIconCell)
        || m_icons.m_images.size() < kIconCount)
        return false;
    CMessageSprite* area = GetDlgItem(kAreaId);
    if (!area || !m_tiles.Create(this, m_pTopWnd, kPanelId, area->m_rect, kPanelZ))
        return false;
    m_tiles.m_bOpaque = false;
    // The panel is freed here while it is not yet in m_children, so a failed start leaves no entry
    // for it in that list.
    if (!PreparePanel()) {
        m_tiles.Free(true);
        return false;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_tiles);
    }
    // A missing setting counts as on, and any stored value other than 0 becomes 1.
    // UpdateData(false) then carries the value to the check box; ProcessMessage uses
    // UpdateData(true) for the way back.
    m_nAutoStart = g_Data.GetProfileInt("Editor", "AutoWizard", 1) != 0 ? 1 : 0;
    AddUpdateDataPair(kAutoStartId, &m_nAutoStart, DATA_INT, 0, 0);
    UpdateData(false);
    return CDialogSprite::OnInitDialog();
}

// Places the sample first and derives the title's rectangle from it; the lines then hang from the
// title. For kLeft with a sample 100 wide, the title starts at 4 + 100 + 10 = 114 and takes the
// rest of the width.
bool CWizardDlg::ComposeTile(const CWizardBoard::TILE& tile, wxSize size, CQuorinImage8* picture) const
{
    CQuorinImage8 sample;
    if (!picture->Create(unsigned(size.x), unsigned(size.y))
        || !sample.LoadFile(CBasicImageResource::GetSkinPath(tile.picture)) || !sample.GetBuffer())
        return false;
    Clear(picture);
    const int w = int(sample.m_nWidth), h = int(sample.m_nHeight);
    using AT = CWizardBoard::PICTURE_AT;
    wxPoint at;
    wxRect title;
    switch (tile.at) {
    case AT::kTop:
        at = wxPoint((size.x - w) / 2, kPictureTop);
        title = wxRect(kTitleIndent, at.y + h, size.x - kTitleIndent, kTitleBand);
        break;
    case AT::kLeft:
        at = wxPoint(kPictureLeft, (size.y - h) / 2);
        title = wxRect(at.x + w + kTitleIndent, at.y, size.x - (at.x + w + kTitleIndent), kTitleBand);
        break;
    case AT::kRight:
        at = wxPoint(kRightPictureX, kPictureTop);
        title = wxRect(kTitleIndent, kPictureTop, kRightPictureX - kTitleIndent, kTitleBand);
        break;
    case AT::kSmall:
        at = wxPoint((size.x - w) / 2, kSmallPictureTop);
        title = wxRect(0, at.y + h + kSmallTitleGap, size.x, size.y - (at.y + h + kSmallTitleGap));
        break;
    }
    CBasicImageResource::BlendImage(picture, &sample, at.x, at.y, true, wxRect(), 256);
    const bool small = tile.at == AT::kSmall;
    if (!toolPutTextOnButton(picture, Text(tile.title), kTitleSize, title, g_App.m_Skin.GetColor(kTitleColour),
                             small ? 1 : 0, 1))
        return false;
    // The lines start 14 - 10 = 4 pixels right of the title and are 4 narrower, so both end at the
    // same right edge. With a lineStep of 20, the third line lies 32 + 2 * 20 = 72 pixels below
    // the title's top.
    const int indent = kLineIndent - kTitleIndent;
    for (int i = 0; i < 4 && tile.lines[i]; ++i) {
        const wxRect line(title.x + indent, title.y + kTitleBand + i * tile.lineStep, title.width - indent, kLineBand);
        if (!toolPutTextOnButton(picture, Text(tile.lines[i]), kLineSize, line, g_App.m_Skin.GetColor(kLineColour),
                                 0, 1))
            return false;
    }
    return true;
}

bool CWizardDlg::ComposeChoice(const CWizardBoard::CHOICE& choice, wxSize size, CQuorinImage8* picture) const
{
    // The cell is not tested here: PreparePanel has checked it against the list before calling.
    const CQuorinImage8* icon = m_icons.m_images[size_t(choice.iconCell)];
    CQuorinImage8 text;
    if (!picture->Create(unsigned(size.x), unsigned(size.y))
        || !g_App.m_ImageResource.MultiLineStringToBitmap(&text, Text(choice.tip), std::max(size.x - 8, 1)))
        return false;
    Clear(picture);
    const int iconSize = int(icon->m_nHeight);
    // Icon, a gap of 6 and the text are centred as one block. In a picture 120 high, a 50 pixel
    // icon and 30 pixels of text make 86, so the icon starts at 17 and the text at 73. A block
    // taller than the picture starts at 0 and loses its lower end instead of its icon.
    const int block = iconSize + 6 + int(text.m_nHeight);
    const int top = std::max((size.y - block) / 2, 0);
    CBasicImageResource::BlendImage(picture, icon, (size.x - int(icon->m_nWidth)) / 2, top, true, wxRect(), 256);
    CBasicImageResource::BlendText(picture, &text, (size.x - int(text.m_nWidth)) / 2, top + iconSize + 6,
                                   g_App.m_Skin.GetColor(kLineColour), wxRect());
    return true;
}

// Stops at the first item that fails and leaves those already added in the panel; OnInitDialog
// frees them all.
bool CWizardDlg::PreparePanel()
{
    // The board's frame picture must be there although the tiles draw their own.
    CQuorinImage8 frame;
    if (!frame.LoadFile(CBasicImageResource::GetResourcePath("mpanel.png")) || !frame.GetBuffer())
        return false;
    m_rgGroup = CWizardBoard::GroupList();
    const std::vector<CWizardBoard::TILE>& tiles = CWizardBoard::Tiles();
    CQuorinImage8 picture;
    for (const CWizardBoard::ITEM& item : CWizardBoard::Layout(m_tiles.m_rect.GetSize())) {
        const wxSize size(item.rect.width - 2, item.rect.height - 2);
        if (size.x < 1 || size.y < 1)
            return false;
        const char* tip = nullptr;
        if (item.choice) {
            const CWizardBoard::CHOICE* choice = CWizardBoard::FindChoice(item.id);
            if (!choice || size_t(choice->iconCell) >= m_icons.m_images.size()
                || !ComposeChoice(*choice, size, &picture))
                return false;
            tip = choice->tip;
        } else {
            // A layout item carries only id, place and kind, so the tile's texts and picture are
            // looked up by id.
            const auto tile = std::find_if(tiles.begin(), tiles.end(),
                                           [&](const CWizardBoard::TILE& t) { return t.id == item.id; });
            if (tile == tiles.end() || !ComposeTile(*tile, size, &picture))
                return false;
            tip = tile->tip;
        }
        if (!m_tiles.AddMetroItem(item.id, item.rect, 1, &picture, tip ? Text(tip) : nullptr))
            return false;
    }
    // All choices have just been added beside their tiles; opening group 0 hides them.
    ShowHideItem(0);
    return true;
}

void CWizardDlg::ShowHideItem(int group)
{
    // A group's tile has the id group * 10, the reverse of the id / 10 in ProcessMessage: tile 30
    // opens group 3, and group 3 fades over tile 30. Without a group, window or tile only the fade
    // is skipped.
    if (group > 0 && m_pTopWnd)
        if (const PanelItemPtr tile = m_tiles.GetItem(unsigned(group * 10)))
            m_pTopWnd->AddFadeEffect(m_tiles.ClientToTop(tile->rect), nullptr);
    // Tiles without choices are not in this list, so their visibility is never changed here.
    for (unsigned id : m_rgGroup)
        m_tiles.ShowItem(id, CWizardBoard::IsShown(id, group));
    m_tiles.SetRedrawFlag();
}

void CWizardDlg::Return(int choice)
{
    // Both values are set before OnOK, which ends the dialog with them.
    m_nChoice = choice;
    m_bFadeOutOnClose = false;
    OnOK();
}

bool CWizardDlg::ProcessMessage(SpriteMesPtr mes)
{
    // The sender is compared so that only clicks of this panel are taken. After either branch the
    // message still goes on to the base class, even when Return has already called OnOK.
    if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_tiles) {
        const unsigned id = unsigned(mes->wparam);
        if (CWizardBoard::OpensGroup(id))
            ShowHideItem(int(id / 10));
        else
            Return(int(id));
    } else if (mes->code == SMES_CHECK && mes->wparam == kAutoStartId) {
        // Stored at once: cancelling the wizard keeps the switch.
        UpdateData(true);
        g_Data.WriteProfileInt("Editor", "AutoWizard", m_nAutoStart);
    }
    return CDialogSprite::ProcessMessage(mes);
}
