/*
 * Shows a document's visible layers, zoomed and scrolled, and hands mouse and keyboard input to
 * the current editing tool. Scrolling, zooming and resizing lead to CaculateRect, which settles
 * the visible part and has UpdateView compose the layers into m_bmpView; RenderBaseLayer only
 * blends that finished bitmap and the selection outline into the canvas. A document change goes
 * another way: a render pass sees m_bModified and posts SMES_VIEW_CHANGED, and its handler
 * composes again. m_mutex covers the rectangles and the view bitmap, the document's m_Lock the
 * layers and the selection.
 */
#include "EditView.h"

#include <algorithm>
#include <cmath>

#include <wx/utils.h>

#include "RenderWindowHost.h"

#include "BasicImageResource.h"
#include "ChannelOP.h"
#include "EditMenuTable.h"
#include "EditPage.h"
#include "OVDoc.h"
#include "OrvaneDlg.h"
#include "PhotoLibrary.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"
#include "RenderWindow.h"
#include "PreviewObject.h"
#include "SMessageDlg.h"
#include "Tool.h"
#include "ToolCursors.h"
#include "ToolManagement.h"
#include "ViewCompose.h"
#include "ViewHistogram.h"
#include "WizardBoard.h"
#include "WizardDlg.h"

namespace {

// The selection commands, the smart erase and deletion of the selected
// pixels, and the copy that the edit page carries out.
bool IsPageOperation(unsigned id) { return (id >= 16001 && id <= 16009) || id == 22004; }

// Posted to the view itself by the Delete key.
constexpr unsigned kDeleteSelected = 16009;

// Saves the selection in the masks pane.
constexpr unsigned kStoreSelection = 16010;

constexpr int kPanelZ = 2;
constexpr int kOverlayZ = 3;
constexpr int kSelPanelZ = 4;
constexpr int kScrollZ = 5;
constexpr int kCursorZ = 6;
// Key codes the current object gets as special keys besides the control
// codes.
constexpr int kSpecialKeys[] = {WXK_END, WXK_HOME, WXK_LEFT, WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_INSERT, WXK_DELETE};
constexpr int kMenuZ = 201;
constexpr int kSubMenuZ = 202;
// The selection panel: its items, how far above the selection it floats
// and how opaque it is.
struct SEL_ITEM {
    unsigned id;
    int x;
    const char* tip;
};
// The position in this table is also the icon's cell: CreatePanel gives entry i the image i of the
// selection icons. Reordering the entries therefore means reordering the picture too. The offsets
// of 20 pixels fill the panel's width of 80.
const SEL_ITEM kSelItems[] = {
    {CSEditView::kSelClearItem, 0, "seldel"},
    {CSEditView::kSelFeatherItem, 20, "selfeather"},
    {CSEditView::kSelEraseItem, 40, "seltoolinpaint"},
    {CSEditView::kSelMoreItem, 60, "selmore"},
};
constexpr int kSelPanelWidth = 80;
constexpr int kSelAbove = 20;
constexpr int kSelAlpha = 192;
constexpr int kRatioItemWidth = 78;
// Measured from the view's right edge. In a view 800 wide the ratio box takes 721 to 798 and the
// histogram 590 to 719, so one pixel stays free between them and one at the edge.
constexpr int kRatioFromRight = 79;
constexpr int kHistogramWidth = 130;
constexpr int kHistogramFromRight = 210;
constexpr int kItemHeight = 38;
// The picture area leaves room for the panel above and the bars.
constexpr int kAreaRightMargin = 20;
constexpr int kAreaBottomMargin = 60;
constexpr int kBarSpan = CSScrollBar::kThickness;
// Auto-scroll: how near the area's edge the pointer must come, and the pause
// after a step.
constexpr int kScrollEdge = 5;
constexpr unsigned long kScrollPauseMs = 100;

// Command panel items: id, rectangle, icon cell, tip key.
struct PANEL_ITEM {
    unsigned id;
    wxRect rect;
    int cell;
    const char* tip;
};
// These use the first four cells of the icon sheet, the ones CreatePanel shrinks to the small
// size. The page buttons below take later cells at full size, so a new small button cannot simply
// use a later cell.
const PANEL_ITEM kZoomItems[] = {
    {CSEditView::kZoomInItem, {1, 1, 19, 19}, 0, "zoomin_panel"},
    {CSEditView::kZoomOutItem, {20, 1, 19, 19}, 1, "zoomout_panel"},
    {CSEditView::kRealSizeItem, {1, 20, 19, 19}, 2, "realsize"},
    {CSEditView::kBestFitItem, {20, 20, 19, 19}, 3, "bestfit"},
};
// The page buttons, on pages that are not the host editor's.
const PANEL_ITEM kPageButtons[] = {
    {CSEditView::kSaveItem, {50, 1, 39, 38}, 4, "save"},
    {CSEditView::kWizardItem, {90, 1, 39, 38}, 5, "wizard"},
    {CSEditView::kInfoItem, {130, 1, 39, 38}, 6, "info"},
    {CSEditView::kAddImageItem, {170, 1, 39, 38}, 8, "addimg"},
    {CSEditView::kPrintItem, {210, 1, 39, 38}, 10, "printsingle"},
};
// The page's commands behind the buttons of adding a picture and printing.
constexpr unsigned kAddImageCommand = 23012;
constexpr unsigned kPrintCommand = 20002;
// Entry i gets the menu id 2 + i, and ProcessMessage looks the ratio up in kMenuRatios at id - 2.
// Both tables must keep the same order: "200%" is entry 2 and comes back as id 6 - 2 - 2 + 2 = 4.
constexpr const wchar_t* kMenuTexts[CSEditView::kMenuRatioCount] = {L"800%", L"400%", L"200%", L"100%", L"67%",
                                                                    L"50%",  L"33%",  L"25%",  L"10%"};

// The step of the marching ants, shared by every view for the process's life.
unsigned g_nAntsStep = 0;

// A key that the string table does not have gives an empty text, so a missing translation leaves a
// blank tip instead of failing the creation of a panel.
const wchar_t* Text(const char* key)
{
    return g_App.m_StringTab.HaveString(wxString(key).wc_str()) ? g_App.m_StringTab.Str(key) : L"";
}

} // namespace

// Null when the parent is not an edit page, or when there is no parent. The view works without a
// page, so callers must test the result.
CSEditPage* CSEditView::GetEditPage() const { return dynamic_cast<CSEditPage*>(m_pParent); }

// The base class comes first and the panels before CreatePanel, which adds items to them. A
// failing step ends the creation at once. The three menus belong to the top window and do not
// enter m_children, which is why Free releases them by name.
bool CSEditView::OnCreate()
{
    if (!CZoomableView::OnCreate())
        return false;
    if (!m_cmdPanel.Create(this, nullptr, kCommandPanelId, wxRect(0, 0, 100, 30), kPanelZ))
        return false;
    m_children.push_back(&m_cmdPanel);
    if (!m_selPanel.Create(this, nullptr, kSelPanelId, wxRect(0, 0, 40, 40), kSelPanelZ))
        return false;
    // Hidden until UpdateInterface finds a selection whose corner lies in the picture area.
    m_selPanel.ShowSprite(false);
    m_children.push_back(&m_selPanel);
    if (!CreatePanel())
        return false;
    if (!m_ratioMenu.Create(nullptr, m_pTopWnd, kRatioMenuId, wxRect(0, 0, 100, 100), kMenuZ)
        || !m_selMenu.Create(nullptr, m_pTopWnd, kSelMenuId, wxRect(0, 0, 100, 100), kMenuZ)
        || !m_selSubMenu.Create(nullptr, m_pTopWnd, kSelSubMenuId, wxRect(0, 0, 100, 100), kSubMenuZ))
        return false;
    for (CSScrollBar* bar : {&m_vScroll, &m_hScroll}) {
        const bool vertical = bar == &m_vScroll;
        // Provisional sizes; MoveSprite lays the bars out along the edges.
        const wxRect r = vertical ? wxRect(0, 0, kBarSpan, 100) : wxRect(0, 0, 100, kBarSpan);
        if (!bar->Create(this, nullptr, vertical ? kVScrollId : kHScrollId, r, kScrollZ))
            return false;
        bar->ShowSprite(false);
        m_children.push_back(bar);
    }
    if (!m_overlay.Create(this, nullptr, kOverlayId, wxRect(0, 0, 100, 100), kOverlayZ)
        || !m_cursor.Create(this, nullptr, kCursorId, wxRect(0, 0, 32, 32), kCursorZ))
        return false;
    // Not input sprites: they never stand between the pointer and the view.
    m_children.push_back(&m_overlay);
    m_children.push_back(&m_cursor);
    m_overlay.ShowSprite(false);
    m_cursor.ShowSprite(false);
    return true;
}

// Reads the key's state at the moment of asking instead of tracking key events, so a release that
// happened while another window had the keyboard is not missed.
bool CSEditView::DefaultSpaceHeld() { return wxGetKeyState(WXK_SPACE); }

// Pointer positions arrive relative to the view, but the current object expects them relative to
// the picture area. The mouse handlers subtract this origin before passing them on.
wxPoint CSEditView::GetAreaOrigin() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcClient.GetPosition();
}

void CSEditView::RedrawOverlay() { m_overlay.SetRedrawFlag(); }

// Only swaps what the view shows and offers input to. It does not tell the former object that it
// is being left; that is up to the caller. A null object hides the overlay and the tool cursor.
void CSEditView::SetObject(CPreviewObject* object)
{
    m_pObject = object;
    {
        // Both pointers change under the overlay's own mutex, so whoever holds it never meets the
        // new object together with the image of the former one.
        wxMutexLocker lock(m_overlay.m_mutex);
        m_overlay.m_pImage = nullptr;
        m_overlay.m_pOverlay = object;
    }
    // The former tool's panel is only taken out of the child list, not freed, because it comes
    // from the tool and is used again when that tool returns.
    if (m_pToolPanel) {
        wxMutexLocker lock(m_mutex);
        m_children.erase(std::remove(m_children.begin(), m_children.end(), m_pToolPanel), m_children.end());
        m_pToolPanel = nullptr;
    }
    m_overlay.ShowSprite(object != nullptr);
    m_cursor.ShowSprite(object != nullptr);
    if (object) {
        object->m_pEditView = this;
        // The cast is made before it is known to be valid. The pointer may be used only after
        // IsTool has confirmed the object, which the order of the condition below ensures.
        auto* tool = static_cast<CTool*>(object);
        if (g_Tools.IsTool(object) && tool->GetPanel()) {
            CSprite* panel = tool->GetPanel();
            {
                wxMutexLocker lock(m_mutex);
                panel->m_pParent = this;
                m_children.push_back(panel);
            }
            m_pToolPanel = panel;
            panel->MoveSprite(kToolPanelX, 0, kToolPanelWidth, kPanelHeight);
        }
    }
    m_overlay.SetRedrawFlag();
    // The bars and the selection panel depend on the object: a tool that is not a selection tool
    // hides the selection panel even though the selection remains.
    UpdateScrollBar();
    UpdateInterface();
    m_bRedrawAll = true;
}

bool CSEditView::CreatePanel()
{
    // The panels must already exist. At least four cells are required here for the zoom buttons;
    // the page buttons check their own cells, so a shorter sheet is enough for a page in plug-in
    // mode.
    m_cmdIcons.Free();
    if (!m_cmdIcons.Create(CBasicImageResource::GetSkinPath("editview.png").wc_str(), kIconCell)
        || int(m_cmdIcons.m_images.size()) < 4 || !m_cmdIcons.Resize(kSmallIcon, 0, 4))
        return false;
    for (const PANEL_ITEM& item : kZoomItems)
        if (!m_cmdPanel.AddItem(item.id, item.rect, 1, nullptr, Text(item.tip), m_cmdIcons.m_images[size_t(item.cell)]))
            return false;
    m_selIcons.Free();
    if (!m_selIcons.Create(CBasicImageResource::GetSkinPath("selection.png").wc_str(), kSelIcon)
        || m_selIcons.m_images.size() < std::size(kSelItems))
        return false;
    for (size_t i = 0; i < std::size(kSelItems); ++i)
        if (!m_selPanel.AddItem(kSelItems[i].id, wxRect(kSelItems[i].x, 0, kSelIcon, kSelIcon), 1, nullptr,
                                Text(kSelItems[i].tip), m_selIcons.m_images[i]))
            return false;
    // The apply button spans x 50 to 249, the stretch that the page buttons use as well. Without a
    // page neither is added, and the zoom buttons, histogram and ratio box remain.
    const CSEditPage* page = GetEditPage();
    if (page && page->HasPluginApply()
        && !m_cmdPanel.AddItem(kPluginApplyItem, wxRect(50, 1, 200, kItemHeight), 1, Text("pluginapply"),
                               Text("pluginapply"), nullptr))
        return false;
    if (page && !page->m_bPlugin)
        for (const PANEL_ITEM& item : kPageButtons)
            if (m_cmdIcons.m_images.size() <= size_t(item.cell)
                || !m_cmdPanel.AddItem(item.id, item.rect, 1, nullptr, Text(item.tip),
                                       m_cmdIcons.m_images[size_t(item.cell)]))
                return false;
    // The x positions are placeholders that MoveSprite replaces with places counted from the right
    // edge. The contents come later as icons, from UpdateHistogram and SetRatioText.
    return m_cmdPanel.AddItem(kHistogramItem, wxRect(410, 1, kHistogramWidth, kItemHeight), CPanelSprite::kPassive,
                              nullptr, nullptr, nullptr)
           && m_cmdPanel.AddItem(kRatioItem, wxRect(540, 1, 60, kItemHeight), 1, nullptr, nullptr, nullptr);
}

// Keeps the scroll position over a resize: the old origin is handed to CaculateRect, which fits
// the visible part to the new area. Widths and heights are held at 1 or more, so a very small
// window gives no empty or negative rectangle.
void CSEditView::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_cmdPanel.MoveSprite(0, 0, w, kPanelHeight);
    if (PanelItemPtr ratio = m_cmdPanel.GetItem(kRatioItem))
        ratio->rect = wxRect(w - kRatioFromRight, 1, kRatioItemWidth, kItemHeight);
    if (PanelItemPtr histogram = m_cmdPanel.GetItem(kHistogramItem))
        histogram->rect = wxRect(w - kHistogramFromRight, 1, kHistogramWidth, kItemHeight);
    wxPoint origin;
    {
        // The origin is copied out and the mutex released before CaculateRect, which takes the
        // same mutex through HasBitmap.
        wxMutexLocker lock(m_mutex);
        m_rcClient = wxRect(0, kPanelHeight, std::max(w - kAreaRightMargin, 1), std::max(h - kAreaBottomMargin, 1));
        origin = m_rcVisible.GetPosition();
    }
    CaculateRect(origin);
    m_overlay.MoveSprite(m_rcClient);
    // The horizontal bar stops one bar's thickness short of the right edge and the vertical one
    // the same distance above the bottom, which leaves the corner between them free.
    m_hScroll.MoveSprite(0, h - kBarSpan, std::max(w - kBarSpan, 1), kBarSpan);
    m_vScroll.MoveSprite(w - kBarSpan, kPanelHeight, kBarSpan, std::max(h - kPanelHeight - kBarSpan, 1));
    m_bRedrawAll = true;
}

void CSEditView::Free(bool all)
{
    {
        // The bitmaps go under the mutex because other code, such as CopyViewBitmap, reads them
        // under it.
        wxMutexLocker lock(m_mutex);
        m_bmpView.Free();
        m_thumb.Free();
        m_histogram.Free();
    }
    m_ratioMenu.Free(all);
    m_selMenu.Free(all);
    m_selSubMenu.Free(all);
    m_cmdIcons.Free();
    m_selIcons.Free();
    CZoomableView::Free(all);
}

// Besides answering, it refreshes m_nSrcWidth and m_nSrcHeight from the first layer, which sets
// the size of the whole picture. With no document, no layer or no pixels both become 0. The
// document's lock is released before the view's mutex is taken, so the two are not nested here.
bool CSEditView::HasBitmap()
{
    int w = 0, h = 0;
    if (m_pDoc) {
        wxMutexLocker docLock(m_pDoc->m_Lock);
        if (!m_pDoc->m_rgpLayers.empty() && m_pDoc->m_rgpLayers.front()->m_Bmp.GetBuffer()) {
            w = int(m_pDoc->m_rgpLayers.front()->m_Bmp.m_nWidth);
            h = int(m_pDoc->m_rgpLayers.front()->m_Bmp.m_nHeight);
        }
    }
    wxMutexLocker lock(m_mutex);
    m_nSrcWidth = w;
    m_nSrcHeight = h;
    return w > 0 && h > 0;
}

// The common end of scrolling, panning and resizing. The order matters: the base class settles the
// rectangles first, and composing, scroll bars and selection panel all read them. Without a
// picture everything stays as it was.
void CSEditView::CaculateRect(wxPoint origin)
{
    if (!HasBitmap())
        return;
    CZoomableView::CaculateRect(origin);
    SetRatioText();
    UpdateView();
    UpdateScrollBar();
    UpdateInterface();
}

void CSEditView::SetRatioText()
{
    PanelItemPtr item = m_cmdPanel.GetItem(kRatioItem);
    if (!item)
        return;
    // Adding 0.5 rounds to the nearest percent: a ratio of 0.667 gives 67.2 and shows as 67%,
    // where plain truncation would show 66%.
    const int percent = int(m_dRatio * 100 + 0.5);
    CQuorinImage8 text, icon;
    if (g_App.m_ImageResource.StringToBitmap(wxString::Format("%d%%", percent).wc_str(), &text) &&
        icon.Create(text.m_nWidth, text.m_nHeight)) {
        // Painted in the skin's bright-text colour: white on the standard
        // skin's dark panel, dark on the bright skin's light one.
        std::fill(icon.GetBuffer(), icon.GetBuffer() + icon.m_nTotalPixel, CPixel8{0, 0, 0, 0});
        CBasicImageResource::BlendText(&icon, &text, 0, 0, g_App.m_Skin.GetColor(4), wxRect());
        m_cmdPanel.SetItemIcon(kRatioItem, &icon);
    }
    m_cmdPanel.SetRedrawFlag();
}

// Composes the visible part of the layers into a new bitmap and exchanges it for the shown one.
// When a bitmap cannot be made the former picture stays. Without a source picture the view bitmap
// is freed.
void CSEditView::UpdateView()
{
    if (!HasBitmap()) {
        wxMutexLocker lock(m_mutex);
        m_bmpView.Free();
        return;
    }
    const wxSize docSize(m_nSrcWidth, m_nSrcHeight);
    // A changed picture size makes the old rectangles useless, so the view starts again at the top
    // left corner. CaculateRect calls this method again; the new size is stored beforehand so that
    // the second call finds it unchanged and composes instead of recursing forever. A negative
    // last width means that no size has been recorded yet.
    if (m_nLastDocWidth >= 0 && (docSize.x != m_nLastDocWidth || docSize.y != m_nLastDocHeight)) {
        m_nLastDocWidth = docSize.x;
        m_nLastDocHeight = docSize.y;
        CaculateRect(wxPoint(0, 0));
        return;
    }
    m_nLastDocWidth = docSize.x;
    m_nLastDocHeight = docSize.y;

    wxRect visible;
    double ratio;
    wxSize display;
    {
        // The rectangles are copied so that the slow composing below runs without the view's
        // mutex.
        wxMutexLocker lock(m_mutex);
        visible = m_rcVisible;
        ratio = m_dRatio;
        display = CViewCompose::DisplaySize(visible.GetSize(), ratio);
        // Centres the picture in the area: a display 600 wide in an area 980 wide starts 190
        // pixels from the area's left edge.
        m_rcPicture = wxRect(m_rcClient.x + (m_rcClient.width - display.x) / 2,
                             m_rcClient.y + (m_rcClient.height - display.y) / 2, display.x, display.y);
    }
    CQuorinImage16 composed;
    if (!composed.Create(unsigned(display.x), unsigned(display.y)))
        return;
    CViewCompose::FillChecker(&composed);
    bool selection = false;
    {
        wxMutexLocker docLock(m_pDoc->m_Lock);
        // The layers are merged in list order, so a later layer covers an earlier one and the
        // first is the background. The document's lock is held throughout, with each layer's own
        // lock taken inside it.
        for (const wxSharedPtr<COVLayer>& layer : m_pDoc->m_rgpLayers) {
            wxMutexLocker layerLock(layer->m_Lock);
            if (layer->m_bVisible && layer->m_Bmp.GetBuffer())
                CViewCompose::MergeLayer(&composed, *layer, visible, ratio);
        }
        selection = m_pDoc->m_Channel.GetBuffer() != nullptr;
    }
    CQuorinImage8 shown;
    if (!composed.To8Bit(&shown, 1))
        return;
    {
        // The mutex is held just for the exchange. The former pixels leave with the local bitmap.
        wxMutexLocker lock(m_mutex);
        m_bmpView.Swap(shown);
    }
    // The outline is built for one ratio and origin, so it has to follow each new composition.
    // Without a selection the old outline stays in memory, but RenderBaseLayer does not draw it.
    if (selection)
        UpdateSelMap();
    UpdateViewThumb();
    UpdateHistogram();
    m_bRedrawAll = true;
}

void CSEditView::UpdateSelMap()
{
    wxSize display;
    double ratio;
    wxPoint origin;
    {
        wxMutexLocker lock(m_mutex);
        display = m_rcPicture.GetSize();
        ratio = m_dRatio;
        origin = m_rcVisible.GetPosition();
    }
    // The render thread draws the outline under the view's mutex.
    wxMutexLocker lock(m_mutex);
    // The view's mutex is taken first and the document's lock second. Code that needs both must
    // keep this order, or two threads could each wait for the other. The selection is tested again
    // because UpdateView gave up the document's lock after its own test.
    wxMutexLocker docLock(m_pDoc->m_Lock);
    if (m_pDoc->m_Channel.GetBuffer())
        m_outline.Build(m_pDoc->m_Channel, display, ratio, origin);
}

void CSEditView::UpdateScrollBar()
{
    SyncScrollBars(m_hScroll, m_vScroll);
}

// Made from the composed view, so it shows the part in sight at the current zoom, not the whole
// picture. When it cannot be made the former thumbnail stays.
void CSEditView::UpdateViewThumb()
{
    CQuorinImage8 thumb;
    {
        wxMutexLocker lock(m_mutex);
        if (!CViewCompose::MakeThumbnail(m_bmpView, &thumb))
            return;
    }
    m_thumb.Swap(thumb);
}

// Needs a document; UpdateView calls it only after HasBitmap has found one. It describes the
// current layer alone, not the merged picture, and passes null when no layer is current. If
// nothing was drawn the panel keeps its former icon.
void CSEditView::UpdateHistogram()
{
    bool drawn;
    {
        wxMutexLocker docLock(m_pDoc->m_Lock);
        const wxSharedPtr<COVLayer> layer = m_pDoc->GetCurLayer();
        drawn = CViewHistogram::Draw(layer ? &layer->m_Bmp : nullptr, &m_histogram, kItemHeight);
    }
    if (drawn)
        m_cmdPanel.SetItemIcon(kHistogramItem, &m_histogram);
    m_cmdPanel.SetRedrawFlag();
}

// With the canvas gone too, RenderBaseLayer stops at its first test and does not ask for a new
// composition.
void CSEditView::FreeViewBitmap()
{
    wxMutexLocker lock(m_mutex);
    m_bmpView.Free();
    m_canvas.Free();
}

// The rectangle is filled in even when the result is false; the bitmap is written only when the
// view has one.
bool CSEditView::CopyViewBitmap(CQuorinImage8* out, wxRect* display) const
{
    wxMutexLocker lock(m_mutex);
    if (display)
        *display = m_rcPicture;
    return m_bmpView.GetBuffer() && out->DuplicateFrom(&m_bmpView);
}

// Does no composing itself. It returns true when it has repainted the canvas, fully or just the
// picture, and false when the canvas can stay as it is.
bool CSEditView::RenderBaseLayer(unsigned now)
{
    if (!m_canvas.GetBuffer())
        return false;
    if (!m_bmpView.GetBuffer()) {
        // Asked once until the GUI thread has composed.
        if (!m_bRecomposeAsked.exchange(true))
            PostMessage(SMES_VIEW_CHANGED, 0, 0, this);
        return CZoomableView::RenderBaseLayer(now);
    }
    // Turns the document's flag into a message, so code that changes the document needs only to
    // set the flag. It is cleared before posting: a change made while the view composes sets it
    // again and brings another message.
    if (m_pDoc && m_pDoc->m_bModified) {
        m_pDoc->m_bModified = false;
        PostMessage(SMES_VIEW_CHANGED, 0, 0, this);
    }
    // The ants move once a second, when the whole seconds change: from 5999 to 6000 ms the value
    // goes from 5 to 6.
    const int second = int(now / 1000);
    const bool newSecond = second != m_nLastSecond;
    m_nLastSecond = second;
    const bool selection = m_pDoc && m_pDoc->m_Channel.GetBuffer();
    if (newSecond && selection)
        ++g_nAntsStep;
    if (m_bRedrawAll) {
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, g_App.m_Skin.GetColor(5));
        CBasicImageResource::BlendImage(&m_canvas, &m_bmpView, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
        if (selection)
            m_outline.DrawAnts(&m_canvas, m_rcPicture, g_nAntsStep);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    if (newSecond && selection) {
        // The ants are painted into the canvas itself, so the picture is put over the former ones
        // before the next step is drawn. Otherwise the steps would pile up into a solid line.
        CBasicImageResource::BlendImage(&m_canvas, &m_bmpView, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
        m_outline.DrawAnts(&m_canvas, m_rcPicture, g_nAntsStep);
        UpdateRectangle(m_rcPicture, true);
        return true;
    }
    return false;
}

bool CSEditView::ProcessMessage(SpriteMesPtr mes)
{
    // Messages from the tool's panel or its direct children, and algorithm messages without a
    // sender, go to the tool and then straight to the base class. They skip the switch below,
    // where an id of the tool's panel could be taken for one of the view's own commands.
    if (g_Tools.IsTool(m_pObject)) {
        auto* tool = static_cast<CTool*>(m_pObject);
        const CSprite* panel = tool->GetPanel();
        const bool fromPanel = panel && mes->sender
                               && (mes->sender == panel || static_cast<CSprite*>(mes->sender)->m_pParent == panel);
        if (fromPanel || (mes->code == SMES_ALGORITHM && !mes->sender)) {
            tool->ProcessMessage(mes);
            return CZoomableView::ProcessMessage(mes);
        }
    }
    switch (mes->code) {
    case SMES_SCROLL_UP:
    case SMES_SCROLL_DOWN:
    case SMES_SCROLL_POS:
        if (mes->sender == &m_hScroll || mes->sender == &m_vScroll) {
            const bool vertical = mes->sender == &m_vScroll;
            wxPoint origin;
            {
                wxMutexLocker lock(m_mutex);
                origin = m_rcVisible.GetPosition();
                // The origin counts in source pixels, so a step of fixed length on the screen is
                // divided by the ratio: at 200% it moves half as many source pixels as at 100%.
                const int step = int(kScrollStep / m_dRatio);
                int& axis = vertical ? origin.y : origin.x;
                if (mes->code == SMES_SCROLL_POS)
                    axis = static_cast<CSScrollBar*>(mes->sender)->GetPos();
                else
                    axis += mes->code == SMES_SCROLL_DOWN ? step : -step;
            }
            CaculateRect(origin);
        }
        break;
    // Ids are tried in turn: best fit, the nine ratios at 2 to 10, the page's operations, storing
    // the selection. Only what is left reaches the current tool, so a tool's own menu must keep
    // clear of those ids.
    case SMES_MENU_COMMAND:
        // Both recompose through CaculateRect.
        if (mes->wparam == kMenuBestFit)
            FindBestFit();
        else if (mes->wparam >= 2 && mes->wparam < 2 + kMenuRatioCount)
            SetRatio(kMenuRatios[mes->wparam - 2]);
        else if (IsPageOperation(unsigned(mes->wparam)) && GetEditPage())
            GetEditPage()->m_ops.Run(unsigned(mes->wparam));
        else if (mes->wparam == kStoreSelection && GetEditPage())
            GetEditPage()->m_maskPage.OnAddMask();
        else if (g_Tools.IsTool(m_pObject))
            static_cast<CTool*>(m_pObject)->ProcessMessage(mes);
        break;
    case SMES_PANEL_CLICK:
        ProcessPanelFeedback(unsigned(mes->wparam));
        break;
    case SMES_VIEW_CHANGED:
        // Cleared before composing, so that a render pass that finds no bitmap later on can ask
        // again.
        m_bRecomposeAsked = false;
        UpdateView();
        UpdateInterface();
        if (CSEditPage* page = GetEditPage())
            page->OnDocumentChanged();
        break;
    default:
        break;
    }
    return CZoomableView::ProcessMessage(mes);
}

// The source point at the middle of the shown picture. The zoom buttons use it as the point to
// zoom about, since a click on the panel gives no position in the picture.
wxPoint CSEditView::DisplayCentre() const
{
    wxPoint centre;
    {
        wxMutexLocker lock(m_mutex);
        centre = wxPoint(m_rcPicture.x + m_rcPicture.width / 2, m_rcPicture.y + m_rcPicture.height / 2);
    }
    return ClientToSrc(centre, true);
}

void CSEditView::ProcessPanelFeedback(unsigned id)
{
    // Panel clicks from elsewhere can arrive here too; ids that neither of the view's two panels
    // holds are ignored.
    if (!m_cmdPanel.GetItem(id) && !m_selPanel.GetItem(id))
        return;
    CSEditPage* page = GetEditPage();
    switch (id) {
    case kZoomInItem:
    case kZoomOutItem:
        Zoom(id == kZoomInItem, DisplayCentre());
        break;
    case kBestFitItem:
        FindBestFit();
        break;
    case kRealSizeItem:
        {
            // Sets the ratio directly and starts from the top left corner, so unlike the zoom
            // buttons it does not keep the middle of the picture in place.
            wxMutexLocker lock(m_mutex);
            m_dRatio = 1.0;
        }
        CaculateRect(wxPoint(0, 0));
        break;
    case kRatioItem:
        PopupRatioMenu();
        break;
    case kWizardItem:
        // The tool is put away afterwards even when the wizard was cancelled.
        RunWizard();
        if (CSEditPage* page = GetEditPage())
            page->m_toolPage.SelectTool(nullptr);
        break;
    case kSaveItem:
        if (page) {
            // The tool is left before saving, so whatever it does on leaving happens before the
            // page writes the document.
            page->m_toolPage.SelectTool(nullptr);
            page->OnSave();
        }
        break;
    case kInfoItem:
        if (page)
            page->m_toolPage.SelectTool(nullptr);
        ShowExifDialog();
        break;
    case kAddImageItem:
    case kPrintItem:
        // The layers pane adds the picture; printing goes where the page's
        // menus send it.
        if (page) {
            page->m_toolPage.SelectTool(nullptr);
            page->DispatchCommand(id == kAddImageItem ? kAddImageCommand : kPrintCommand);
        }
        break;
    case kPluginApplyItem:
        if (page)
            page->OnPluginApply();
        break;
    case kSelClearItem:
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
        ClearSelection();
        break;
    case kSelFeatherItem:
        if (page)
            page->m_ops.OnFeather();
        break;
    case kSelEraseItem:
        if (page && m_pDoc)
            page->m_ops.SmartErase(&m_pDoc->m_Channel);
        break;
    case kSelMoreItem:
        PopupSelMenu();
        break;
    default:
        break;
    }
    m_cmdPanel.OnLossMouseCapture();
    m_cmdPanel.SetRedrawFlag();
}

void CSEditView::RunWizard()
{
    // Modal, and nothing happens unless it ends with OK. The command depends on whether there is a
    // selection, which is read after the dialog has closed. Sharpening runs at once; an ordinary
    // command is posted to the page as if chosen from its menu.
    CWizardDlg dlg;
    if (!dlg.Create("IDD_DLG_WIZARD", wxRect()) || dlg.DoModal() != CDialogSprite::kIDOK)
        return;
    CSEditPage* page = GetEditPage();
    if (!page)
        return;
    bool selection;
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        selection = page->m_doc.m_Channel.GetBuffer() != nullptr;
    }
    const CWizardBoard::COMMAND command = CWizardBoard::CommandOf(dlg.GetChoice(), selection);
    if (command.action == CWizardBoard::ACTION::kSharpenContrast)
        page->OnAdvSharpen(true);
    else if (command.action == CWizardBoard::ACTION::kCommand)
        page->PostMessage(SMES_MENU_COMMAND, command.id, 0, this);
}

void CSEditView::PopupRatioMenu()
{
    // The menu is emptied and filled on every opening; without this the items would be added a
    // second time.
    m_ratioMenu.Free(false);
    m_ratioMenu.AddMenuItemI(L"F", kMenuBestFit, Text("bestfit"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_ratioMenu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    for (int i = 0; i < kMenuRatioCount; ++i)
        m_ratioMenu.AddMenuItemI(nullptr, unsigned(2 + i), kMenuTexts[i], nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_ratioMenu.m_pOwner = this;
    if (m_pTopWnd)
        m_pTopWnd->PopupMenu(&m_ratioMenu, ClientToTop(wxPoint(m_rcClient.GetRight() + 1, m_rcClient.y)), true, false,
                             this);
}

void CSEditView::PopupSelMenu()
{
    CSMenu* subs[] = {&m_selSubMenu};
    // The menu is filled anew for the current document on each opening, then placed just right of
    // the item that opened it. That item's rectangle is relative to the selection panel, so the
    // panel converts it.
    PrepareMenu(&m_selMenu, MENU_SELECTION, subs, m_pDoc);
    const PanelItemPtr more = m_selPanel.GetItem(kSelMoreItem);
    if (m_pTopWnd && more)
        m_pTopWnd->PopupMenu(&m_selMenu, m_selPanel.ClientToTop(wxPoint(more->rect.GetRight() + 1, more->rect.y)), true,
                             true, this);
}

void CSEditView::UpdateInterface()
{
    wxRect box;
    if (m_pDoc) {
        wxMutexLocker docLock(m_pDoc->m_Lock);
        if (m_pDoc->m_Channel.GetBuffer())
            box = CChannelOP().GetMaskBoundary(&m_pDoc->m_Channel);
    }
    // Only selection tools and no tool show it.
    const bool toolAllows = !m_pObject || m_pObject->GetToolType() == CPreviewObject::kSelectionToolType;
    bool shown = false;
    wxPoint at;
    if (!box.IsEmpty() && toolAllows) {
        wxMutexLocker lock(m_mutex);
        // Converts the selection's corner from source to view pixels. With the picture at x 100,
        // the visible part starting at 50, a ratio of 2 and the selection at 80, the corner is at
        // 100 + 30 * 2 = 160.
        const wxPoint corner(m_rcPicture.x + int((box.x - m_rcVisible.x) * m_dRatio),
                             m_rcPicture.y + int((box.y - m_rcVisible.y) * m_dRatio));
        // The panel prefers to float 20 pixels above the corner. If that is outside the area, as
        // with a corner 10 pixels below its top, it sits on the corner itself. When the corner is
        // scrolled out of sight the panel is hidden.
        if (m_rcClient.Contains(corner.x, corner.y - kSelAbove)) {
            at = wxPoint(corner.x, corner.y - kSelAbove);
            shown = true;
        } else if (m_rcClient.Contains(corner)) {
            at = corner;
            shown = true;
        }
    }
    if (shown) {
        m_selPanel.MoveSprite(at.x, at.y, kSelPanelWidth, kSelIcon);
        m_selPanel.m_nAlpha = kSelAlpha;
    }
    if (m_selPanel.IsVisible(false) != shown)
        m_selPanel.ShowSprite(shown);
    m_bRedrawAll = true;
}

void CSEditView::DefaultScrollPause() { wxMilliSleep(kScrollPauseMs); }

// Scrolls the view by one step when the point is within a few pixels of the area's edge or beyond
// it. The axes are handled one after the other, each with its own pause, so a point in a corner
// moves the view twice.
void CSEditView::TryMoveViewByOutsidePoint(wxPoint p)
{
    if (!HasBitmap())
        return;
    wxRect area, visible;
    wxSize display;
    double ratio;
    {
        wxMutexLocker lock(m_mutex);
        area = m_rcClient;
        visible = m_rcVisible;
        display = m_rcPicture.GetSize();
        ratio = m_dRatio;
    }
    // One axis: the origin's new coordinate, or the old one when the point
    // is not near either edge or no more picture lies that way.
    const auto step = [ratio](int point, int areaFrom, int areaTo, int origin, int shown, int source, int displaySide) {
        if (shown >= source)
            return origin;
        // A sixth of the shown side, in source pixels: 600 pixels at a ratio of 2 give 100 / 2 =
        // 50. At high zoom the division can come to 0, and the minimum of 1 keeps the view moving.
        const int by = std::max(1, int((displaySide / 6) / ratio));
        if (point < areaFrom + kScrollEdge && origin > 0)
            return origin - by;
        if (point > areaTo - kScrollEdge && origin + shown < source)
            return origin + by;
        return origin;
    };
    const int x = step(p.x, area.x, area.GetRight(), visible.x, visible.width, m_nSrcWidth, display.x);
    if (x != visible.x) {
        CaculateRect(wxPoint(x, visible.y));
        m_pScrollPause();
        // CaculateRect may settle on another x than the one asked for. It is read back so that the
        // vertical step starts from where the view really is.
        wxMutexLocker lock(m_mutex);
        visible.x = m_rcVisible.x;
    }
    const int y = step(p.y, area.y, area.GetBottom(), visible.y, visible.height, m_nSrcHeight, display.y);
    if (y != visible.y) {
        CaculateRect(wxPoint(visible.x, y));
        m_pScrollPause();
    }
}

bool CSEditView::PtInScrollBar(wxPoint p) const
{
    return (m_hScroll.IsVisible(false) && m_hScroll.m_rect.Contains(p))
           || (m_vScroll.IsVisible(false) && m_vScroll.m_rect.Contains(p));
}

void CSEditView::ClearSelection()
{
    if (!m_pDoc)
        return;
    {
        wxMutexLocker docLock(m_pDoc->m_Lock);
        if (!m_pDoc->m_Channel.GetBuffer())
            return;
        // The selection is kept under a name before it is freed, so it can still be found
        // afterwards. Without a selection the method has returned already, and neither the kept
        // one nor the modified flag is touched.
        m_pDoc->KeepSelectionAs(Text("Lastarea"));
        m_pDoc->m_Channel.Free();
    }
    m_pDoc->m_bModified = true;
}

void CSEditView::DefaultExifDialog(CMetaData::EXIF_INFO* info, const wchar_t* path)
{
    if (COrvaneDlg* main = COrvaneDlg::Get())
        if (IPhotoLibrary* library = main->GetLibrary())
            library->ShowPhotoProperties(info, path);
}

void CSEditView::ShowExifDialog()
{
    CSEditPage* page = GetEditPage();
    if (!page || !m_pDoc)
        return;
    // The data comes from the file the document is named after, not from the open picture. A
    // document without a name, or whose file cannot be read, gets the error message and no dialog.
    const wxString path(m_pDoc->m_szName);
    CMetaData meta(0, 0);
    if (path.empty() || !meta.FromFile(path.wc_str())) {
        page->Ask(L"cannotloadexif", MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    if (m_exifDialog)
        m_exifDialog(&meta.m_Info, path.wc_str());
    // Read from the file again instead of taken from the local copy, so the page holds what the
    // file contains once the dialog call has returned.
    page->m_metaData.FromFile(path.wc_str());
}

// True only when the visible part is the whole picture, for instance 0, 0, 800, 600 for a picture
// of 800 x 600. There is then nothing to pan to.
bool CSEditView::PictureFits() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcVisible == wxRect(0, 0, m_nSrcWidth, m_nSrcHeight);
}

bool CSEditView::OfferedToObject(wxPoint p)
{
    // Holding Space suspends the tool so that the picture can be panned. Child sprites normally
    // keep the pointer for themselves, but an object with the capture goes on receiving it, so a
    // drag may cross a panel.
    return m_pObject && !m_pSpaceHeld() && (!GetSpriteUnderCursor(p) || m_pObject->m_bCapture);
}

bool CSEditView::MayPan(wxPoint p)
{
    bool onPicture;
    {
        wxMutexLocker lock(m_mutex);
        onPicture = m_rcPicture.Contains(p);
    }
    // HasBitmap has to come before PictureFits, because it refreshes the source size that
    // PictureFits compares with.
    return !GetSpriteUnderCursor(p) && (!m_pObject || m_pSpaceHeld()) && HasBitmap() && onPicture && !PictureFits();
}

void CSEditView::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    const wxPoint relative = p - GetAreaOrigin();
    const bool offered = OfferedToObject(p);
    if (offered) {
        if (m_cursor.m_pImage) {
            if (IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr)
                host->SetStockCursor(wxCURSOR_BLANK);
            m_cursor.ShowSprite(true);
            m_cursor.MoveCursor(p);
        }
        if (m_pTopWnd)
            m_pTopWnd->Focus(this, false);
        // A move counts as a drag only if the button went down while the object was being offered
        // input. A button pressed elsewhere and moved in does not count, and a move with the
        // button up clears the mark even if the release was never seen.
        bool drag = false;
        if (event.LeftIsDown())
            drag = m_bPressed;
        else
            m_bPressed = false;
        if (m_pObject->OnMouseMove(event, drag, m_ptLast, relative)) {
            m_ptLast = relative;
            return;
        }
    }
    m_cursor.ShowSprite(false);
    m_ptLast = offered ? relative : p;
    if (!GetSpriteUnderCursor(p) && (!m_pObject || m_pSpaceHeld())) {
        if (m_bPanning) {
            wxPoint origin;
            {
                wxMutexLocker lock(m_mutex);
                // Picks the origin that keeps the source point grabbed at the start under the
                // pointer. With the anchor at 300, the pointer 100 pixels into the picture and a
                // ratio of 2, the origin becomes 300 - 50 = 250.
                origin = wxPoint(m_ptPanAnchor.x - int((p.x - m_rcPicture.x) / m_dRatio + 0.5),
                                 m_ptPanAnchor.y - int((p.y - m_rcPicture.y) / m_dRatio));
            }
            CaculateRect(origin);
        }
        OnSetCursor(p);
    }
    CMessageSprite::OnMouseMove(p, event);
}

void CSEditView::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // The object has the first say. Panning starts only without an object or with Space held, so a
    // press that the tool declines does not turn into a pan.
    if (OfferedToObject(p)) {
        m_bPressed = true;
        m_ptLast = p - GetAreaOrigin();
        if (m_pObject->OnButtonDown(true, m_ptLast, event))
            return;
    }
    if (MayPan(p) && !m_bPanning) {
        SetMouseCapture();
        m_bPanning = true;
        // The anchor is a source position and stays fixed for the whole pan; OnMouseMove computes
        // every origin from it, so rounding does not add up from move to move.
        m_ptPanAnchor = ClientToSrc(p, true);
    }
    CMessageSprite::OnLButtonDown(p, event);
}

void CSEditView::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    m_bPressed = false;
    if (OfferedToObject(p) && m_pObject->OnButtonUp(true, p - GetAreaOrigin(), event))
        return;
    if (m_bPanning) {
        m_bPanning = false;
        ReleaseMouseCapture();
        return;
    }
    CMessageSprite::OnLButtonUp(p, event);
}

void CSEditView::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    // Space does not matter for the right button.
    if (m_pObject && (!GetSpriteUnderCursor(p) || m_pObject->m_bCapture)
        && m_pObject->OnButtonDown(false, p - GetAreaOrigin(), event))
        return;
    CMessageSprite::OnRButtonDown(p, event);
}

void CSEditView::OnRButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_pObject && (!GetSpriteUnderCursor(p) || m_pObject->m_bCapture)
        && m_pObject->OnButtonUp(false, p - GetAreaOrigin(), event))
        return;
    CMessageSprite::OnRButtonUp(p, event);
}

void CSEditView::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (m_pObject && (!GetSpriteUnderCursor(p) || m_pObject->m_bCapture))
        m_pObject->OnDbClick(true, p - GetAreaOrigin(), event);
}

void CSEditView::OnLossMouseCapture()
{
    // Without this the picture would go on following the pointer after the capture is lost, as no
    // button release may arrive to end the pan.
    m_bPanning = false;
    if (m_pObject)
        m_pObject->OnLossCapture();
}

void CSEditView::OnMouseWheel(wxPoint p, short delta)
{
    // The lock and a sprite under the pointer stop only the view's own reaction; the event is
    // passed on in either case.
    if (!GetSpriteUnderCursor(p) && !m_bWheelLock)
        CZoomableView::OnMouseWheel(p, delta);
    CMessageSprite::OnMouseWheel(p, delta);
}

void CSEditView::OnTrackZoom(wxPoint p, double magnification)
{
    if (!GetSpriteUnderCursor(p))
        CZoomableView::OnTrackZoom(p, magnification);
    CMessageSprite::OnTrackZoom(p, magnification);
}

void CSEditView::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (!m_pObject) {
        // Posted to the view itself; ProcessMessage recognises the id as a page operation and lets
        // the page carry it out.
        if (code == WXK_DELETE)
            PostMessage(SMES_MENU_COMMAND, kDeleteSelected, 0, this);
        return;
    }
    // Escape is a control code as well, so it must be tested before the codes up to 31, or the
    // tool would receive it as a key. Ordinary characters are not handled here but wait for
    // OnChar.
    if (code == WXK_SHIFT || code == WXK_CONTROL) {
        m_pObject->OnKeyStateChanged(event);
    } else if (code == WXK_ESCAPE) {
        if (CSEditPage* page = GetEditPage())
            page->SelectTool(nullptr);
    } else if (code <= 31 || std::find(std::begin(kSpecialKeys), std::end(kSpecialKeys), code) != std::end(kSpecialKeys)) {
        // A tool that does not use Delete leaves it to the selection.
        if (!m_pObject->OnChar(uint16_t(code), true, event) && code == WXK_DELETE)
            PostMessage(SMES_MENU_COMMAND, kDeleteSelected, 0, this);
    } else if (code == WXK_SPACE) {
        // Space switches between tool and panning, so the cursor is chosen again. A key event is
        // handled without a pointer position here, and the middle of the view stands in for it.
        OnSetCursor(wxPoint(m_rect.width / 2, m_rect.height / 2));
    }
}

void CSEditView::OnKeyUp(wxKeyEvent& event)
{
    if (!m_pObject)
        return;
    const int code = event.GetKeyCode();
    if (code == WXK_SPACE)
        OnSetCursor(wxPoint(m_rect.width / 2, m_rect.height / 2));
    else if (code == WXK_SHIFT || code == WXK_CONTROL)
        m_pObject->OnKeyStateChanged(event);
}

void CSEditView::OnChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Codes up to 31 were already sent by OnKeyDown as special keys; passing them here as well
    // would give them to the tool twice.
    if (m_pObject && code > 31)
        m_pObject->OnChar(uint16_t(code), false, event);
}

bool CSEditView::OnSetCursor(wxPoint p)
{
    // The current object owns the cursor over the picture.
    if (OfferedToObject(p))
        return true;
    // Tested after the object, so the panning cursor appears only with no tool or with Space held,
    // and only over a picture that is not wholly in sight.
    if (MayPan(p))
        return ToolSetCursor(kToolCursorOwn);
    return CZoomableView::OnSetCursor(p);
}
