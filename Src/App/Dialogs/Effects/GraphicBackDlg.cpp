/*
 * Puts a cut-out layer on a generated background, optionally with a shadow, and on OK replaces the
 * edited document with the result. A preview runs as a chain on the algorithm thread: OnPreview
 * starts the background, OnStepEnd starts the shadow or frees the old one, and ComposePreview
 * merges the parts into the destination. MakeNow runs the same chain directly when OK comes before
 * a current preview exists. The mouse handlers edit the points and colours of the current style
 * and the shadow offset, from which the parameter records are filled. m_pLayer has to be set
 * before the dialog is initialised.
 */
#include "GraphicBackDlg.h"

#include <algorithm>
#include <cwchar>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "DialogControls.h"
#include "EditedDocument.h"
#include "GlobalData.h"
#include "HelpPool.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SMessageDlg.h"

namespace {

constexpr int kChildZ = 2;
constexpr unsigned char kCheckKind = 2;
constexpr CPixel16 kWhite{65535, 65535, 65535, 65535};
constexpr CPixel16 kBlack{0, 0, 0, 65535};
constexpr CPixel8 kPictureFrame{0, 0, 0, 255};
constexpr CPixel8 kShadowFrame{0xE6, 0xE6, 0xE6, 255};
constexpr CPixel8 kShadowMark{0xC8, 0xC8, 0xC8, 255};
// Half of the 25.5-pixel frame drawn round the picture.
constexpr int kFrameHalf = 12;

// The points and colours every style starts from.
const CGraphicBackDlg::STYLE_SET kDefaultStyles[CGraphicBackDlg::kStyleCount] = {
    {{50, 50}, kWhite, {50, 50}, kBlack},
    {{50, 0}, kWhite, {50, 100}, kBlack},
    {{50, 50}, kWhite, {100, 100}, kBlack},
    {{50, 50}, kWhite, {50, 100}, kBlack},
};

CPixel8 ToScreen(CPixel16 colour)
{
    CPixel8 out{};
    CColorSpace::PixelToSRGB8(&colour, &out, 1);
    out.a = 255;
    return out;
}

// Shared by hit testing and drawing, so the square that reacts to the mouse is the one on screen.
wxRect PointSquare(wxPoint centre)
{
    const int half = CGraphicBackDlg::kPointSide / 2;
    return wxRect(centre.x - half, centre.y - half, CGraphicBackDlg::kPointSide, CGraphicBackDlg::kPointSide);
}

} // namespace

CGraphicBackDlg::CGraphicBackDlg() : m_pChooseColour(QuorinPickAColor)
{
    // The opener records the step of the whole document.
    m_bRecordHistory = false;
    ResetStyles();
}

CGraphicBackDlg::~CGraphicBackDlg() = default;

void CGraphicBackDlg::ResetStyles() { std::copy(std::begin(kDefaultStyles), std::end(kDefaultStyles), m_styles); }

bool CGraphicBackDlg::OnInitDialog()
{
    if (!m_pLayer || !m_pLayer->GetBuffer() || !CFilterDialog::OnInitDialog() || !GetDestination())
        return false;
    m_styleIcons.Free();
    // One icon per style is needed, since the loop below indexes the images by style number.
    if (!m_styleIcons.Create(CBasicImageResource::GetSkinPath("graphstyle.png").wc_str(), kStyleIconCell) ||
        m_styleIcons.m_images.size() < size_t(kStyleCount))
        return false;
    // A profile value outside the styles starts the plain colour.
    m_nStyle = g_Data.GetProfileInt("Mask", "GraphicBackType", 0);
    if (m_nStyle < 0 || m_nStyle >= kStyleCount)
        m_nStyle = 0;
    CMessageSprite* place = GetDlgItem(kStylePlaceId);
    if (!place || !m_stylePanel.Create(this, nullptr, kStylePanelId, place->m_rect, kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_stylePanel);
    }
    for (int i = 0; i < kStyleCount; ++i) {
        // The item id is the style number itself; ProcessMessage passes it straight to SetType.
        if (!m_stylePanel.AddItem(unsigned(i), wxRect(i * kStyleItemSide, 0, kStyleItemSide, kStyleItemSide),
                                  kCheckKind, nullptr, nullptr, m_styleIcons.m_images[size_t(i)]))
            return false;
    }
    AddUpdateDataPair(kSoftnessId, &m_nSoftness, DATA_INT, 0, 0);
    AddUpdateDataPair(kOpacityId, &m_nOpacity, DATA_INT, 0, 0);
    ResetStyles();
    m_stylePanel.CheckItem(unsigned(m_nStyle), true);
    UpdateData(false);
    Preview();
    return true;
}

// Makes the panel behave like radio buttons by setting or clearing the check of each style. The
// points and colours are kept per style, so going back to a style finds them as they were left.
void CGraphicBackDlg::SetType(int style)
{
    if (style < 0 || style >= kStyleCount)
        return;
    m_nStyle = style;
    for (int i = 0; i < kStyleCount; ++i)
        m_stylePanel.CheckItem(unsigned(i), i == style);
    m_stylePanel.SetRedrawFlag();
    SetRedrawFlag();
    Preview();
}

bool CGraphicBackDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER) {
        Preview();
    } else if (mes->code == SMES_PANEL_PRESS && mes->sender == &m_stylePanel && mes->lparam != 0) {
        SetType(int(mes->wparam));
    }
    return CFilterDialog::ProcessMessage(mes);
}

// The area the source picture takes inside its control after the margin and the fit. An empty
// rectangle means there is no control or no source, and callers have to test for it.
wxRect CGraphicBackDlg::GetPictureRect() const
{
    const CMessageSprite* control = GetDlgItem(kPictureId);
    const CQuorinImage16& source = m_session.GetSource();
    if (!control || !source.GetBuffer())
        return wxRect();
    wxRect r = control->m_rect;
    r.Deflate(kPictureMargin);
    return FitPictureInto(r, source.m_nWidth, source.m_nHeight);
}

// Whole-number percent to pixel, rounded down for these non-negative products: 50 percent of a
// width of 301 from x = 20 gives 20 + 150 = 170. At 100 percent the result is one past the last
// column or row.
wxPoint CGraphicBackDlg::PointPixel(const wxRect& picture, wxPoint percent)
{
    return wxPoint(picture.x + picture.width * percent.x / 100, picture.y + picture.height * percent.y / 100);
}

// Finds the control point under the mouse for the current style, using the same inset rectangle as
// DrawGraphicPreview. The first point is tested first and so wins where the two overlap, which
// matches its being drawn on top.
int CGraphicBackDlg::PointAt(wxPoint p) const
{
    const wxRect picture = GetPictureRect();
    if (picture.IsEmpty())
        return kNoPoint;
    wxRect inner = picture;
    inner.Deflate(1);
    const STYLE_SET& set = m_styles[m_nStyle];
    if (PointSquare(PointPixel(inner, set.point1)).Contains(p))
        return kFirstPoint;
    // A solid background has no second point to grab, just as none is drawn for it.
    if (m_nStyle != CGraphicMaker::kSolid && PointSquare(PointPixel(inner, set.point2)).Contains(p))
        return kSecondPoint;
    return kNoPoint;
}

wxRect CGraphicBackDlg::GetShadowBox() const
{
    const CMessageSprite* control = GetDlgItem(kShadowPlaceId);
    if (!control)
        return wxRect();
    const wxRect area = control->m_rect;
    return wxRect(area.x + (area.width - kShadowBoxSide) / 2, area.y + (area.height - kShadowBoxSide) / 2,
                  kShadowBoxSide, kShadowBoxSide);
}

// Takes the click's distance from the middle of the box as the shadow offset in pixels: 5 to the
// right and 3 above gives (5, -3), the middle itself gives no offset. Returns true when the click
// was in the box, so that the caller can ask for a preview.
bool CGraphicBackDlg::ClickShadowBox(wxPoint p)
{
    const wxRect box = GetShadowBox();
    if (box.IsEmpty() || !box.Contains(p))
        return false;
    const int half = kShadowBoxSide / 2;
    m_ptShadowOffset = wxPoint(p.x - box.x - half, p.y - box.y - half);
    SetRedrawFlag();
    return true;
}

void CGraphicBackDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // A press during a drag keeps the point already held.
    if (m_nDragged == kNoPoint) {
        m_nDragged = PointAt(p);
        if (m_nDragged != kNoPoint)
            SetMouseCapture();
    }
    if (ClickShadowBox(p))
        Preview();
    CFilterDialog::OnLButtonDown(p, event);
}

void CGraphicBackDlg::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_nDragged == kNoPoint) {
        OnSetCursor(p);
        CFilterDialog::OnMouseMove(p, event);
        return;
    }
    wxRect inner = GetPictureRect();
    inner.Deflate(1);
    // Also guards the divisions below against a picture too small to have an inside.
    if (inner.width < 1 || inner.height < 1)
        return;
    // The mouse may leave the picture during a drag, so the result is held to 0..100. With a width
    // of 200, 50 pixels in gives 25 and 30 pixels left of the edge gives 0.
    const wxPoint percent(std::clamp((p.x - inner.x) * 100 / inner.width, 0, 100),
                          std::clamp((p.y - inner.y) * 100 / inner.height, 0, 100));
    STYLE_SET& set = m_styles[m_nStyle];
    (m_nDragged == kFirstPoint ? set.point1 : set.point2) = percent;
    // The move redraws the control without asking for a preview; that waits for the end of the
    // drag. Until then the composed result is out of date, and this flag makes OnOK build a new
    // one.
    m_bPreviewCurrent = false;
    SetRedrawFlag();
}

void CGraphicBackDlg::EndDrag()
{
    // Cleared before the capture is released, so that a loss notice arriving from the release
    // finds no drag and asks for no second preview.
    m_nDragged = kNoPoint;
    ReleaseMouseCapture();
    Preview();
}

void CGraphicBackDlg::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_nDragged != kNoPoint)
        EndDrag();
    CFilterDialog::OnLButtonUp(p, event);
}

// Ends a drag whose capture was taken away before the button came up. The point stays where it was
// last moved.
void CGraphicBackDlg::OnLossMouseCapture()
{
    if (m_nDragged != kNoPoint) {
        m_nDragged = kNoPoint;
        Preview();
    }
    CFilterDialog::OnLossMouseCapture();
}

void CGraphicBackDlg::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    const int point = m_nDragged == kNoPoint ? PointAt(p) : kNoPoint;
    if (point == kNoPoint || !m_pChooseColour) {
        CFilterDialog::OnLButtonDbClk(p, event);
        return;
    }
    STYLE_SET& set = m_styles[m_nStyle];
    // A reference into the style set, so the assignment below changes the style's own colour.
    CPixel16& colour = point == kFirstPoint ? set.colour1 : set.colour2;
    const CPixel16 chosen = m_pChooseColour(colour);
    // A cancelled choice comes back transparent and keeps the colour.
    if (chosen.a == 0)
        return;
    colour = chosen;
    SetRedrawFlag();
    Preview();
}

bool CGraphicBackDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return CFilterDialog::OnSetCursor(p);
    // The order sets the priority: a running drag first, then a control point, then the shadow
    // box. Anywhere else the base class decides.
    if (m_nDragged != kNoPoint)
        host->SetArrowCursor();
    else if (PointAt(p) != kNoPoint)
        host->SetStockCursor(wxCURSOR_HAND);
    else if (GetShadowBox().Contains(p))
        host->SetStockCursor(wxCURSOR_CROSS);
    else
        return CFilterDialog::OnSetCursor(p);
    return true;
}

// A nonzero offset or softness asks for a shadow. With both at zero the shadow step is skipped,
// whatever the opacity.
bool CGraphicBackDlg::ShadowWanted() const
{
    return m_ptShadowOffset.x != 0 || m_ptShadowOffset.y != 0 || m_nSoftness != 0;
}

// The points are passed on as percentages, so the same settings fit a picture of any size.
void CGraphicBackDlg::FillBackgroundParam()
{
    const STYLE_SET& set = m_styles[m_nStyle];
    m_backParam = GRAPHIC_PARAM();
    m_backParam.nType = m_nStyle;
    m_backParam.nX1 = set.point1.x;
    m_backParam.nY1 = set.point1.y;
    m_backParam.nX2 = set.point2.x;
    m_backParam.nY2 = set.point2.y;
    m_backParam.clrFirst = set.colour1;
    m_backParam.clrSecond = set.colour2;
}

// Centres the layer on the background. The coordinates turn negative when the layer is larger, and
// the shift rounds down: a difference of -5 gives -3, where a division by 2 would give -2.
wxPoint CGraphicBackDlg::CutOutPosition() const
{
    if (!m_pLayer)
        return wxPoint();
    return wxPoint((int(m_background.m_nWidth) - int(m_pLayer->m_nWidth)) >> 1,
                   (int(m_background.m_nHeight) - int(m_pLayer->m_nHeight)) >> 1);
}

// Canvas size and object position come from m_background, so the background has to be finished
// before this is called; OnStepEnd and MakeNow keep that order.
void CGraphicBackDlg::FillShadowParam()
{
    const wxPoint at = CutOutPosition();
    m_shadowParam = SHADOW_PARAM();
    m_shadowParam.nSoftness = m_nSoftness;
    m_shadowParam.nOpacity = m_nOpacity;
    m_shadowParam.nOffsetX = m_ptShadowOffset.x;
    m_shadowParam.nOffsetY = m_ptShadowOffset.y;
    m_shadowParam.nCanvasWidth = int32_t(m_background.m_nWidth);
    m_shadowParam.nCanvasHeight = int32_t(m_background.m_nHeight);
    m_shadowParam.nObjectLeft = at.x;
    m_shadowParam.nObjectTop = at.y;
}

wxRect CGraphicBackDlg::ShadowRect() const
{
    // A freed shadow buffer is how the dialog records that there is no shadow. The empty rectangle
    // then makes ComposePreview and BuildDocument leave the shadow out.
    if (!m_shadow.GetBuffer())
        return wxRect();
    return wxRect(m_shadowMaker.m_nResultLeft, m_shadowMaker.m_nResultTop, int(m_shadow.m_nWidth),
                  int(m_shadow.m_nHeight));
}

void CGraphicBackDlg::OnPreview()
{
    if (!g_AThread || !m_pLayer || !GetDestination())
        return;
    // Stays false until ComposePreview succeeds, so a failed or abandoned chain leaves the result
    // marked as out of date.
    m_bPreviewCurrent = false;
    FillBackgroundParam();
    g_AThread->DoAlgorithm(&m_maker, GetSource(), &m_background, &m_backParam, kBackgroundStep);
}

// Moves the chain on after a finished step. A failed step starts nothing further here, but the
// base class is told of the end in every case.
void CGraphicBackDlg::OnStepEnd(int step, int ok)
{
    // A newer request runs next; this result is already stale.
    if (ok && !m_bPendingPreview) {
        if (step == kBackgroundStep) {
            FillShadowParam();
            if (ShadowWanted() && g_AThread) {
                g_AThread->DoAlgorithm(&m_shadowMaker, m_pLayer, &m_shadow, &m_shadowParam, kShadowStep);
            } else {
                // Without this the shadow of an earlier preview would still be composed.
                m_shadow.Free();
                ComposePreview();
            }
        } else if (step == kShadowStep) {
            ComposePreview();
        }
    }
    CFilterDialog::OnStepEnd(step, ok);
}

// Runs background, shadow and composition one after another on the calling thread. It uses the
// same makers, buffers and records as the preview chain, so that chain must be idle; OnOK waits
// for it first.
bool CGraphicBackDlg::MakeNow()
{
    if (!m_pLayer)
        return false;
    FillBackgroundParam();
    m_maker.m_pSrcImage = GetSource();
    m_maker.m_pDstImage = &m_background;
    m_maker.m_pParam = &m_backParam;
    if (!m_maker.DoAlgorithm())
        return false;
    FillShadowParam();
    if (ShadowWanted()) {
        m_shadowMaker.m_pSrcImage = m_pLayer;
        m_shadowMaker.m_pDstImage = &m_shadow;
        m_shadowMaker.m_pParam = &m_shadowParam;
        if (!m_shadowMaker.DoAlgorithm())
            return false;
    } else {
        m_shadow.Free();
    }
    return ComposePreview();
}

bool CGraphicBackDlg::ComposePreview()
{
    CQuorinImage16* dst = GetDestination();
    // The copy below takes the pixel count from the background, so the two images must have the
    // same size.
    if (!dst || !m_pLayer || !m_background.GetBuffer() || dst->m_nWidth != m_background.m_nWidth ||
        dst->m_nHeight != m_background.m_nHeight)
        return false;
    const int W = int(dst->m_nWidth), H = int(dst->m_nHeight);
    const wxPoint at = CutOutPosition();
    const wxRect object(at.x, at.y, int(m_pLayer->m_nWidth), int(m_pLayer->m_nHeight));
    const wxRect shadow = ShadowRect();
    m_rcLayer = shadow.IsEmpty() ? object : object.Union(shadow);
    {
        // Held while the destination is rewritten and released before the redraw flag is set.
        wxMutexLocker lock(m_viewAfter.m_mutex);
        std::copy_n(m_background.GetBuffer(), m_background.m_nTotalPixel, dst->GetBuffer());
        // Each row depends on its own pixels alone, so bands of rows can be worked on
        // independently.
        CHelpPool::RunRowBands(H, size_t(W) * size_t(H), [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                CPixel16* row = dst->GetRow(unsigned(y));
                // GetBottom is the last row inside, hence the + 1. For an empty shadow the range
                // is empty too, and the missing buffer is not touched.
                if (y >= shadow.y && y < shadow.GetBottom() + 1) {
                    const CPixel16* s = m_shadow.GetRow(unsigned(y - shadow.y));
                    // The shadow or the cut-out may reach past the canvas, so the columns are cut
                    // to 0..W while the source index still counts from the rectangle's own left
                    // edge.
                    for (int x = std::max(0, shadow.x); x < std::min(W, shadow.GetRight() + 1); ++x) {
                        // The shadow darkens by its alpha and its colour is not used: alpha 32768
                        // over white leaves 65535 * 32767 / 65535 = 32767. The largest product,
                        // 65535 * 65535, still fits in 32 bits.
                        const uint32_t keep = 65535u - s[x - shadow.x].a;
                        CPixel16& p = row[x];
                        p.b = uint16_t(p.b * keep / 65535u);
                        p.g = uint16_t(p.g * keep / 65535u);
                        p.r = uint16_t(p.r * keep / 65535u);
                    }
                }
                if (y >= object.y && y < object.GetBottom() + 1) {
                    const CPixel16* c = m_pLayer->GetRow(unsigned(y - object.y));
                    for (int x = std::max(0, object.x); x < std::min(W, object.GetRight() + 1); ++x) {
                        const CPixel16& o = c[x - object.x];
                        // The two weights add up to 65535, so the sums below also fit in 32 bits.
                        // The destination keeps the alpha copied from the background.
                        const uint32_t a = o.a, rest = 65535u - a;
                        CPixel16& p = row[x];
                        p.b = uint16_t((uint32_t(o.b) * a + uint32_t(p.b) * rest) / 65535u);
                        p.g = uint16_t((uint32_t(o.g) * a + uint32_t(p.g) * rest) / 65535u);
                        p.r = uint16_t((uint32_t(o.r) * a + uint32_t(p.r) * rest) / 65535u);
                    }
                }
            }
            return true;
        });
    }
    m_bPreviewCurrent = true;
    m_viewAfter.SetRedrawFlag();
    if (GetViewMode() == kModeDocument)
        DocumentChanged();
    return true;
}

// Builds two layers, the background and above it the object, with any shadow merged into the
// object's layer. It relies on m_background and m_shadow as the last preview or MakeNow left them.
bool CGraphicBackDlg::BuildDocument(COVDoc* out, const wchar_t* objectName) const
{
    if (!out || !m_pLayer || !m_background.GetBuffer() ||
        !out->AddImageLayer(&m_background, g_App.m_StringTab.Str("NewGraphicLayer"), -1))
        return false;
    const wxRect shadow = ShadowRect();
    if (shadow.IsEmpty())
        return out->AddImageLayer(m_pLayer, objectName, -1);
    // The object laid over its shadow (both straight colour), on the union
    // of their rectangles.
    const wxPoint at = CutOutPosition();
    const wxRect object(at.x, at.y, int(m_pLayer->m_nWidth), int(m_pLayer->m_nHeight));
    const wxRect all = object.Union(shadow);
    CQuorinImage16 both;
    if (!both.Create(unsigned(all.width), unsigned(all.height)))
        return false;
    CHelpPool::RunRowBands(all.height, size_t(all.width) * size_t(all.height), [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            const int y = all.y + row;
            // Inside this lambda the name hides the document parameter and stands for a row of the
            // merged image.
            CPixel16* out = both.GetRow(unsigned(row));
            for (int col = 0; col < all.width; ++col) {
                const int x = all.x + col;
                const CPixel16* s = shadow.Contains(x, y) ? &m_shadow.GetRow(unsigned(y - shadow.y))[x - shadow.x]
                                                          : nullptr;
                const CPixel16* c = object.Contains(x, y)
                                        ? &m_pLayer->GetRow(unsigned(y - object.y))[x - object.x]
                                        : nullptr;
                // Where one of the two is absent or fully transparent the other is taken
                // unchanged. That also keeps ao above zero in the last branch, which divides by
                // it.
                if (!s || s->a == 0) {
                    out[col] = c ? *c : CPixel16{0, 0, 0, 0};
                } else if (!c || c->a == 0) {
                    out[col] = *s;
                } else {
                    const double ac = c->a / 65535.0, as = s->a / 65535.0;
                    // With both alphas at about one half, ao is 0.5 + 0.5 * 0.5 = 0.75. An object
                    // value of 60000 over a black shadow then becomes 60000 * 0.5 / 0.75 = 40000:
                    // the colour is stored undimmed and the transparency stays in the alpha.
                    const double ao = ac + as * (1 - ac);
                    const auto mix = [&](uint16_t cc, uint16_t cs) {
                        return uint16_t(std::min(65535.0, (cc * ac + cs * as * (1 - ac)) / ao + 0.5));
                    };
                    out[col] = CPixel16{mix(c->b, s->b), mix(c->g, s->g), mix(c->r, s->r),
                                        uint16_t(std::min(65535.0, ao * 65535.0 + 0.5))};
                }
            }
        }
        return true;
    });
    if (!out->AddImageLayer(&both, objectName, -1))
        return false;
    const wxSharedPtr<COVLayer> layer = out->GetCurLayer();
    if (!layer)
        return false;
    // The merged image starts at the corner of the union, not at the object's own corner, so the
    // layer is moved there to keep the object in place.
    wxMutexLocker lock(layer->m_Lock);
    layer->m_x = all.x;
    layer->m_y = all.y;
    return true;
}

// Replaces the content of the edited document, or shows a message and keeps the dialog open if any
// stage fails. The new document is built completely in a local one first, so a failure while
// making or building it leaves the edited document as it was.
bool CGraphicBackDlg::OnOK()
{
    if (!UpdateData(true))
        return false;
    // Has to come before MakeNow, which writes to the buffers the algorithm thread uses.
    WaitIdleAndRelease(false);
    // OK before the last preview finished makes the result here.
    bool made = true;
    if (m_bPendingPreview || !m_bPreviewCurrent) {
        m_bPendingPreview = false;
        made = MakeNow();
    }
    COVDoc* edited = m_pEdited ? m_pEdited->GetOVDoc() : nullptr;
    COVDoc built;
    bool replaced = false;
    if (made && edited) {
        const wxSharedPtr<COVLayer> current = edited->GetCurLayer();
        wchar_t name[COVLayer::kNameLength] = {};
        // The array starts zeroed and the copy stops one short of its end, so a long name is cut
        // but still terminated.
        std::wcsncpy(name, current ? current->m_szName : g_App.m_StringTab.Str("matLayer"),
                     COVLayer::kNameLength - 1);
        if (BuildDocument(&built, name)) {
            std::wcsncpy(built.m_szName, edited->m_szName, COVDoc::kNameLength - 1);
            // The views still draw the layer that is being replaced.
            m_replacedLayer = current;
            replaced = edited->DuplicateFrom(&built);
        }
    }
    if (!replaced) {
        const wchar_t* text = g_App.m_StringTab.Str("unexpect");
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    return CFilterDialog::OnOK();
}

bool CGraphicBackDlg::RenderBaseLayer(unsigned now)
{
    // Read before the base class draws, since drawing may change the flag. The pictures below are
    // painted on full redraws, which is why the mouse handlers set the redraw flag.
    const bool full = m_bRedrawAll;
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (!full || !drawn || !m_canvas.GetBuffer())
        return drawn;
    DrawGraphicPreview();
    DrawShadowPosition();
    return true;
}

void CGraphicBackDlg::DrawGraphicPreview()
{
    const CMessageSprite* control = GetDlgItem(kPictureId);
    const wxRect picture = GetPictureRect();
    if (!control || picture.IsEmpty())
        return;
    wxRect frame = picture;
    frame.Inflate(kFrameHalf);
    CBasicImageResource::FillSolidRect(&m_canvas, frame.Intersect(control->m_rect), kPictureFrame, 255);
    // Leaves one pixel of the black frame visible round the gradient and gives the rectangle that
    // the points are measured in.
    wxRect inner = picture;
    inner.Deflate(1);
    if (inner.width < 1 || inner.height < 1)
        return;
    DrawGradient(inner);
    const STYLE_SET& set = m_styles[m_nStyle];
    const wxPoint first = PointPixel(inner, set.point1);
    if (m_nStyle != CGraphicMaker::kSolid) {
        const wxPoint second = PointPixel(inner, set.point2);
        CBasicImageResource pen;
        pen.MoveTo(first);
        pen.LineTo(&m_canvas, second, kPictureFrame, 10, 0, 255);
        DrawCtrlPoint(inner, set.point2, set.colour2);
    }
    // Drawn after the line and the second point, so the first point stays visible and on top where
    // they meet.
    DrawCtrlPoint(inner, set.point1, set.colour1);
}

// Paints the gradient at control size straight on the canvas, without waiting for the algorithm
// thread, so it follows a point while it is dragged. The weights come from CGraphicMaker, the
// class that also makes the background.
void CGraphicBackDlg::DrawGradient(const wxRect& rect)
{
    const STYLE_SET& set = m_styles[m_nStyle];
    const CPixel8 c1 = ToScreen(set.colour1), c2 = ToScreen(set.colour2);
    const double x1 = double(CGraphicMaker::PointPixel(set.point1.x, rect.width));
    const double y1 = double(CGraphicMaker::PointPixel(set.point1.y, rect.height));
    const double x2 = double(CGraphicMaker::PointPixel(set.point2.x, rect.width));
    const double y2 = double(CGraphicMaker::PointPixel(set.point2.y, rect.height));
    const double dd = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    // With both points in the same place dd is zero and there is no direction to blend along, so
    // the area takes the first colour.
    const bool plain = m_nStyle == CGraphicMaker::kSolid || dd == 0;
    const wxRect clip = rect.Intersect(wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)));
    for (int y = clip.y; y <= clip.GetBottom(); ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        for (int x = clip.x; x <= clip.GetRight(); ++x) {
            const double h =
                plain ? 0.0 : CGraphicMaker::Weight(m_nStyle, x - rect.x, y - rect.y, x1, y1, x2, y2, dd);
            // h is the share of the second colour and 0.5 rounds to the nearest value: h = 0.25
            // between 255 and 0 gives 191.
            row[x] = CPixel8{uint8_t(c1.b * (1 - h) + c2.b * h + 0.5), uint8_t(c1.g * (1 - h) + c2.g * h + 0.5),
                             uint8_t(c1.r * (1 - h) + c2.r * h + 0.5), 255};
        }
    }
}

wxPoint CGraphicBackDlg::DrawCtrlPoint(const wxRect& rect, wxPoint percent, CPixel16 colour)
{
    const wxPoint at = PointPixel(rect, percent);
    const CPixel8 fill = ToScreen(colour);
    const wxRect square = PointSquare(at);
    CBasicImageResource::FillSolidRect(&m_canvas, square, fill, 255);
    // Chooses an outline that stands out from the fill, with green weighing most. Pure green comes
    // to 153 and gets a black outline, pure red to 76 and gets a white one.
    const bool dark = (fill.b + 6 * fill.g + 3 * fill.r) / 10 <= 128;
    CBasicImageResource::Rectangle(&m_canvas, square, dark ? CPixel8{255, 255, 255, 255} : CPixel8{0, 0, 0, 255},
                                   255);
    return at;
}

void CGraphicBackDlg::DrawShadowPosition()
{
    const CMessageSprite* control = GetDlgItem(kShadowPlaceId);
    if (!control)
        return;
    CBasicImageResource::FillSolidRect(&m_canvas, control->m_rect, kPictureFrame, 255);
    const wxRect box = GetShadowBox();
    CBasicImageResource::Rectangle(&m_canvas, box, kShadowFrame, 255);
    const int half = kShadowBoxSide / 2;
    // The reverse of ClickShadowBox: the middle of the box plus the offset puts the mark back
    // where the click was.
    const wxPoint mark(box.x + half + m_ptShadowOffset.x, box.y + half + m_ptShadowOffset.y);
    CBasicImageResource::Rectangle(&m_canvas, wxRect(mark.x - 1, mark.y - 1, 3, 3), kShadowMark, 255);
}

void CGraphicBackDlg::Free(bool all)
{
    m_styleIcons.Free();
    CFilterDialog::Free(all);
    // Let go after the base class has freed its part, because the views may draw the replaced
    // layer until then.
    m_replacedLayer.reset();
}
