/*
 * Shows the mask document in a zoomable view and passes input to the selected tool. A change of
 * zoom or position goes through CaculateRect, which has UpdateView build a picture and swap it in;
 * RenderBaseLayer copies that picture to the canvas and posts a message when the document has
 * changed. Mouse events go to the tool first where ToolTakes allows it, and what the tool declines
 * serves panning and the base class. m_mutex guards the rectangles, the ratio and the finished
 * picture, and is held only briefly.
 */
#include "MaskView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/time.h>
#include <wx/utils.h>

#include "BasicImageResource.h"
#include "GlobalData.h"
#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskTool.h"
#include "QuorinApplication.h"
#include "QuorinImageList.h"
#include "RenderWindow.h"

namespace {

constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;
constexpr int kItemWidth = 40;
constexpr int kItemHeight = 39;
// The item style of the zoom strip's buttons.
constexpr unsigned char kItemKind = 1;
constexpr int kRatioItemX = 540;
constexpr int kRatioItemWidth = 60;
constexpr int kRatioShownWidth = 78;
constexpr int kRatioShownHeight = 38;
constexpr int kArrowStep = 16;
constexpr int kKeyShift = 306;
constexpr int kKeyControl = 308;
// The zoom strip: id, x, icon cell of "editview.png", tip key.
struct ZOOM_ITEM {
    unsigned id;
    int x;
    int icon;
    const char* tip;
};
constexpr ZOOM_ITEM kZoomItems[] = {{CMaskView::kZoomIn, 0, 0, "zoomin_panel"},
                                    {CMaskView::kZoomOut, 40, 1, "zoomout_panel"},
                                    {CMaskView::kRealSize, 80, 2, "realsize"},
                                    {CMaskView::kBestFit, 120, 3, "bestfit"}};

// Moves the outline's dashes on; one counter for every view.
std::atomic<unsigned> g_dashStep{0};

} // namespace

// The image size is copied here, so this has to be called again when the document's image changes
// size. A null document gives a size of 0 x 0.
void CMaskView::SetInterface(CMaskDoc* doc, CMaskHistory* history)
{
    m_pDoc = doc;
    m_pHistory = history;
    wxMutexLocker lock(m_mutex);
    m_nSrcWidth = doc ? int(doc->m_Image.m_nWidth) : 0;
    m_nSrcHeight = doc ? int(doc->m_Image.m_nHeight) : 0;
}

bool CMaskView::HasBitmap() { return m_pDoc && m_pDoc->m_Image.GetBuffer(); }

bool CMaskView::OnCreate()
{
    // SetInterface has to come first: without a document the view refuses to be created.
    if (!m_pDoc || !CZoomableView::OnCreate())
        return false;
    const int w = m_rect.width;
    if (!m_panel.Create(this, nullptr, kPanelID, wxRect(0, 0, std::max(w, 1), kPanelHeight), kChildZ))
        return false;
    CQuorinImageList icons;
    // The items below index this list by their icon cell, so a sheet with fewer cells than items
    // counts as a failure.
    if (!icons.Create(CBasicImageResource::GetSkinPath("editview.png").wc_str(), 24) ||
        icons.m_images.size() < std::size(kZoomItems))
        return false;
    for (const ZOOM_ITEM& item : kZoomItems) {
        if (!m_panel.AddItem(item.id, wxRect(item.x, 0, kItemWidth, kItemHeight), kItemKind, nullptr,
                             g_App.m_StringTab.Str(item.tip), icons.m_images[size_t(item.icon)]))
            return false;
    }
    if (!m_panel.AddItem(kRatioItem, wxRect(kRatioItemX, 0, kRatioItemWidth, kItemHeight), kItemKind, L"100%", nullptr,
                         nullptr))
        return false;
    m_children.push_back(&m_panel);
    if (!m_vScroll.Create(this, nullptr, kVScrollID, wxRect(0, 0, kScrollBarSide, 100), kChildZ) ||
        !m_hScroll.Create(this, nullptr, kHScrollID, wxRect(0, 0, 100, kScrollBarSide), kChildZ))
        return false;
    m_vScroll.ShowSprite(false);
    m_hScroll.ShowSprite(false);
    m_children.push_back(&m_vScroll);
    m_children.push_back(&m_hScroll);
    // The menu hangs on the top window and not in m_children, since PopupRatioMenu opens it
    // through that window.
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuID, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    if (!m_overlay.Create(this, nullptr, kOverlayID, wxRect(0, kPanelHeight, 1, 1), kChildZ))
        return false;
    // Hidden until SelectTool receives a tool.
    m_overlay.ShowSprite(false);
    m_children.push_back(&m_overlay);
    {
        wxMutexLocker lock(m_mutex);
        m_dRatio = 1.0;
    }
    // The components are stored as separate settings and cut to 16 bits. Alpha stays 0 because
    // composing uses only the background's colour.
    m_background = CPixel16{uint16_t(g_Data.GetProfileInt("Mask", "BkColorB", 0)),
                            uint16_t(g_Data.GetProfileInt("Mask", "BkColorG", 0)),
                            uint16_t(g_Data.GetProfileInt("Mask", "BkColorR", 0)), 0};
    return true;
}

void CMaskView::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_panel.MoveSprite(0, 0, w, kPanelHeight);
    if (PanelItemPtr ratio = m_panel.GetItem(kRatioItem)) {
        wxMutexLocker lock(m_panel.m_mutex);
        // Follows the right edge and replaces the place given in OnCreate: a width of 800 puts the
        // item at x 721.
        ratio->rect = wxRect(w - 79, 1, kRatioShownWidth, kRatioShownHeight);
    }
    {
        wxMutexLocker lock(m_mutex);
        // A view of 800 x 600 leaves a client area of 780 x 540 below the panel. The lower bound
        // of 0 covers windows smaller than the margins.
        m_rcClient = wxRect(0, kPanelHeight, std::max(w - 20, 0), std::max(h - 60, 0));
    }
    m_overlay.MoveSprite(m_rcClient);
    m_hScroll.MoveSprite(0, h - kScrollBarSide, std::max(w - kScrollBarSide, 0), kScrollBarSide);
    m_vScroll.MoveSprite(w - kScrollBarSide, kPanelHeight, kScrollBarSide, std::max(h - 57, 0));
    // Called with the lock released, because UpdateView takes m_mutex itself. Resizing asks for
    // the top left corner again.
    CaculateRect(wxPoint(0, 0));
    m_bRedrawAll = true;
}

wxPoint CMaskView::GetClientOrigin() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcClient.GetPosition();
}

bool CMaskView::IsWholeVisible() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcVisible == wxRect(0, 0, m_nSrcWidth, m_nSrcHeight);
}

wxPoint CMaskView::PictureCentre() const
{
    wxMutexLocker lock(m_mutex);
    return wxPoint(m_rcPicture.x + m_rcPicture.width / 2, m_rcPicture.y + m_rcPicture.height / 2);
}

void CMaskView::ShowRatio()
{
    // Rounded to the nearest whole percent: a ratio of 0.666 shows as 67%.
    const int percent = int(m_dRatio * 100 + 0.5);
    PanelItemPtr item = m_panel.GetItem(kRatioItem);
    if (!item)
        return;
    CQuorinImage8 text;
    const wxString caption = wxString::Format("%d%%", percent);
    // The text is rendered before the panel's mutex is taken, so the lock covers just the copy and
    // the swap. When rendering fails, the old caption stays.
    if (!g_App.m_ImageResource.StringToBitmap(caption.wc_str(), &text))
        return;
    {
        wxMutexLocker lock(m_panel.m_mutex);
        std::wcsncpy(item->caption, caption.wc_str(), _PANEL_ITEM_::kCaptionCapacity - 1);
        item->captionBmp.Swap(text);
    }
    m_panel.SetRedrawFlag();
}

void CMaskView::CaculateRect(wxPoint origin)
{
    // The base class comes first, since the steps after it work from the current ratio and visible
    // part.
    CZoomableView::CaculateRect(origin);
    ShowRatio();
    UpdateView();
    UpdateScrollBar();
}

void CMaskView::UpdateScrollBar()
{
    SyncScrollBars(m_hScroll, m_vScroll);
}

void CMaskView::SetShowMode(int mode)
{
    m_nShowMode = std::clamp(mode, int(CMaskPicture::kSource), int(CMaskPicture::kBackground));
    UpdateView();
}

// Rebuilds the picture from the visible part. Settings are copied out under m_mutex, the build
// runs under the document's mutex alone, and the result is swapped in under m_mutex again. The two
// locks are not nested here, so painting does not wait for a build and there is no lock order to
// respect.
void CMaskView::UpdateView()
{
    if (!HasBitmap())
        return;
    wxRect visible;
    double ratio;
    {
        wxMutexLocker lock(m_mutex);
        visible = m_rcVisible;
        ratio = m_dRatio;
    }
    if (visible.width <= 0 || visible.height <= 0)
        return;
    // The page may change what it wants shown between builds, so it is asked each time before the
    // picture is made.
    if (m_pPage)
        m_pPage->PrepareDisplay(&m_display);
    const wxSize size = CMaskPicture::DestinationSize(visible.GetSize(), ratio);
    {
        wxMutexLocker lock(m_mutex);
        // Centred in the client area: 400 pixels in a width of 780 start at 190. A picture wider
        // than the area gets a negative offset, 800 in 780 starting at -10, and sticks out evenly
        // on both sides.
        m_rcPicture = wxRect((m_rcClient.width - size.x) / 2 + m_rcClient.x,
                             (m_rcClient.height - size.y) / 2 + m_rcClient.y, size.x, size.y);
    }
    bool built;
    {
        wxMutexLocker doc(m_pDoc->m_mutex);
        built = m_builder.Build(*m_pDoc, m_nShowMode, ratio, visible.GetPosition(), visible.GetSize(), m_background,
                                m_display);
    }
    // A failed build leaves the previous picture and outline in place.
    if (!built)
        return;
    {
        wxMutexLocker lock(m_mutex);
        // Swapping instead of copying keeps the lock short. The builder is left with the previous
        // picture, whose buffer the next build replaces.
        m_Picture.Swap(m_builder.m_Picture);
        m_Outline.Swap(m_builder.m_Outline);
    }
    m_bRedrawAll = true;
}

// Returns true when the canvas was changed. A missing or outdated picture is not built here but
// requested through a message, which ProcessMessage answers with UpdateView.
bool CMaskView::RenderBaseLayer(unsigned now)
{
    if (!m_canvas.GetBuffer())
        return false;
    if (m_pDoc && !m_Picture.GetBuffer()) {
        // Nothing to build from before the view has a visible part.
        if (m_rcVisible.width > 0 && m_rcVisible.height > 0)
            PostMessage(SMES_VIEW_CHANGED, 0, 0, nullptr);
        return false;
    }
    // Reading and clearing in one step loses no change: a flag raised afterwards is seen by the
    // next pass, and several changes before it cost one rebuild.
    if (m_pDoc && m_pDoc->m_bRefresh.exchange(0))
        PostMessage(SMES_VIEW_CHANGED, 0, 0, nullptr);
    const int second = int(now / 1000);
    // True in the first pass of a new second: 2999 ms still counts as second 2, 3000 ms as second
    // 3. The dashes advance at this pace while nothing else is redrawn.
    const bool tick = second != m_nAnimSecond;
    m_nAnimSecond = second;
    // The rectangle is set before a build finishes, so for a while the outline may belong to the
    // earlier size; it is then left out.
    const bool outline = m_Outline.GetBuffer() && int(m_Outline.m_nWidth) == m_rcPicture.width &&
                         int(m_Outline.m_nHeight) == m_rcPicture.height;
    if (m_bRedrawAll) {
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, g_App.m_Skin.GetColor(5));
        CBasicImageResource::BlendImage(&m_canvas, &m_Picture, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
        if (outline)
            CMaskPicture::BlendOutline(&m_canvas, m_rcPicture.GetPosition(), m_Outline, g_dashStep++);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    if (tick && outline) {
        // Drawing the picture again wipes the previous dashes. The margin around it has not
        // changed, so only the picture's rectangle is reported.
        CBasicImageResource::BlendImage(&m_canvas, &m_Picture, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
        CMaskPicture::BlendOutline(&m_canvas, m_rcPicture.GetPosition(), m_Outline, g_dashStep++);
        UpdateRectangle(m_rcPicture, true);
        return true;
    }
    return false;
}

// Replaces the tool and its option panel; null leaves the view without a tool. The old tool is
// told to leave while it is still the current one, and its panel is taken out of the children
// before the new one is added.
bool CMaskView::SelectTool(CMaskTool* tool)
{
    if (m_pTool)
        m_pTool->OnLeaveTool();
    if (m_pOption) {
        wxMutexLocker lock(m_mutex);
        // The panel belongs to its tool, so it is removed from the list and not destroyed.
        m_children.erase(std::remove(m_children.begin(), m_children.end(), m_pOption), m_children.end());
        m_pOption = nullptr;
    }
    m_pTool = tool;
    // A button held during the change must not look like a drag begun with the new tool.
    m_bPressed = false;
    {
        wxMutexLocker lock(m_overlay.m_mutex);
        m_overlay.m_pOverlay = tool;
    }
    if (tool) {
        m_overlay.ShowSprite(true);
        if (CSprite* option = tool->GetPropertyPanel()) {
            wxMutexLocker lock(m_mutex);
            // The parent link is also what ProcessMessage relies on to recognise messages from the
            // panel and its direct children.
            option->m_pParent = this;
            option->m_pTopWnd = m_pTopWnd;
            m_children.push_back(option);
            m_pOption = option;
            option->MoveSprite(kOptionX, 0, kOptionWidth, kPanelHeight);
        }
    } else {
        m_overlay.ShowSprite(false);
    }
    m_overlay.SetRedrawFlag();
    m_bRedrawAll = true;
    return true;
}

// Decides whether the tool may have a mouse event. A tool holding the capture gets it even over
// another sprite, otherwise the pointer must be over bare view or the overlay. Holding space
// suspends the tool, which frees the drag for panning.
bool CMaskView::ToolTakes(wxPoint p) const
{
    if (!m_pTool || m_bSpaceDown)
        return false;
    return m_pTool->m_bCapture || GetSpriteUnderCursor(p) == nullptr ||
           GetSpriteUnderCursor(p) == static_cast<const CSprite*>(&m_overlay);
}

void CMaskView::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (ToolTakes(p)) {
        m_bPressed = true;
        // Tools work in coordinates relative to the client area, while p is relative to the view.
        // m_ptLast is kept in the tool's coordinates.
        m_ptLast = p - GetClientOrigin();
        if (m_pTool->OnButtonDown(true, m_ptLast, event))
            return;
    }
    const CSprite* under = GetSpriteUnderCursor(p);
    wxRect picture;
    {
        wxMutexLocker lock(m_mutex);
        picture = m_rcPicture;
    }
    // Reached without a tool or when the tool declined the press. Panning makes sense only while
    // part of the image is out of sight.
    if ((!under || under == &m_overlay) && picture.Contains(p) && !IsWholeVisible() && !m_bPanning) {
        SetMouseCapture();
        m_bPanning = true;
        // The source pixel under the pointer at the press; OnMouseMove shifts the view to keep it
        // there.
        m_ptDragAnchor = ClientToSrc(p, true);
        return;
    }
    CZoomableView::OnLButtonDown(p, event);
}

void CMaskView::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    // Cleared before the tool sees the release, so moves that follow are not reported as a drag.
    m_bPressed = false;
    if (ToolTakes(p) && m_pTool->OnButtonUp(true, p - GetClientOrigin(), event))
        return;
    if (m_bPanning) {
        m_bPanning = false;
        ReleaseMouseCapture();
        return;
    }
    CZoomableView::OnLButtonUp(p, event);
}

void CMaskView::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (ToolTakes(p)) {
        m_bPressed = true;
        m_ptLast = p - GetClientOrigin();
        if (m_pTool->OnButtonDown(false, m_ptLast, event))
            return;
    }
    CZoomableView::OnRButtonDown(p, event);
}

void CMaskView::OnRButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (ToolTakes(p) && m_pTool->OnButtonUp(false, p - GetClientOrigin(), event))
        return;
    CZoomableView::OnRButtonUp(p, event);
}

void CMaskView::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (ToolTakes(p)) {
        m_pTool->OnDbClick(true, p - GetClientOrigin(), event);
        return;
    }
    CZoomableView::OnLButtonDbClk(p, event);
}

void CMaskView::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (ToolTakes(p)) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(this, false);
        // A move counts as a drag only if the left button is down and the press was seen here.
        // With the button up the flag is cleared, which also ends a drag whose release went
        // elsewhere.
        bool pressed = false;
        if (event.LeftIsDown())
            pressed = m_bPressed;
        else
            m_bPressed = false;
        const wxPoint point = p - GetClientOrigin();
        const wxPoint last = m_ptLast;
        m_ptLast = point;
        if (m_pTool->OnMouseMove(event, pressed, last, point))
            return;
    }
    if (m_bPanning) {
        wxPoint origin;
        {
            wxMutexLocker lock(m_mutex);
            // With the anchor at source x 500, the pointer 100 pixels into the picture and ratio
            // 2, the new origin is 500 - 50 = 450, which brings pixel 500 back under the pointer.
            origin = wxPoint(m_ptDragAnchor.x - int((p.x - m_rcPicture.x) / m_dRatio + 0.5),
                             m_ptDragAnchor.y - int((p.y - m_rcPicture.y) / m_dRatio));
        }
        CaculateRect(origin);
    }
    const CSprite* under = GetSpriteUnderCursor(p);
    if (!under || under == &m_overlay)
        OnSetCursor(p);
    CZoomableView::OnMouseMove(p, event);
}

void CMaskView::OnMouseWheel(wxPoint p, short delta)
{
    const CSprite* under = GetSpriteUnderCursor(p);
    if ((!under || under == &m_overlay) && !m_bFreeHand)
        CZoomableView::OnMouseWheel(p, delta);
}

// Scrolls the view when a point nears or passes the edge of the client area, and returns true if
// it moved. The point is compared with m_rcClient, so it is in view coordinates and not relative
// to the client area as the tools' points are.
bool CMaskView::TryMoveViewByOutsidePoint(wxPoint point)
{
    constexpr int kEdge = 15;
    constexpr int kPauseMs = 100;
    const wxLongLong now = wxGetLocalTimeMillis();
    // Limits scrolling to one step per 100 ms, however often a drag calls this.
    if (now - m_nLastAutoScroll < kPauseMs)
        return false;
    wxRect client, visible, picture;
    double ratio;
    {
        wxMutexLocker lock(m_mutex);
        client = m_rcClient;
        visible = m_rcVisible;
        picture = m_rcPicture;
        ratio = m_dRatio;
    }
    if (ratio <= 0)
        return false;
    wxPoint origin = visible.GetPosition();
    if (visible.width < m_nSrcWidth) {
        // A sixth of the shown picture, converted to source pixels: 600 pixels wide at ratio 2
        // gives 100 / 2 = 50. The minimum of 1 keeps the view moving at high zoom.
        const int step = std::max(1, int((picture.width / 6) / ratio));
        if (point.x < client.x + kEdge && origin.x > 0)
            origin.x -= step;
        else if (point.x > client.x + client.width - kEdge && visible.x + visible.width < m_nSrcWidth)
            origin.x += step;
    }
    if (visible.height < m_nSrcHeight) {
        const int step = std::max(1, int((picture.height / 6) / ratio));
        if (point.y < client.y + kEdge && origin.y > 0)
            origin.y -= step;
        else if (point.y > client.y + client.height - kEdge && visible.y + visible.height < m_nSrcHeight)
            origin.y += step;
    }
    if (origin == visible.GetPosition())
        return false;
    // The time is noted only after a real move, so calls away from the edges do not delay the next
    // step.
    m_nLastAutoScroll = now;
    CaculateRect(origin);
    return true;
}

void CMaskView::OnTrackZoom(wxPoint p, double magnification)
{
    const CSprite* under = GetSpriteUnderCursor(p);
    if (!under || under == &m_overlay)
        CZoomableView::OnTrackZoom(p, magnification);
}

bool CMaskView::OnSetCursor(wxPoint p)
{
    // The cursor is left to the tool, which sets its own.
    if (ToolTakes(p))
        return true;
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    wxRect picture;
    {
        wxMutexLocker lock(m_mutex);
        picture = m_rcPicture;
    }
    const CSprite* under = GetSpriteUnderCursor(p);
    if (host && (!under || under == &m_overlay) && picture.Contains(p) && !IsWholeVisible()) {
        host->SetCustomCursor(g_App.m_Resource.GetGrabCursor());
        return true;
    }
    return CZoomableView::OnSetCursor(p);
}

// Space is only noted here and takes effect through ToolTakes. Shift and Control reach the tool on
// press and on release alike, so it can follow their state.
void CMaskView::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE)
        m_bSpaceDown = true;
    if (m_pTool && (key == kKeyShift || key == kKeyControl))
        m_pTool->OnKeyStateChanged(event);
}

void CMaskView::OnKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE)
        m_bSpaceDown = false;
    if (m_pTool && (key == kKeyShift || key == kKeyControl))
        m_pTool->OnKeyStateChanged(event);
}

void CMaskView::OnChar(wxKeyEvent& event)
{
    // The key code stands in when the event carries no Unicode value. Control characters below 32
    // are dropped, as are values that would not fit the 16-bit argument.
    const int c = event.GetUnicodeKey() != WXK_NONE ? int(event.GetUnicodeKey()) : event.GetKeyCode();
    if (m_pTool && c > 31 && c <= 0xFFFF)
        m_pTool->OnChar(static_cast<unsigned short>(c));
}

void CMaskView::OnLossMouseCapture()
{
    // The capture is already gone, so the flags are reset without releasing it again.
    m_bPanning = false;
    m_bPressed = false;
    if (m_pTool)
        m_pTool->OnLossCapture();
}

void CMaskView::PopupRatioMenu()
{
    FillRatioMenu(m_menu);
    if (!m_pTopWnd)
        return;
    wxRect client;
    {
        wxMutexLocker lock(m_mutex);
        client = m_rcClient;
    }
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(client.x + client.width, client.y)), true, false, this);
}

void CMaskView::ProcessPanelFeedback(unsigned item)
{
    switch (item) {
    case kZoomIn:
    case kZoomOut:
        // A button click has no useful pointer position, so the source point under the picture's
        // centre serves as the anchor.
        Zoom(item == kZoomIn, ClientToSrc(PictureCentre(), true));
        break;
    case kBestFit:
        FindBestFit();
        break;
    case kRealSize:
        {
            wxMutexLocker lock(m_mutex);
            m_dRatio = 1.0;
        }
        CaculateRect(wxPoint(0, 0));
        break;
    case kRatioItem:
        PopupRatioMenu();
        break;
    default:
        break;
    }
}

// Messages from the tool's option panel, and algorithm messages without a sender, go to the tool
// and then straight to CMessageSprite, past the switch below. Everything else is handled by the
// view and then passed to CZoomableView.
bool CMaskView::ProcessMessage(SpriteMesPtr mes)
{
    if (m_pTool) {
        CSprite* option = m_pTool->GetPropertyPanel();
        const bool fromOption =
            option && mes->sender && (mes->sender == option || mes->sender->m_pParent == option);
        if (fromOption || (mes->code == SMES_ALGORITHM && !mes->sender)) {
            m_pTool->ProcessMessage(mes);
            return CMessageSprite::ProcessMessage(mes);
        }
    }
    switch (mes->code) {
    case SMES_SCROLL_UP:
    case SMES_SCROLL_DOWN: {
        wxPoint origin;
        {
            wxMutexLocker lock(m_mutex);
            origin = m_rcVisible.GetPosition();
            // An arrow moves about 16 screen pixels at usual zooms: 32 source pixels at ratio 0.5
            // and 8 at ratio 2.
            const int step = int(kArrowStep / m_dRatio) * (mes->code == SMES_SCROLL_UP ? -1 : 1);
            if (mes->sender == &m_vScroll)
                origin.y += step;
            else
                origin.x += step;
        }
        CaculateRect(origin);
        break;
    }
    case SMES_SCROLL_POS: {
        wxPoint origin;
        {
            wxMutexLocker lock(m_mutex);
            // Both coordinates start from the current position, so the axis whose bar did not move
            // stays where it is.
            origin = m_rcVisible.GetPosition();
        }
        if (mes->sender == &m_vScroll)
            origin.y = m_vScroll.GetPos();
        else
            origin.x = m_hScroll.GetPos();
        CaculateRect(origin);
        break;
    }
    case SMES_MENU_COMMAND:
        RatioMenuCommand(unsigned(mes->wparam));
        break;
    case SMES_PANEL_CLICK:
        if (mes->sender == &m_panel)
            ProcessPanelFeedback(unsigned(mes->wparam));
        break;
    case SMES_VIEW_CHANGED:
        // Answers the request posted by RenderBaseLayer.
        UpdateView();
        break;
    default:
        break;
    }
    return CZoomableView::ProcessMessage(mes);
}
