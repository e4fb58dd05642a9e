/*
 * Shows a grid of small variants of the layer's crop and lets a click move the picture towards one
 * of them. Input handlers change the crop, the target or the animation state. RenderBaseLayer then
 * advances the animation one step per call and redraws the view when something changed. Drawing
 * looks each variant up in a per-mode cache, makes it from the small bitmap if absent, and
 * rebuilds the click map that the mouse handlers read. Position, caches, click map and animation
 * changes share m_lock, which is recursive because the methods holding it call one another. OnOK
 * runs the centre's steps on the full layer.
 */
#include "VisualDlg.h"

#include <algorithm>
#include <cstdlib>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "EditedDocument.h"
#include "HisHead.h"
#include "ImageSize.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SMessageDlg.h"
#include "Visual.h"

namespace {

using Lattice = CVisualLattice;

constexpr int kChildZ = 2;
constexpr int kIllustrationCell = 120;
constexpr int kZoomCell = 28;
// Cells of the icon list: the two illustrations, then zoom in and out.
constexpr size_t kZoomInIcon = 2;
constexpr size_t kZoomOutIcon = 3;
constexpr unsigned char kPushKind = 1;
constexpr unsigned char kCheckKind = 2;
// A release up to 4 pixels from the press on both axes is still a click: pressed at (100, 100),
// (104, 97) counts and (105, 100) does not.
constexpr int kClickSlack = 4;
// Taken off the pitch to get the longest side of a variant, so neighbours one pitch apart keep a
// gap: pitch 230 gives variants of at most 210 pixels.
constexpr int kCellMargin = 20;
constexpr double kColourZoom = 3.0;
constexpr double kZoomFactor = 1.3;
constexpr double kFadeStep = 0.2;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

} // namespace

CVisualDlg::CVisualDlg() = default;

CVisualDlg::~CVisualDlg() = default;

// The layout is read from m_rect only after MovMax, and the small bitmap comes last because it
// needs the pitch and crop that DecideSize sets. A missing layer, icon or control makes it return
// false.
bool CVisualDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    const CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    if (!layer || !layer->GetBuffer())
        return false;
    MovMax(0);
    const int W = m_rect.width;
    const int side = W - kSideWidth;
    // The size test guards the fixed indexes used later: the zoom-out icon is index 3, so at least
    // four images must have been loaded.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("visual.png").wc_str(), kIllustrationCell)
        || !m_icons.Add(CBasicImageResource::GetSkinPath("picviewtool.png").wc_str(), kZoomCell)
        || m_icons.m_images.size() <= kZoomOutIcon)
        return false;
    if (!m_panel.Create(this, nullptr, kPanelId, wxRect(side, 40, 150, 335), kChildZ))
        return false;
    struct ITEM {
        unsigned id;
        wxRect rect;
        unsigned char kind;
        const wchar_t* caption;
        const CQuorinImage8* icon;
    };
    // The tip also resets: it carries the reset item's id.
    const ITEM items[] = {
        {kExposureItem, wxRect(0, 0, 145, 35), kCheckKind, Text("ExposureVisual"), nullptr},
        {kColourItem, wxRect(0, 35, 145, 35), kCheckKind, Text("ColorVisual"), nullptr},
        {kIllustrationItem, wxRect(0, 70, 145, 130), CPanelSprite::kPassive, nullptr, nullptr},
        {kZoomInItem, wxRect(0, 200, 30, 30), kPushKind, nullptr, m_icons.m_images[kZoomInIcon]},
        {kZoomOutItem, wxRect(30, 200, 30, 30), kPushKind, nullptr, m_icons.m_images[kZoomOutIcon]},
        {kResetItem, wxRect(60, 200, 90, 30), kPushKind, Text("dlgReset"), nullptr},
        {kResetItem, wxRect(0, 240, 150, 90), kPushKind, Text("VisualTip"), nullptr},
    };
    for (const ITEM& item : items)
        if (!m_panel.AddItem(item.id, item.rect, item.kind, item.caption, nullptr, item.icon))
            return false;
    if (!m_amountLabel.Create(this, nullptr, kAmountLabelId, wxRect(side, 340, 150, 25), kChildZ, Text("dlgAmount"), 0,
                              0)
        || !m_amount.Create(this, nullptr, kAmountSliderId, wxRect(side, 365, 150, 25), kChildZ))
        return false;
    m_amount.SetRange(0, 100, kDefaultAmount, 1, nullptr);
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_panel);
        m_children.push_back(&m_amountLabel);
        m_children.push_back(&m_amount);
    }
    ShowModeItems();
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite(side, 450, 145, 25);
    if (CMessageSprite* cancel = GetDlgItem(kIDCancel))
        cancel->MoveSprite(side, 480, 145, 25);
    SetTitle(Text("VisualChanges"));
    DecideSize();
    // Centre and target start equal, at the unchanged picture.
    m_position = m_target = Lattice::POSITION{};
    return PrepareSmallBitmap();
}

// Derives the view, the pitch and the starting crop from the dialog size. With W 900 and H 700,
// narrow is 100, the view is 690 wide and 655 high, and the pitch is 690 / 3 = 230. The lower
// bounds keep the view at least 3 pixels each way and the pitch at least 1. It needs a current
// layer, which OnInitDialog has checked.
void CVisualDlg::DecideSize()
{
    const int W = m_rect.width;
    const int H = m_rect.height;
    const int narrow = std::abs(W - H) / 2;
    m_rcView = wxRect(5 + narrow, 40, std::max(3, W - 10 - 2 * narrow), std::max(3, H - 45));
    m_nPitch = std::max(1, m_rcView.width / 3);
    const CQuorinImage16* layer = m_pDoc->GetCurLayerImage();
    m_crop = Lattice::CentredSquare(wxSize(int(layer->m_nWidth), int(layer->m_nHeight)));
}

// Fits the crop into one cell, keeping its proportions. On failure the previous small bitmap stays
// in place.
bool CVisualDlg::PrepareSmallBitmap()
{
    const CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    if (!layer || m_crop.IsEmpty())
        return false;
    const int longest = std::max(1, m_nPitch - kCellMargin);
    const int64_t cw = m_crop.width, ch = m_crop.height;
    // The longer side gets the full length and the other is scaled down, but never below 1 pixel.
    // With 210 available, a 1600 x 1200 crop becomes 210 x 157. The 64-bit operands keep the
    // product from overflowing.
    const int w = cw >= ch ? longest : std::max(1, int(longest * cw / ch));
    const int h = cw >= ch ? std::max(1, int(longest * ch / cw)) : longest;
    // The crop is resampled where it lies: copying it first would cost a
    // large photo's worth of memory on every pan step.
    CQuorinImage16 small;
    if (!CImageSize().BilinearResize(layer, m_crop, &small, w, h))
        return false;
    // The slow resize went into a local image, so the mutex is held only for the exchange.
    wxMutexLocker lock(m_mutex);
    m_small.Swap(small);
    return true;
}

void CVisualDlg::Free(bool all)
{
    ClearCache();
    CAlgorithmDialog::Free(all);
}

// Takes m_mutex before m_lock; code that needs both must keep that order to avoid a deadlock. Node
// pointers handed out by FindInCache are invalid after this.
void CVisualDlg::ClearCache()
{
    wxMutexLocker lock(m_mutex);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_cache[0].clear();
    m_cache[1].clear();
    m_bRedrawAllVariants = true;
}

// The new bitmap must be in place before the cache is cleared. In the other order, a draw in
// between could cache variants of the old crop that would then stay.
void CVisualDlg::Refresh()
{
    PrepareSmallBitmap();
    ClearCache();
    SetRedrawFlag();
}

int CVisualDlg::GetAmount() const { return m_amount.GetValue(); }

CVisualLattice::POSITION CVisualDlg::GetPosition()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_position;
}

CVisualLattice::POSITION CVisualDlg::GetTarget()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_target;
}

std::vector<CVisualDlg::_CLICK_MAP_> CVisualDlg::ClickMap()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_clickMap;
}

// Linear search over the mode's list. The node still belongs to the cache, so the pointer holds
// only until the cache is cleared; adding nodes does not move it, since the list stores owning
// pointers.
const CVisualDlg::_PIC_NODE_* CVisualDlg::FindInCache(int mode, int a, int b, int c)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& node : m_cache[mode & 1])
        if (node->key[0] == a && node->key[1] == b && node->key[2] == c)
            return node.get();
    return nullptr;
}

// Makes one variant from the small bitmap with all five steps applied, converted to 8-bit sRGB for
// drawing. The caller puts the node into the cache; null means one of the stages failed.
std::unique_ptr<CVisualDlg::_PIC_NODE_> CVisualDlg::PrepareNode(int mode, const int* steps)
{
    VISUAL_PARAM param;
    param.nContrast = steps[Lattice::kContrast];
    param.nBrightness = steps[Lattice::kExposure];
    param.nRed = steps[Lattice::kRed];
    param.nGreen = steps[Lattice::kGreen];
    param.nBlue = steps[Lattice::kBlue];
    param.nStepSize = GetAmount();
    CVisual visual;
    visual.SetParam(&param);
    CQuorinImage16 variant;
    auto node = std::make_unique<_PIC_NODE_>();
    if (!visual.GetChangedImage(&m_small, &variant, param.nStepSize)
        || !node->image.Create(variant.m_nWidth, variant.m_nHeight) || !CColorSpace::ToSRGB(&variant, &node->image))
        return nullptr;
    // The key holds only the current mode's steps. The other mode's steps and the amount influence
    // the pixels too but are not in it, so whatever changes those has to clear the cache. Exposure
    // mode has two values, and its third key is fixed at 0 to match the lookup in DrawVariants; a
    // mismatch would make the variant anew at every drawing.
    const int first = mode == kExposureMode ? Lattice::kContrast : Lattice::kRed;
    for (int k = 0; k < 3; ++k)
        node->key[k] = mode == kExposureMode && k == 2 ? 0 : steps[first + k];
    return node;
}

// Advances the running animation by one step. A mode change has two phases, with the mode switched
// between them. When nothing runs it returns early, so an idle dialog is not redrawn.
void CVisualDlg::StepAnimation()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    switch (m_nAnimation) {
    case kMoving:
        if (Lattice::Glide(m_position, m_target))
            m_nAnimation = kStill;
        break;
    case kToColour:
        // From 1.0 the zoom grows 1.3, 1.69, 2.20, 2.86, 3.71, so the limit of 3 is passed after
        // five steps. The next call switches the mode and starts the fade, which needs five steps
        // of 0.2.
        if (m_dZoom < kColourZoom) {
            m_dZoom *= kZoomFactor;
            break;
        }
        if (m_nMode != kColourMode) {
            m_nMode = kColourMode;
            m_cache[0].clear();
            m_cache[1].clear();
            // The panel still shows the old mode; the handler of this message updates it.
            PostMessage(SMES_ANIMATION_ENDED, 0, 0, nullptr);
        }
        m_dFade = std::min(1.0, m_dFade + kFadeStep);
        if (m_dFade >= 1.0)
            m_nAnimation = kStill;
        break;
    case kToExposure:
        // The fade goes first here: 0.8, 0.6, 0.4, 0.2, then about 0. Comparing with 0.05 rather
        // than 0 absorbs the rounding left by repeated subtraction.
        if (m_dFade > 0.05) {
            m_dFade = std::max(0.0, m_dFade - kFadeStep);
            break;
        }
        if (m_nMode != kExposureMode) {
            m_nMode = kExposureMode;
            m_cache[0].clear();
            m_cache[1].clear();
            PostMessage(SMES_ANIMATION_ENDED, 0, 0, nullptr);
        }
        // Each step halves the distance to 1: from 3.0 it goes 2.0, 1.5, 1.25, 1.125, 1.0625.
        // Halving alone would take very long to arrive, so anything below 1.1 snaps to 1.0 and
        // ends the animation.
        m_dZoom = (m_dZoom + 1) * 0.5;
        if (m_dZoom < 1.1) {
            m_dZoom = 1.0;
            m_nAnimation = kStill;
        }
        break;
    default:
        return;
    }
    m_bRedrawAllVariants = true;
}

// The animation steps before the redraw test, so a step is visible in the same pass. If the base
// class has redrawn, the variants must be drawn again as well, even when no flag is set.
bool CVisualDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    StepAnimation();
    if ((!drawn && !m_bRedrawAllVariants) || !m_canvas.GetBuffer())
        return drawn;
    DrawVariants();
    UpdateRectangle(m_rcView, true);
    m_bRedrawAllVariants = false;
    return true;
}

// Clears the view, then draws the cells in the order the lattice gives. Missing variants are made
// here, so the first drawing after a cache clear costs the most.
void CVisualDlg::DrawVariants()
{
    CBasicImageResource::FillSolidRect(&m_canvas, m_rcView, CPixel8{0, 0, 0, 255}, 255);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Rebuilt at every drawing, so an index into it taken earlier may no longer fit.
    m_clickMap.clear();
    const wxPoint centre(m_rcView.x + m_rcView.width / 2, m_rcView.y + m_rcView.height / 2);
    const std::vector<Lattice::CELL> cells = m_nMode == kExposureMode
                                                 ? Lattice::ExposureCells(m_position, m_dZoom, m_nPitch, centre)
                                                 : Lattice::ColourCells(m_position, m_dFade, m_nPitch, centre);
    const int first = m_nMode == kExposureMode ? Lattice::kContrast : Lattice::kRed;
    for (const Lattice::CELL& cell : cells) {
        const _PIC_NODE_* node = FindInCache(m_nMode, cell.steps[first], cell.steps[first + 1],
                                             m_nMode == kExposureMode ? 0 : cell.steps[first + 2]);
        if (!node) {
            std::unique_ptr<_PIC_NODE_> made = PrepareNode(m_nMode, cell.steps);
            // A variant that cannot be made is left out.
            if (!made)
                continue;
            node = made.get();
            m_cache[m_nMode & 1].push_back(std::move(made));
        }
        const int w = int(node->image.m_nWidth);
        const int h = int(node->image.m_nHeight);
        // Centred on the cell by the variant's real size, which also becomes its click area.
        const wxRect at(int(cell.x) - w / 2, int(cell.y) - h / 2, w, h);
        // Opacity is rescaled so that a full 255 becomes 256, while 0 stays 0.
        CBasicImageResource::BlendImage(&m_canvas, &node->image, at.x, at.y, true, m_rcView,
                                        cell.alpha * 256 / 255);
        if (cell.clickable) {
            _CLICK_MAP_ entry;
            std::copy(std::begin(cell.steps), std::end(cell.steps), entry.steps);
            entry.rect = at;
            m_clickMap.push_back(entry);
        }
    }
}

void CVisualDlg::ShowModeItems()
{
    m_panel.CheckItem(kExposureItem, m_nMode == kExposureMode);
    m_panel.CheckItem(kColourItem, m_nMode == kColourMode);
    m_panel.SetItemIcon(kIllustrationItem, m_icons.m_images[m_nMode == kExposureMode ? 0 : 1]);
    m_panel.SetRedrawFlag();
}

// When the lattice refuses the step, nothing is redrawn. Otherwise its answer in more decides
// whether this button stays usable, and the opposite button is enabled because there is now a step
// to take back.
void CVisualDlg::ZoomIn()
{
    const CQuorinImage16* layer = m_pDoc->GetCurLayerImage();
    bool more = true;
    if (!Lattice::ZoomIn(m_crop, wxSize(int(layer->m_nWidth), int(layer->m_nHeight)), m_nPitch, &more))
        return;
    m_panel.EnableItem(kZoomInItem, more);
    m_panel.EnableItem(kZoomOutItem, true);
    Refresh();
}

void CVisualDlg::ZoomOut()
{
    const CQuorinImage16* layer = m_pDoc->GetCurLayerImage();
    bool more = true;
    if (!Lattice::ZoomOut(m_crop, wxSize(int(layer->m_nWidth), int(layer->m_nHeight)), &more))
        return;
    m_panel.EnableItem(kZoomOutItem, more);
    m_panel.EnableItem(kZoomInItem, true);
    Refresh();
}

// The cache has to go too: the reset also changes the other mode's steps, which the keys do not
// hold. The old target does nothing while no glide runs, and the next click overwrites it.
void CVisualDlg::ResetPosition()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_position = Lattice::POSITION{};
        m_nHover = kHoverNone;
    }
    ClearCache();
    SetRedrawFlag();
}

// Sets only the target; StepAnimation moves the centre there over the following draws.
void CVisualDlg::OnClickSample(const int* steps)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (int k = 0; k < Lattice::kValues; ++k)
        m_target.v[k] = steps[k];
    m_nAnimation = kMoving;
    m_bRedrawAllVariants = true;
}

// Returns an index into the click map, or kHoverNone. Where areas overlap, the one drawn first
// wins.
int CVisualDlg::HitTest(wxPoint p)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (size_t i = 0; i < m_clickMap.size(); ++i)
        if (m_clickMap[i].rect.Contains(p))
            return int(i);
    return kHoverNone;
}

void CVisualDlg::OnTrackZoom(wxPoint p, double magnification)
{
    if (m_rcView.Contains(p)) {
        if (magnification > 0)
            ZoomIn();
        else if (magnification < 0)
            ZoomOut();
    }
    CAlgorithmDialog::OnTrackZoom(p, magnification);
}

void CVisualDlg::OnMouseWheel(wxPoint p, short delta)
{
    if (m_rcView.Contains(p)) {
        if (delta > 0)
            ZoomIn();
        else if (delta < 0)
            ZoomOut();
    }
    CAlgorithmDialog::OnMouseWheel(p, delta);
}

void CVisualDlg::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    const CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    if (m_bPanning && layer) {
        // The crop is computed from its place at the press and the whole distance dragged, not
        // from the last move, so rounding does not add up during a long drag.
        const wxRect moved = Lattice::Pan(m_cropAtPress, p - m_ptPress, m_nPitch,
                                          wxSize(int(layer->m_nWidth), int(layer->m_nHeight)));
        if (moved != m_crop) {
            m_crop = moved;
            Refresh();
        }
        return;
    }
    if (!m_rcView.Contains(p) || !layer) {
        m_nHover = kHoverNone;
        CAlgorithmDialog::OnMouseMove(p, event);
        return;
    }
    m_nHover = HitTest(p);
    // Panning is offered only between the variants, and only when the crop is smaller than the
    // layer, since a full crop has nowhere to go.
    if (m_nHover == kHoverNone && m_crop != wxRect(0, 0, int(layer->m_nWidth), int(layer->m_nHeight)))
        m_nHover = kHoverPan;
}

// Relies on the hover state from the last mouse move: between variants it starts a pan and
// captures the mouse, on a variant it only notes the point for the click test.
void CVisualDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (!m_rcView.Contains(p)) {
        CAlgorithmDialog::OnLButtonDown(p, event);
        return;
    }
    if (m_nHover == kHoverPan && !m_bPanning) {
        m_bPanning = true;
        SetMouseCapture();
        m_ptPress = p;
        m_cropAtPress = m_crop;
    } else if (m_nHover >= 0) {
        m_ptPress = p;
    }
}

void CVisualDlg::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_bPanning) {
        m_bPanning = false;
        ReleaseMouseCapture();
        return;
    }
    if (!m_rcView.Contains(p)) {
        CAlgorithmDialog::OnLButtonUp(p, event);
        return;
    }
    // Clicks are ignored while an animation runs, because the cells are still changing.
    if (std::abs(p.x - m_ptPress.x) <= kClickSlack && std::abs(p.y - m_ptPress.y) <= kClickSlack
        && m_nAnimation == kStill) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The hovered index is used if it still lies within the current map; otherwise the point
        // is tested again.
        int entry = m_nHover >= 0 && m_nHover < int(m_clickMap.size()) ? m_nHover : HitTest(p);
        if (entry >= 0) {
            const _CLICK_MAP_ clicked = m_clickMap[size_t(entry)];
            OnClickSample(clicked.steps);
        }
    }
    // Moves the press point far outside the view, so a later release without its own press on a
    // variant is not taken for a click.
    m_ptPress = wxPoint(-1000, -1000);
}

bool CVisualDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host || !m_rcView.Contains(p))
        return CAlgorithmDialog::OnSetCursor(p);
    if (m_nHover >= 0)
        host->SetStockCursor(wxCURSOR_HAND);
    else if (m_nHover == kHoverPan)
        host->SetStockCursor(wxCURSOR_SIZING);
    else
        host->SetArrowCursor();
    return true;
}

// Ends the pan when the capture goes elsewhere; otherwise later moves would keep dragging the
// crop.
void CVisualDlg::OnLossMouseCapture()
{
    m_bPanning = false;
    CAlgorithmDialog::OnLossMouseCapture();
}

bool CVisualDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
        // The amount is not part of the cache keys, so every variant must be made again.
        if (mes->sender == &m_amount)
            Refresh();
        break;
    case SMES_ANIMATION_ENDED:
        ShowModeItems();
        break;
    case SMES_PANEL_CLICK:
        if (mes->sender != &m_panel)
            break;
        switch (mes->wparam) {
        case kExposureItem:
            // A mode change starts only from rest and only towards the other mode.
            if (m_nMode == kColourMode && m_nAnimation == kStill) {
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                // Set explicitly because a dialog opened directly in colour mode still has a zoom
                // of 1, and the way back has to start from 3.
                m_dZoom = kColourZoom;
                m_dFade = 1.0;
                m_nAnimation = kToExposure;
            }
            break;
        case kColourItem:
            if (m_nMode == kExposureMode && m_nAnimation == kStill) {
                std::lock_guard<std::recursive_mutex> guard(m_lock);
                m_dZoom = 1.0;
                m_dFade = 0.0;
                m_nAnimation = kToColour;
            }
            break;
        case kZoomInItem:
            ZoomIn();
            break;
        case kZoomOutItem:
            ZoomOut();
            break;
        case kResetItem:
            ResetPosition();
            break;
        default:
            break;
        }
        // The mode items show the mode, not the click.
        ShowModeItems();
        break;
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

// Computes the result into a separate image first, so a failed run leaves the layer untouched. It
// uses the centre, not the target: pressed during a glide, it takes the steps reached so far, cut
// to whole numbers, so 1.9 counts as 1.
bool CVisualDlg::OnOK()
{
    CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    const Lattice::POSITION at = GetPosition();
    VISUAL_PARAM param;
    param.nContrast = int(at.v[Lattice::kContrast]);
    param.nBrightness = int(at.v[Lattice::kExposure]);
    param.nRed = int(at.v[Lattice::kRed]);
    param.nGreen = int(at.v[Lattice::kGreen]);
    param.nBlue = int(at.v[Lattice::kBlue]);
    param.nStepSize = GetAmount();
    CVisual visual;
    visual.SetParam(&param);
    CQuorinImage16 result;
    auto tell = [this] {
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(Text("unexpect"), MSGBOX_ICON_INFORMATION, MSGBOX_OK,
                                                            false);
        return false;
    };
    if (!layer || !RunFinal([&] { return visual.GetChangedImage(layer, &result, param.nStepSize); }))
        return tell();
    COVDoc* doc = m_pDoc->GetOVDoc();
    // Exchanges the layer with the result, under the document's lock when there is one. Running it
    // a second time restores the original pixels, which result holds in the meantime.
    auto swap = [&] {
        if (doc) {
            wxMutexLocker lock(doc->m_Lock);
            layer->Swap(result);
        } else {
            layer->Swap(result);
        }
        m_pDoc->SetModified();
    };
    swap();
    if (m_bRecordHistory && m_pHistory
        && !m_pHistory->Backup(HIS_DOCUMENT, -1, Text("VisualChanges"), false, 0, nullptr, 0)) {
        // A change the history cannot hold is taken back.
        swap();
        return tell();
    }
    return CAlgorithmDialog::OnOK();
}
