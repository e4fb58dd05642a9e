/*
 * Lines up two photos of one scene as a stereo pair, previews the pair and writes it out as an MPO
 * file. AddImage has to succeed first, since OnInitDialog refuses to open without a left photo.
 * Panel clicks and clicks on the picture change m_pair or m_bRedBlue, and UpdatePreviewImage then
 * rebuilds m_shown and m_rcDisplay from them. RenderBaseLayer paints m_shown, which is replaced
 * and freed under m_mutex because the render thread reads it.
 */
#include "3DMergeDlg.h"

#include <algorithm>

#include <wx/filename.h>

#include "BasicImageResource.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "MpoFile.h"
#include "MpoTemplate.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SMessageDlg.h"
#include "WaitCursor.h"

namespace {

constexpr int kPanelZ = 2;

// One entry of the button panel. x and width are relative to the panel, and text is a key of the
// string table.
struct PANEL_ITEM {
    unsigned id;
    int x, width; // width 0: to the panel's right edge
    unsigned char kind;
    const char* text;
    int icon; // -1: a caption, no icon
};

// Icon indices must stay below 3, the number of icons OnInitDialog insists on.
constexpr PANEL_ITEM kItems[] = {
    {C3DMergeDlg::kSwapItem, 0, 30, 1, "dlg3DSwap", 0},
    {C3DMergeDlg::kSideBySideItem, 50, 30, 2, "dlg3DLeftRight", 1},
    {C3DMergeDlg::kRedBlueItem, 80, 30, 2, "dlg3DRedBlue", 2},
    {C3DMergeDlg::kAlignItem, 120, 0, CPanelSprite::kPassive, "dlg3DAlign", -1},
};

} // namespace

C3DMergeDlg::C3DMergeDlg() : m_chooseFile(ToolkitFileChooser), m_pMessageBox(QuorinMessageBox) {}

bool C3DMergeDlg::AddImage(const wchar_t* first, const wchar_t* second)
{
    if (!first || !second)
        return false;
    // Both photos are loaded into locals first, so a file that cannot be read leaves m_pair as it
    // was.
    CQuorinImage8 a, b;
    if (!CImageCodec::LoadImagePreview(first, &a) || !CImageCodec::LoadImagePreview(second, &b)
        || !m_pair.SetPhotos(a, b))
        return false;
    wxString name, ext;
    // With wxPATH_UNIX only the forward slash separates folders: "a/b/photo.jpg" gives the folder
    // "a/b" and the proposed name "photo.mpo".
    wxFileName::SplitPath(wxString(first), &m_strFolder, &name, &ext, wxPATH_UNIX);
    m_strName = name + wxT(".mpo");
    return true;
}

bool C3DMergeDlg::OnInitDialog()
{
    CMessageSprite* place = GetDlgItem(kPanelPlaceId);
    CMessageSprite* preview = GetDlgItem(kPreviewId);
    if (!place || !preview || !m_pair.Left())
        return false;
    // The layout's rectangle is kept because all later fitting and painting works from it, not
    // from the hidden sprite.
    m_rcPreview = preview->m_rect;
    // The preview area is drawn by the dialog itself.
    preview->ShowSprite(false);
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("3dmerge.png").wc_str(), kIconCell)
        || m_icons.m_images.size() < 3)
        return false;
    const wxRect panel = place->m_rect;
    if (!m_panel.Create(this, nullptr, kPanelId, panel, kPanelZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_panel);
    }
    m_panel.m_bOpaque = false;
    for (const PANEL_ITEM& item : kItems) {
        // An entry of width 0 takes the rest of the panel: with x 120 in a panel 400 wide it gets
        // 280.
        const wxRect r(item.x, 0, item.width ? item.width : panel.width - item.x, 30);
        const wchar_t* text = g_App.m_StringTab.Str(item.text);
        const bool caption = item.icon < 0;
        if (!m_panel.AddItem(item.id, r, item.kind, caption ? text : nullptr, caption ? nullptr : text,
                             caption ? nullptr : m_icons.m_images[size_t(item.icon)]))
            return false;
    }
    m_bRedBlue = true;
    UpdateInterface();
    UpdatePreviewImage();
    return true;
}

void C3DMergeDlg::UpdateInterface()
{
    m_panel.CheckItem(kRedBlueItem, m_bRedBlue);
    m_panel.CheckItem(kSideBySideItem, !m_bRedBlue);
    m_panel.SetRedrawFlag();
}

// Needs m_rcPreview, so it can run only after OnInitDialog has read the layout. The fitted size is
// centred: a 400 x 200 picture in a 400 x 300 area starts 50 rows down.
void C3DMergeDlg::UpdatePreviewImage()
{
    const wxSize fit = m_pair.FitView(m_rcPreview.GetSize(), !m_bRedBlue);
    m_rcDisplay = wxRect(m_rcPreview.x + (m_rcPreview.width - fit.x) / 2,
                         m_rcPreview.y + (m_rcPreview.height - fit.y) / 2, fit.x, fit.y);
    // Made in a local outside the lock, so the render thread waits only for the swap and not for
    // the whole computation.
    CQuorinImage8 picture;
    const bool made = fit.x > 0 && fit.y > 0
                      && (m_bRedBlue ? m_pair.MakeRedBlue(fit.x, fit.y, &picture)
                                     : m_pair.MakeSideBySide(fit.x, fit.y, &picture));
    {
        // The render thread draws the shown picture under this lock.
        wxMutexLocker lock(m_mutex);
        m_shown.Swap(picture);
        // After a failure the old picture must not stay, as it would no longer match the pair or
        // the view; the area is then plain black.
        if (!made)
            m_shown.Free();
    }
    // Only the left half of the side-by-side pair is clicked.
    if (!m_bRedBlue)
        m_rcDisplay.width /= 2;
    SetRedrawFlag();
}

bool C3DMergeDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PANEL_CLICK) {
        bool changed = true;
        switch (mes->wparam) {
        case kSwapItem:
            m_pair.Swap();
            break;
        case kSideBySideItem:
            m_bRedBlue = false;
            break;
        case kRedBlueItem:
            m_bRedBlue = true;
            break;
        // Other items, such as the caption, change nothing and cause no rebuild.
        default:
            changed = false;
            break;
        }
        if (changed) {
            UpdateInterface();
            UpdatePreviewImage();
        }
    }
    return CDialogSprite::ProcessMessage(mes);
}

wxRect C3DMergeDlg::ActiveZone() const
{
    wxRect zone = m_rcDisplay;
    // Deflate changes the local copy and takes the margin off both sides: a width of 400 loses 40
    // at each end and leaves 320.
    return zone.Deflate(zone.width / 10, zone.height / 10);
}

void C3DMergeDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    const wxRect zone = ActiveZone();
    // A zone with a positive size also means that m_rcDisplay has one, so the divisions below
    // cannot be by zero.
    if (zone.width <= 0 || zone.height <= 0 || !zone.Contains(p)) {
        CDialogSprite::OnLButtonDown(p, event);
        return;
    }
    const wxRect overlap = m_pair.Overlap();
    const int c = m_pair.HalfBlock();
    // Scales the click from the display to the overlap, then steps back by HalfBlock. With the
    // display at 100 and 400 wide, an overlap at 20 and 1200 wide and a half block of 16, a click
    // at 200 gives 300 + 20 - 16 = 304. The 64-bit product cannot overflow. In the side-by-side
    // view the halved m_rcDisplay makes the left picture span the whole overlap.
    const int x = int(int64_t(p.x - m_rcDisplay.x) * overlap.width / m_rcDisplay.width) + overlap.x - c;
    const int y = int(int64_t(p.y - m_rcDisplay.y) * overlap.height / m_rcDisplay.height) + overlap.y - c;
    UnderWaitCursor([&] {
        m_pair.MoveBlock(x, y);
        return true;
    });
    // Moving the block can change the overlap, and with it the fitted size, so both the picture
    // and the display rectangle are made anew.
    UpdatePreviewImage();
}

bool C3DMergeDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = g_pMainWindow ? g_pMainWindow->GetHost() : nullptr;
    // The cross appears just where a click would move the block; a sprite lying over the picture
    // keeps its own cursor.
    if (host && ActiveZone().Contains(p) && !GetSpriteUnderCursor(p)) {
        host->SetStockCursor(wxCURSOR_CROSS);
        return true;
    }
    return CDialogSprite::OnSetCursor(p);
}

bool C3DMergeDlg::RenderBaseLayer(unsigned now)
{
    // Read before the base class draws, so the decision does not depend on what that call does to
    // the flag.
    const bool full = m_bRedrawAll;
    const bool drawn = CDialogSprite::RenderBaseLayer(now);
    if (!full || !drawn || !m_canvas.GetBuffer())
        return drawn;
    // Clipped to the canvas, since the rows below are written directly. GetBottom is the last row
    // inside, hence the + 1; an empty area gives no rows.
    const wxRect area = m_rcPreview.Intersect(wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)));
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        std::fill_n(m_canvas.GetRow(unsigned(y)) + area.x, size_t(std::max(0, area.width)), CPixel8{0, 0, 0, 255});
    if (m_shown.GetBuffer()) {
        // Centred by the picture's own size and not by m_rcDisplay, which covers only half of a
        // side-by-side picture.
        const int x = m_rcPreview.x + (m_rcPreview.width - int(m_shown.m_nWidth)) / 2;
        const int y = m_rcPreview.y + (m_rcPreview.height - int(m_shown.m_nHeight)) / 2;
        CBasicImageResource::BlendImage(&m_canvas, &m_shown, x, y, false, area, 256);
    }
    return true;
}

bool C3DMergeDlg::SaveMPO(const wxString& path)
{
    CMpoTemplate templ;
    CQuorinImage8 left, right;
    // The checks stop at the first failure, so Save is reached only with the template and both
    // overlaps ready.
    return templ.Load(CBasicImageResource::GetResourcePath("mpoApp2.dat")) && m_pair.CopyOverlap(false, &left)
           && m_pair.CopyOverlap(true, &right) && CMpoFile::Save(path, templ, left, right);
}

bool C3DMergeDlg::OnOK()
{
    wxString path;
    // A cancelled or empty choice skips the writing without a message.
    if (m_chooseFile && m_chooseFile(m_strFolder, m_strName, g_App.m_StringTab.Str("mpofile"), &path)
        && !path.empty()) {
        // The pair is the user's work: a file that could not be written is
        // told rather than passed over.
        if (!UnderWaitCursor([&] { return SaveMPO(path); }) && m_pMessageBox)
            m_pMessageBox(g_App.m_StringTab.Str("ErrorSave"), MSGBOX_ICON_ERROR, MSGBOX_OK, false);
    }
    return CDialogSprite::OnOK();
}

void C3DMergeDlg::Free(bool all)
{
    {
        // The lock covers only m_shown and is released before the base class frees its own parts.
        wxMutexLocker lock(m_mutex);
        m_shown.Free();
    }
    m_icons.Free();
    CDialogSprite::Free(all);
}
