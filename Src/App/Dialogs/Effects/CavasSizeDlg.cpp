/*
 * Enlarges a document's canvas around its old picture. The anchor panel, the colour panel and the
 * two edit fields fill m_nAnchor, m_color and the new size, and nothing touches the document until
 * OnOK. There the anchor becomes an offset, the canvas is resized under the document's lock and
 * one history step is written. The icons of both panels come from m_images, whose cell order
 * OnInitDialog has to build exactly as the header numbers it.
 */
#include "CavasSizeDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "EditSprite.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SimpleTransform.h"

namespace {

constexpr int kCell = 16;
constexpr int kItemSide = 25;
constexpr int kGridSide = 3 * kItemSide;
constexpr int kColourSide = 40;
constexpr int kSwatchSide = 32;
constexpr int kChildZ = 2;
constexpr int kEditLength = 7;
constexpr unsigned char kCheckKind = 2;
constexpr unsigned char kPushKind = 1;
// Anchor ids in grid order, left to right and top to bottom.
constexpr int kGridIds[9] = {1, 2, 3, 4, 0, 6, 5, 8, 7};
const CPixel8 kFrameGrey{200, 200, 200, 255};
const CPixel8 kSwatchFrame{230, 230, 230, 255};

// The place of an anchor id in the grid, counted row by row. An unknown id gives 4, the centre
// cell, whose id is 0.
int GridIndex(int anchor)
{
    for (int i = 0; i < 9; ++i)
        if (kGridIds[i] == anchor)
            return i;
    return 4;
}

} // namespace

CCavasSizeDlg::CCavasSizeDlg() : m_pChooseColour(QuorinPickAColor), m_pMessageBox(QuorinMessageBox) {}

CCavasSizeDlg::~CCavasSizeDlg() = default;

wxPoint CCavasSizeDlg::AnchorCell(int anchor)
{
    // Ids do not follow the grid order, hence the lookup: id 6 is at index 5, cell (2, 1), while
    // id 5 is at index 6, cell (0, 2).
    const int i = GridIndex(anchor);
    return wxPoint(i % 3, i / 3);
}

wxPoint CCavasSizeDlg::AnchorOffset(int anchor, wxSize old, wxSize now)
{
    const wxPoint cell = AnchorCell(anchor);
    const int free[2] = {now.x - old.x, now.y - old.y};
    // The first column or row leaves all the new room after the picture, the middle one splits it
    // and the last puts it all before. From 100 x 100 to 201 x 150, the centre anchor gives (50,
    // 25) and anchor 5, bottom left, gives (0, 50).
    auto place = [](int column, int room) { return column == 0 ? 0 : column == 1 ? room / 2 : room; };
    return wxPoint(place(cell.x, free[0]), place(cell.y, free[1]));
}

bool CCavasSizeDlg::OnInitDialog()
{
    if (!m_pDoc)
        return false;
    CMessageSprite* area = GetDlgItem(kAnchorArea);
    CMessageSprite* label = GetDlgItem(kColourLabel);
    if (!area || !label)
        return false;
    // Emptied first, and the arrow file must give exactly four cells, so that the frame added next
    // becomes cell 4 and the swatch cell 5.
    m_images.Free();
    if (!m_images.Create(CBasicImageResource::GetSkinPath("Arrow.png").wc_str(), kCell)
        || m_images.m_images.size() != kEmptyFrame)
        return false;
    CQuorinImage8 frame;
    if (!frame.Create(kCell, kCell))
        return false;
    // Transparent inside, so only the grey outline of the frame shows.
    std::fill_n(frame.GetBuffer(), frame.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    CBasicImageResource::Rectangle(&frame, wxRect(0, 0, kCell - 1, kCell - 1), kFrameGrey, 255);
    m_images.Add(&frame);

    for (unsigned id : {kWidthEdit, kHeightEdit})
        if (auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(id))) {
            edit->SetInputFilter(CEditSprite::FILTER_ALLOWED, L"0123456789");
            edit->SetMaxLength(kEditLength);
        }
    // The last argument is the size at opening and serves as the lower limit, so the canvas cannot
    // shrink. The size fields must therefore be set before the dialog initialises.
    AddUpdateDataPair(kWidthEdit, &m_nWidth, DATA_RANGE, kMaxSide, m_nWidth);
    AddUpdateDataPair(kHeightEdit, &m_nHeight, DATA_RANGE, kMaxSide, m_nHeight);

    // The grid in the middle of the room right of the anchor area's left.
    const wxRect a = area->m_rect;
    const int left = a.x + 10, right = m_rect.width - 10;
    // With the area at x = 100 in a dialog 300 wide, left is 110 and right 290; the 75-pixel grid
    // starts at 110 + 105 / 2 = 162.
    const wxRect grid(left + (right - left - kGridSide) / 2, a.y + (a.height - kGridSide) / 2, kGridSide, kGridSide);
    if (!m_anchorPanel.Create(this, nullptr, kAnchorPanelId, grid, kChildZ))
        return false;
    // Each item carries its anchor id, so a click's wparam can be stored in m_nAnchor as it is.
    for (int i = 0; i < 9; ++i)
        if (!m_anchorPanel.AddItem(unsigned(kGridIds[i]), wxRect(i % 3 * kItemSide, i / 3 * kItemSide, kItemSide, kItemSide),
                                   kCheckKind, nullptr, nullptr, m_images.m_images[kEmptyFrame]))
            return false;
    CQuorinImage8 swatch;
    if (!swatch.Create(kSwatchSide, kSwatchSide))
        return false;
    // Added without any painting; UpdateColor fills the list's entry below and on each later
    // colour change.
    m_images.Add(&swatch);
    // Centred on half the anchor area's left edge, 10 pixels under the label: for a.x = 100 the
    // panel starts at x = 30.
    const wxRect colour(a.x / 2 - kColourSide / 2, label->m_rect.GetBottom() + 1 + 10, kColourSide, kColourSide);
    if (!m_colourPanel.Create(this, nullptr, kColourPanelId, colour, kChildZ)
        || !m_colourPanel.AddItem(kColourItem, wxRect(0, 0, kColourSide, kColourSide), kPushKind, nullptr,
                                  g_App.m_StringTab.Str("colorpicker"), nullptr))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_anchorPanel);
        m_children.push_back(&m_colourPanel);
    }
    SetPanelIcons();
    UpdateColor();
    UpdateData(false);
    return CDialogSprite::OnInitDialog();
}

// Shows where the canvas will grow: the checked cell stands for the old picture, and the
// neighbours inside the grid get arrows pointing away from it. Every cell is set back to the empty
// frame first, otherwise arrows of the previous anchor would remain. Anchor 1, top left, puts a
// right arrow on cell 2 and a down arrow on cell 4.
void CCavasSizeDlg::SetPanelIcons()
{
    m_anchorPanel.ResetCheck();
    for (int id : kGridIds)
        m_anchorPanel.SetItemIcon(unsigned(id), m_images.m_images[kEmptyFrame]);
    m_anchorPanel.CheckItem(unsigned(m_nAnchor), true);
    const wxPoint at = AnchorCell(m_nAnchor);
    struct NEIGHBOUR {
        int dx, dy;
        size_t arrow;
    };
    constexpr NEIGHBOUR kNeighbours[] = {{-1, 0, kArrowLeft}, {0, -1, kArrowUp}, {1, 0, kArrowRight}, {0, 1, kArrowDown}};
    for (const NEIGHBOUR& n : kNeighbours) {
        const int x = at.x + n.dx, y = at.y + n.dy;
        // Neighbours outside the grid are skipped: a corner has two arrows, a side three and the
        // centre four.
        if (x >= 0 && x < 3 && y >= 0 && y < 3)
            m_anchorPanel.SetItemIcon(unsigned(kGridIds[y * 3 + x]), m_images.m_images[n.arrow]);
    }
    m_anchorPanel.SetRedrawFlag();
}

void CCavasSizeDlg::UpdateColor()
{
    // Does nothing until OnInitDialog has added the swatch cell.
    if (m_images.m_images.size() <= kSwatch)
        return;
    CQuorinImage8* swatch = m_images.m_images[kSwatch];
    std::fill_n(swatch->GetBuffer(), swatch->m_nTotalPixel, CPixel8{0, 0, 0, 0});
    CBasicImageResource::Rectangle(swatch, wxRect(0, 0, kSwatchSide, kSwatchSide), kSwatchFrame, 255);
    CPixel8 fill;
    CColorSpace::PixelToSRGB8(&m_color, &fill, 1);
    fill.a = 255;
    // Inset by one pixel on each side to keep the frame drawn above visible.
    CBasicImageResource::FillSolidRect(swatch, wxRect(1, 1, kSwatchSide - 2, kSwatchSide - 2), fill, 255);
    m_colourPanel.SetItemIcon(kColourItem, swatch);
    m_colourPanel.SetRedrawFlag();
}

bool CCavasSizeDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        // The bound keeps m_nAnchor within the nine ids.
        if (mes->sender == &m_anchorPanel && mes->wparam <= 8) {
            m_nAnchor = int(mes->wparam);
            SetPanelIcons();
        } else if (mes->sender == &m_colourPanel && mes->wparam == kColourItem && m_pChooseColour) {
            // A cancelled picker answers alpha 0: the colour stays.
            const CPixel16 chosen = m_pChooseColour(m_color);
            if (chosen.a != 0) {
                m_color = chosen;
                UpdateColor();
            }
        }
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CCavasSizeDlg::OnOK()
{
    // Reads the edit fields into m_nWidth and m_nHeight; input that it rejects ends the attempt
    // before the document is touched.
    if (!UpdateData(true))
        return false;
    const wxSize old = m_pDoc->m_sizeCavas;
    const wxSize now(m_nWidth, m_nHeight);
    bool changed;
    {
        wxMutexLocker lock(m_pDoc->m_Lock);
        // The offset must be worked out from the size saved in old, since this call changes the
        // canvas.
        changed = CSimpleTransform().CavasSize(m_pDoc, now, AnchorOffset(m_nAnchor, old, now), m_color);
    }
    bool recorded = false;
    if (changed) {
        m_pDoc->m_bModified = true;
        recorded = m_pHistory
                   && m_pHistory->Backup(HIS_DOCUMENT, 0, g_App.m_StringTab.Str("hisCavasSize"), false, 0, nullptr, 0);
        // Without its step the change could not be undone: the document
        // goes back to the last step.
        if (!recorded && m_pHistory) {
            m_pHistory->RestoreTop();
            m_pDoc->m_bModified = true;
        }
    }
    // Reached when the resize reports no change as well as when the step was not written. The end
    // code is not set, and false tells the caller that OK did not go through.
    if (!recorded) {
        m_pMessageBox(g_App.m_StringTab.Str("unexpect"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    m_nEndCode = kIDOK;
    return true;
}
