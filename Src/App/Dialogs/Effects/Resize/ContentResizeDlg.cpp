/*
 * Shrinks the current layer to a smaller width or height, with a mask that can be handed to the
 * algorithm, and shows the result live. Each new mask starts an analysis run; the size runs that
 * follow use the same m_scale object and write to m_dest, which OnStepEnd converts to m_display
 * for drawing. A handle on the picture or a preset ratio sets m_target. OnOK puts a result of that
 * size into the layer, records the step and then settles the document's selections. Changing the
 * mask requires StopRun first, because a run reads it through m_param.
 */
#include "ContentResizeDlg.h"

#include <algorithm>
#include <cstring>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "EditedDocument.h"
#include "FastResample.h"
#include "FilterDialog.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RecoverFromMaskList.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kMenuZ = 201;
const CPixel8 kFrame{230, 230, 230, 255};
const CPixel8 kBlack{0, 0, 0, 255};

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// A selection without pixels counts as none, so callers need to test only the pointer.
const CChannel8* Selection(IEditedDocument* doc)
{
    const CChannel8* selection = doc ? doc->GetSelection() : nullptr;
    return selection && selection->GetBuffer() ? selection : nullptr;
}

bool HasMasks(IEditedDocument* doc)
{
    COVDoc* ov = doc ? doc->GetOVDoc() : nullptr;
    return Selection(doc) || (ov && !ov->m_rgpSelMasks.empty());
}

} // namespace

CContentResizeDlg::CContentResizeDlg() = default;

CContentResizeDlg::~CContentResizeDlg() = default;

// Keeps the order of the presets. A 16:9 preset is offered for a wide or square document but not
// for a tall one; a square preset suits every document.
std::vector<LOCK_RATIO> CContentResizeDlg::SuitingPresets(const std::vector<LOCK_RATIO>& all, wxSize document)
{
    std::vector<LOCK_RATIO> offered;
    for (const LOCK_RATIO& preset : all) {
        const bool suits = document.x < document.y   ? preset.nHeight >= preset.nWidth
                           : document.x > document.y ? preset.nWidth >= preset.nHeight
                                                     : true;
        if (suits)
            offered.push_back(preset);
    }
    return offered;
}

// Presets use two id ranges. The index is added whole to either base, so the high range starts at
// kHighPresetBase plus the length of the low one, and PresetIndex only has to subtract the base
// again.
unsigned CContentResizeDlg::PresetCommand(size_t index)
{
    const size_t low = kLastLowPresetCommand - kFirstPresetCommand + 1;
    return index < low ? kFirstPresetCommand + unsigned(index) : kHighPresetBase + unsigned(index);
}

int CContentResizeDlg::PresetIndex(unsigned command, size_t count)
{
    const size_t low = kLastLowPresetCommand - kFirstPresetCommand + 1;
    // Starting at count makes an id from neither range fail the last test and give -1, as does an
    // index past the end of the list.
    size_t index = count;
    if (command >= kFirstPresetCommand && command <= kLastLowPresetCommand)
        index = command - kFirstPresetCommand;
    else if (command >= kHighPresetBase + low)
        index = command - kHighPresetBase;
    return index < count ? int(index) : -1;
}

// The corner of the largest box of this ratio that fits the full rectangle from its top left. In
// 400 x 300 a ratio of 1:1 gives (300, 300) and 16:9 gives (400, 225). The sides are compared by
// cross products, which avoids rounding, and a ratio without positive parts gives the full size.
wxPoint CContentResizeDlg::RatioHandle(const wxRect& full, int ratioWidth, int ratioHeight)
{
    const int64_t W = full.width, H = full.height;
    if (ratioWidth <= 0 || ratioHeight <= 0)
        return wxPoint(full.x + full.width, full.y + full.height);
    if (H * ratioWidth < W * ratioHeight)
        return wxPoint(full.x + int(H * ratioWidth / ratioHeight), full.y + int(H));
    return wxPoint(full.x + int(W), full.y + int(W * ratioHeight / ratioWidth));
}

// Only one side can shrink at a time: the handle slides along the bottom or the right edge,
// whichever the pointer is nearer to. In a 400 x 300 rectangle at the origin, a pointer at (350,
// 290) is 50 from the right and 10 from the bottom, so the handle goes to (350, 300). At least one
// pixel of width or height remains.
wxPoint CContentResizeDlg::DragHandle(wxPoint pointer, const wxRect& full)
{
    const int right = full.x + full.width;
    const int bottom = full.y + full.height;
    if (right - pointer.x > bottom - pointer.y)
        return wxPoint(std::clamp(pointer.x, full.x + 1, right), bottom);
    return wxPoint(right, std::clamp(pointer.y, full.y + 1, bottom));
}

// Scales the handle's distance from the top left up to source pixels, with half the divisor added
// for rounding. With a 400 x 300 rectangle for a 1600 x 1200 source, a handle at 350, 300 gives
// 1400 x 1200. The result never exceeds the source.
wxSize CContentResizeDlg::TargetSize(wxPoint handle, const wxRect& full, wxSize source)
{
    if (full.width <= 0 || full.height <= 0)
        return source;
    const int64_t w = (int64_t(handle.x - full.x) * source.x + full.width / 2) / full.width;
    const int64_t h = (int64_t(source.y) * (handle.y - full.y) + full.height / 2) / full.height;
    // A picture of no pixels is never asked for.
    return wxSize(int(std::clamp<int64_t>(w, 1, source.x)), int(std::clamp<int64_t>(h, 1, source.y)));
}

// The caller holds the document's lock. The new channel is built completely before the swap, so a
// failed Create leaves both the selection and the saved ones as they were.
bool CContentResizeDlg::CutMasks(COVDoc& doc, wxSize size)
{
    if (doc.m_Channel.GetBuffer()
        && (int(doc.m_Channel.m_nWidth) != size.x || int(doc.m_Channel.m_nHeight) != size.y)) {
        CChannel8 cut;
        if (!cut.Create(unsigned(size.x), unsigned(size.y)))
            return false;
        // Pixels that the old selection did not cover stay at zero, unselected.
        std::memset(cut.GetBuffer(), 0, size_t(size.x) * size_t(size.y));
        const int w = std::min(size.x, int(doc.m_Channel.m_nWidth));
        const int h = std::min(size.y, int(doc.m_Channel.m_nHeight));
        for (int y = 0; y < h; ++y)
            std::memcpy(cut.GetRow(unsigned(y)), doc.m_Channel.GetRow(unsigned(y)), size_t(w));
        doc.m_Channel.Swap(cut);
    }
    // Saved selections keep their place; only the part on the new canvas
    // is expanded from now on.
    for (auto& saved : doc.m_rgpSelMasks) {
        saved->nCanvasWidth = size.x;
        saved->nCanvasHeight = size.y;
    }
    return true;
}

// True only for a Yes answer; callers that merely inform ignore it.
bool CContentResizeDlg::Tell(const char* key, int icon, int buttons)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(Text(key), icon, buttons, false) == MSGBOX_ID_YES;
}

bool CContentResizeDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    m_pSource = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    // Both buttons and the notice are checked here once, which is why they are used further down
    // without a test.
    if (!m_pSource || !m_pSource->GetBuffer() || !GetDlgItem(kDivider) || !GetDlgItem(kNotice)
        || !dynamic_cast<CSButton*>(GetDlgItem(kRatioButton)) || !dynamic_cast<CSButton*>(GetDlgItem(kMaskButton)))
        return false;
    MovMax(50);
    PreparePreset();
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ)
        || !m_corner.LoadFile(CBasicImageResource::GetSkinPath("corner.png")))
        return false;
    GetDlgItem(kNotice)->ShowSprite(false);
    // Starting from the source size makes an OK without any change end as a cancel.
    m_target = wxSize(int(m_pSource->m_nWidth), int(m_pSource->m_nHeight));
    dynamic_cast<CSButton*>(GetDlgItem(kRatioButton))->m_bDropDown = true;
    dynamic_cast<CSButton*>(GetDlgItem(kMaskButton))->m_bDropDown = true;
    // Comes last, since it starts a run and uses the notice, the buttons and the source prepared
    // above.
    Analyse();
    return true;
}

void CContentResizeDlg::PreparePreset()
{
    // Cleared before loading, so that a failed load leaves a menu with the custom entry alone.
    m_offered.clear();
    if (!m_presets.Load())
        return;
    const wxSize size = m_pDoc ? m_pDoc->GetCanvasSize() : wxSize(1, 1);
    m_offered = SuitingPresets(m_presets.Items(), size);
}

// Everything hangs on the divider's x: the buttons, notice and progress bar lie left of it, the
// preview right of it with 10 pixels free on either side. With a width of 1000 and a divider 2
// wide at 300, the preview runs from 312 for 678 pixels and ends at 990.
void CContentResizeDlg::MoveSprite(const wxRect& r)
{
    CAlgorithmDialog::MoveSprite(r);
    CMessageSprite* divider = GetDlgItem(kDivider);
    if (!divider)
        return;
    const int w = r.width;
    const int h = r.height;
    const int f = divider->m_rect.x;
    const int g = divider->m_rect.width;
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite(f - 160, h - 35, 70, 25);
    if (CMessageSprite* cancel = GetDlgItem(kIDCancel))
        cancel->MoveSprite(f - 80, h - 35, 70, 25);
    divider->MoveSprite(f, divider->m_rect.y, g, std::max(1, h - divider->m_rect.y - 40));
    if (CMessageSprite* notice = GetDlgItem(kNotice))
        notice->MoveSprite(10, h - 90, f - 20, 20);
    m_rcProgress = wxRect(10, h - 60, f - 30, 15);
    m_rcPreview = wxRect(f + g + 10, 40, w - (g + f + 20), h - 50);
}

void CContentResizeDlg::EnableButtons(bool enable)
{
    for (unsigned id : {kRatioButton, kMaskButton})
        if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id)))
            button->EnableButton(enable);
}

void CContentResizeDlg::SetButtonText(unsigned id, const wchar_t* text)
{
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id)))
        button->SetText(text);
}

// Ends the current run so that its mask or parameters may change. The aborted run still reports
// its end later, so it is counted here and OnStepEnd drops that report instead of taking it for
// the next run's.
void CContentResizeDlg::StopRun()
{
    if (g_AThread->m_bRunning) {
        ++m_nAbandoned;
        g_AThread->Abort();
    }
    // The abort is only a request; the run may read the mask until this wait is over.
    g_AThread->WaitWhileBusy();
    // A preview still waiting was meant for the old mask or state and must not start afterwards.
    m_bPendingPreview = false;
}

// While m_bAnalysing is set, the handle cannot be dragged and both buttons are off, so nothing
// asks for a size before the analysis is done. OnStepEnd undoes all of this.
void CContentResizeDlg::Analyse()
{
    m_bAnalysing = true;
    StopRun();
    if (CMessageSprite* notice = GetDlgItem(kNotice))
        notice->ShowSprite(true);
    EnableButtons(false);
    m_param.nAnalyse = 1;
    m_param.pMask = m_pMask;
    m_param.nWidth = 0;
    m_param.nHeight = 0;
    SetReceiver(true);
    g_AThread->DoAlgorithm(&m_scale, m_pSource, &m_dest, &m_param, kAnalyseStep);
    SetRedrawFlag();
}

void CContentResizeDlg::OnPreview()
{
    m_param.nAnalyse = 0;
    m_param.pMask = m_pMask;
    m_param.nWidth = m_target.x;
    m_param.nHeight = m_target.y;
    g_AThread->DoAlgorithm(&m_scale, m_pSource, &m_dest, &m_param, 0);
}

void CContentResizeDlg::OnSizeChange()
{
    const wxSize source(int(m_pSource->m_nWidth), int(m_pSource->m_nHeight));
    wxSize target = source;
    // Without a placed handle or a picture, m_rcFull is not usable yet, and the target stays the
    // full source size.
    if (m_ptHandle.x >= 0 && m_display.GetBuffer())
        target = TargetSize(m_ptHandle, m_rcFull, source);
    m_target = target;
    Preview();
}

void CContentResizeDlg::OnRatioChange()
{
    {
        wxMutexLocker lock(m_mutex);
        m_ptHandle = RatioHandle(m_rcFull, m_nRatio[0], m_nRatio[1]);
    }
    OnSizeChange();
}

// The caption goes back to the custom entry, because a new mask starts a new analysis without
// applying the preset again.
void CContentResizeDlg::OnMaskChange()
{
    SetButtonText(kRatioButton, Text("dlgCustom"));
    SetRedrawFlag();
    Analyse();
}

void CContentResizeDlg::OnPresetRatio()
{
    CMessageSprite* button = GetDlgItem(kRatioButton);
    if (!button || !m_pTopWnd)
        return;
    m_menu.Free(false);
    m_menu.AddMenuItemI(nullptr, kCustomCommand, Text("dlgCustom"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    if (!m_offered.empty())
        m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    for (size_t i = 0; i < m_offered.size(); ++i) {
        // Mended as a copy, so the offered list itself stays as loaded; ProcessMessage mends its
        // own copy in the same way.
        LOCK_RATIO preset = m_offered[i];
        CLockRatioPresets::Mend(preset);
        m_menu.AddMenuItemI(nullptr, PresetCommand(i), preset.szName, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    }
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}

void CContentResizeDlg::OnAreaSelect()
{
    CMessageSprite* button = GetDlgItem(kMaskButton);
    if (!button || !m_pTopWnd)
        return;
    if (!HasMasks(m_pDoc)) {
        Tell("nomasktoselect", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    }
    PrepareMaskMenu(&m_menu, m_pMask, m_pDoc, m_nSavedMask);
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight(), r.y)), false, true, this);
}

void CContentResizeDlg::OnStepEnd(int step, int ok)
{
    // Has to come before any use of the step number: an abandoned analysis would otherwise clear
    // m_bAnalysing while its successor is still running.
    if (m_nAbandoned > 0) {
        --m_nAbandoned;
        return;
    }
    if (step == kAnalyseStep) {
        m_bAnalysing = false;
        if (CMessageSprite* notice = GetDlgItem(kNotice))
            notice->ShowSprite(false);
        EnableButtons(true);
        // The first analysis is followed by a run at full size, which gives DrawResult the picture
        // from which it sets the full rectangle and the handle.
        if (ok && !m_display.GetBuffer())
            OnSizeChange();
        if (!ok)
            CAlgorithmDialog::OnStepEnd(step, ok);
        SetRedrawFlag();
        return;
    }
    if (ok) {
        wxMutexLocker lock(m_mutex);
        // The screen copy is a separate 8-bit image, so drawing does not depend on m_dest while a
        // later run writes to it. If it cannot be made it is freed, and the preview area stays
        // black.
        if (!m_display.Create(m_dest.m_nWidth, m_dest.m_nHeight) || !CColorSpace::ToSRGB(&m_dest, &m_display))
            m_display.Free();
    } else if (m_bPendingPreview) {
        // Given up for a newer size: that one runs now.
        ok = 1;
    }
    CAlgorithmDialog::OnStepEnd(step, ok);
}

bool CContentResizeDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    if (!drawn || !m_canvas.GetBuffer())
        return drawn;
    CBasicImageResource::FillSolidRect(&m_canvas, m_rcPreview, kBlack, 255);
    DrawResult();
    return true;
}

// Besides drawing, the first call fixes m_rcFull and m_ptHandle, on which dragging and TargetSize
// depend. Later calls keep that rectangle and place smaller results inside it at the same scale.
void CContentResizeDlg::DrawResult()
{
    if (!m_display.GetBuffer() || m_rcPreview.width <= 20 || m_rcPreview.height <= 20)
        return;
    const int dw = int(m_display.m_nWidth);
    const int dh = int(m_display.m_nHeight);
    if (m_ptHandle.x < 0) {
        // The first picture is the full size: it fits the area less 10 on
        // each side.
        wxRect pic = m_rcPreview;
        pic.Deflate(10);
        // Fits by the tighter side and centres on the other. An 800 x 600 picture in an area of
        // 400 x 400 becomes 400 x 300, placed 50 pixels down.
        if (int64_t(dw) * pic.height > int64_t(pic.width) * dh) {
            const int h = std::max(1, int(int64_t(pic.width) * dh / dw));
            pic = wxRect(pic.x, pic.y + (pic.height - h) / 2, pic.width, h);
        } else {
            const int w = std::max(1, int(int64_t(pic.height) * dw / dh));
            pic = wxRect(pic.x + (pic.width - w) / 2, pic.y, w, pic.height);
        }
        m_rcFull = pic;
        m_ptHandle = wxPoint(pic.x + pic.width, pic.y + pic.height);
    }
    const int W = m_rcFull.width;
    const int H = m_rcFull.height;
    // The handle lies on the right or the bottom edge, so a result fills the full rectangle along
    // one axis. For a source of 1600 x 1200 shown at 400 x 300, a result of 1400 x 1200 is drawn
    // 350 x 300.
    m_rcPicture = m_rcFull;
    if (int64_t(dw) * H < int64_t(W) * dh)
        m_rcPicture.width = std::max(1, int(int64_t(H) * dw / dh));
    else
        m_rcPicture.height = std::max(1, int(int64_t(W) * dh / dw));
    CQuorinImage8 scaled;
    if (FastSubSampleResize(&m_display, &scaled, m_rcPicture.width, m_rcPicture.height, 2, wxRect()))
        CBasicImageResource::BlendImage(&m_canvas, &scaled, m_rcPicture.x, m_rcPicture.y, false, m_rcPreview, 256);
    // The full size dashed, the new size framed up to the handle.
    CBasicImageResource& res = g_App.m_ImageResource;
    wxRect outer = m_rcFull;
    outer.Inflate(5);
    // The first corner is repeated at the end to close the outline.
    const wxPoint corners[] = {outer.GetTopLeft(), wxPoint(outer.GetRight(), outer.y), outer.GetBottomRight(),
                               wxPoint(outer.x, outer.GetBottom()), outer.GetTopLeft()};
    res.MoveTo(corners[0]);
    for (int i = 1; i < 5; ++i)
        res.LineTo(&m_canvas, corners[i], kFrame, 5, 1, 255);
    // Follows the handle at once, while the picture under it is still the last finished result
    // until the button is released.
    const wxRect chosen(m_rcFull.GetTopLeft(), wxSize(std::max(1, m_ptHandle.x - m_rcFull.x),
                                                      std::max(1, m_ptHandle.y - m_rcFull.y)));
    CBasicImageResource::Rectangle(&m_canvas, chosen, kFrame, 255);
    // A second, half-opaque black line inside the light one keeps the frame visible on bright
    // pictures; it needs at least one pixel of room.
    if (chosen.width > 2 && chosen.height > 2)
        CBasicImageResource::Rectangle(&m_canvas, wxRect(chosen.x + 1, chosen.y + 1, chosen.width - 2, chosen.height - 2),
                                       kBlack, 128);
    if (m_corner.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_corner, m_ptHandle.x - kHandleSide, m_ptHandle.y - kHandleSide,
                                        true, wxRect(), 256);
}

void CContentResizeDlg::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_nDragging) {
        if (m_bAnalysing)
            return;
        {
            // A drag only moves the handle and redraws; the costly size run waits for the release.
            wxMutexLocker lock(m_mutex);
            m_ptHandle = DragHandle(p, m_rcFull);
        }
        SetRedrawFlag();
        return;
    }
    m_nHover = m_ptHandle.x >= 0
                   && wxRect(m_ptHandle.x - kHandleSide, m_ptHandle.y - kHandleSide, kHandleSide, kHandleSide).Contains(p);
    if (!m_nHover)
        CAlgorithmDialog::OnMouseMove(p, event);
}

void CContentResizeDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (m_nHover && !m_bAnalysing && !m_nDragging) {
        m_nDragging = 1;
        SetMouseCapture();
        return;
    }
    CAlgorithmDialog::OnLButtonDown(p, event);
}

void CContentResizeDlg::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (m_nDragging && !m_bAnalysing) {
        // Cleared before the capture is released, so that OnLossMouseCapture finds no drag and
        // does not start the same run again.
        m_nDragging = 0;
        ReleaseMouseCapture();
        OnSizeChange();
        return;
    }
    CAlgorithmDialog::OnLButtonUp(p, event);
}

// Losing the capture ends the drag like a release: the handle stays where it was and its size is
// computed.
void CContentResizeDlg::OnLossMouseCapture()
{
    if (m_nDragging) {
        m_nDragging = 0;
        OnSizeChange();
    }
    CAlgorithmDialog::OnLossMouseCapture();
}

bool CContentResizeDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host || (!m_nHover && !m_nDragging))
        return CAlgorithmDialog::OnSetCursor(p);
    host->SetStockCursor(wxCURSOR_SIZENWSE);
    return true;
}

bool CContentResizeDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON && mes->wparam == kRatioButton) {
        OnPresetRatio();
    } else if (mes->code == SMES_BUTTON && mes->wparam == kMaskButton) {
        OnAreaSelect();
    } else if (mes->code == SMES_MENU_COMMAND) {
        const unsigned id = unsigned(mes->wparam);
        // Gives -1 for every id that is no preset, which lets the mask commands further down be
        // tested.
        const int preset = PresetIndex(id, m_offered.size());
        const wchar_t* caption = nullptr;
        if (id == kCustomCommand) {
            SetButtonText(kRatioButton, Text("dlgCustom"));
        } else if (preset >= 0) {
            LOCK_RATIO chosen = m_offered[size_t(preset)];
            CLockRatioPresets::Mend(chosen);
            m_nRatio[0] = chosen.nWidth;
            m_nRatio[1] = chosen.nHeight;
            OnRatioChange();
            SetButtonText(kRatioButton, chosen.szName);
        } else if (id == kWholeCommand) {
            if (m_pMask) {
                // No run may read the mask that goes.
                StopRun();
                m_pMask = nullptr;
                m_ownMask.Free();
                m_nSavedMask = -1;
                SetButtonText(kMaskButton, Text("dlgNone"));
                OnMaskChange();
            }
        } else if (id == kSelectionCommand) {
            // A run may still be reading m_ownMask, which is freed below.
            StopRun();
            m_pMask = Selection(m_pDoc);
            m_ownMask.Free();
            m_nSavedMask = -1;
            caption = Text("menuMaskSelCur");
        } else if (id >= kFirstSavedMask && id <= kLastSavedMask) {
            COVDoc* ov = m_pDoc ? m_pDoc->GetOVDoc() : nullptr;
            const size_t index = id - kFirstSavedMask;
            const wxSize canvas = m_pDoc ? m_pDoc->GetCanvasSize() : wxSize();
            // Expanded into a local first, so a saved selection that cannot be recovered leaves
            // the current mask and the running preview untouched.
            CChannel8 expanded;
            if (ov && index < ov->m_rgpSelMasks.size()
                && RecoverFromMaskList(&expanded, canvas.x, canvas.y, ov->m_rgpSelMasks[index].get())) {
                StopRun();
                m_ownMask.Swap(expanded);
                m_pMask = &m_ownMask;
                m_nSavedMask = int(index);
                caption = ov->m_rgpSelMasks[index]->szName;
            }
        }
        // A caption is set only by a branch that chose a mask, so it also tells that the analysis
        // has to run again.
        if (caption && caption[0]) {
            SetButtonText(kMaskButton, caption);
            OnMaskChange();
        }
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

bool CContentResizeDlg::OnOK()
{
    // m_dest may be read only after the run that writes it has ended.
    g_AThread->WaitWhileBusy();
    const wxSize source(int(m_pSource->m_nWidth), int(m_pSource->m_nHeight));
    const wxSize target = m_target;
    // Nothing to change, so the dialog closes as a cancel and no history step is made.
    if (target == source) {
        CAlgorithmDialog::OnCancel();
        return false;
    }
    CQuorinImage16 result;
    const bool made = RunFinal([&] {
        // The result must be the one of the chosen size; the preview's is
        // when it has that size.
        if (int(m_dest.m_nWidth) != target.x || int(m_dest.m_nHeight) != target.y) {
            m_param.nAnalyse = 0;
            m_param.pMask = m_pMask;
            m_param.nWidth = target.x;
            m_param.nHeight = target.y;
            // The algorithm is called directly here and not through g_AThread, so its image and
            // parameter pointers are set by hand.
            m_scale.m_pSrcImage = m_pSource;
            m_scale.m_pDstImage = &m_dest;
            m_scale.m_pParam = &m_param;
            if (!m_scale.DoAlgorithm())
                return false;
        }
        // A copy is taken because the exchange below puts these pixels into the document; m_dest
        // keeps the preview in case the dialog stays open.
        return result.DuplicateFrom(&m_dest);
    });
    if (!made) {
        Tell("unexpect", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    COVDoc* doc = m_pDoc->GetOVDoc();
    const wxSize canvas = doc->m_sizeCavas;
    const bool bottom = doc->m_nCurLayer == 0;
    // The layer and, for the bottom one, the canvas take the result (or,
    // the second time, go back).
    auto exchange = [&](wxSize size) {
        wxMutexLocker lock(doc->m_Lock);
        m_pSource->Swap(result);
        if (bottom)
            doc->m_sizeCavas = size;
    };
    exchange(target);
    if (m_bRecordHistory && m_pHistory && !m_pHistory->Backup(HIS_DOCUMENT, -1, Text("CAR"), false, 0, nullptr, 0)) {
        // A change the history cannot hold could not be undone: it is taken
        // back before the selections are touched.
        exchange(canvas);
        Tell("unexpect", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    // Only the bottom layer changes the canvas, so for any other layer the selections still fit
    // and are left alone.
    if (bottom && HasMasks(m_pDoc)) {
        // Asked before the lock is taken, so the document is not held locked while the user
        // decides.
        const bool drop = Tell("CavasChangeToDeleteMask", MSGBOX_ICON_QUESTION, MSGBOX_YESNO);
        wxMutexLocker lock(doc->m_Lock);
        if (drop) {
            doc->m_Channel.Free();
            doc->m_rgpSelMasks.clear();
        } else {
            CutMasks(*doc, target);
        }
    }
    m_pDoc->SetModified();
    return CAlgorithmDialog::OnOK();
}
