/*
 * Turns the check boxes and the range selector into criteria, builds a selection channel from the
 * current layer and previews or applies it. Changes to the criteria or the scope set m_bDirty and
 * the next tick runs OnPreview, so several changes between two ticks cost one rebuild. Criteria
 * reads m_rgOptions, which UpdateData(true) fills, so OnPreview and OnOK call that first.
 * UpdateInterface works the other way and writes the scope, mode and display members back to their
 * boxes.
 */
#include "SelColorDlg.h"

#include "MessageCodes.h"
#include "OVDoc.h"
#include "RenderWindow.h"
#include "SCheckBox.h"
#include "SMessageDlg.h"
#include "ToolText.h"
#include "WaitCursor.h"

namespace {
constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;
constexpr int kRangeHeight = 32;
// The check boxes in the order of the option flags.
constexpr unsigned kOptionIDs[5] = {CSelColorDlg::kColourID, CSelColorDlg::kHighlightsID, CSelColorDlg::kMidtonesID,
                                    CSelColorDlg::kShadowsID, CSelColorDlg::kEdgesID};
} // namespace

CSelColorDlg::CSelColorDlg(COVDoc* doc) : m_pDoc(doc) {}

bool CSelColorDlg::OnInitDialog()
{
    m_bWholeLayer = true;
    m_nMode = CColorRange::kReplace;
    m_nDisplay = kShowLayer;
    m_nTickPeriod = kTickFrames;
    CMessageSprite* colour = GetDlgItem(kColourID);
    CMessageSprite* area = GetDlgItem(kPreviewAreaID);
    // The range selector and the preview view are placed from these two controls, so the dialog
    // cannot start without them.
    if (!colour || !area)
        return false;
    SetOption(kColourID, false);
    // GetBottom is y + height - 1: a box at y 50 with height 20 puts the selector at y 80, ten
    // pixels below it, inset by 10 on both sides.
    const wxRect c = colour->m_rect;
    if (!m_range.Create(this, nullptr, kRangeID, wxRect(c.x + 10, c.GetBottom() + 11, c.width - 20, kRangeHeight),
                        kChildZ))
        return false;
    m_range.DefaultPosition();
    m_range.m_nHueOffset = 0;
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuID, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_menu.m_bVisible = false;
    // The view starts at y 40 and ends 40 above the area's top: an area at y 300 gives a height of
    // 220, ending at 260.
    const wxRect a = area->m_rect;
    if (!m_view.Create(this, nullptr, kViewID, wxRect(a.x, 40, m_rect.width - a.x - 15, a.y - 80), kChildZ))
        return false;
    {
        // Both children join the list only after every Create has succeeded, so an early return
        // leaves neither of them in it.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_range);
        m_children.push_back(&m_view);
    }
    area->ShowSprite(false);
    for (size_t i = 0; i < std::size(kOptionIDs); ++i)
        AddUpdateDataPair(kOptionIDs[i], &m_rgOptions[i], DATA_INT, 0, 0);
    UpdateInterface();
    return true;
}

void CSelColorDlg::Free(bool all)
{
    // The menu was created without a parent and is not in m_children, so it is freed here by hand.
    m_menu.Free(all);
    CDialogSprite::Free(all);
}

void CSelColorDlg::SetOption(unsigned id, bool on)
{
    // An id that is missing from the layout, or is not a check box, is skipped silently.
    if (auto* box = dynamic_cast<CSCheckBox*>(GetDlgItem(id))) {
        box->m_bValue = on;
        box->SetRedrawFlag();
    }
}

void CSelColorDlg::UpdateInterface()
{
    SetOption(kWholeLayerID, m_bWholeLayer);
    SetOption(kWithinID, !m_bWholeLayer);
    SetOption(kReplaceID, m_nMode == CColorRange::kReplace);
    SetOption(kAddID, m_nMode == CColorRange::kAdd);
    SetOption(kSubtractID, m_nMode == CColorRange::kSubtract);
    SetOption(kMaskDisplayID, m_nDisplay == kShowMask);
    SetOption(kLayerDisplayID, m_nDisplay == kShowLayer);
    // The box itself is asked, because m_rgOptions is only as fresh as the last UpdateData(true).
    const auto* colour = dynamic_cast<CSCheckBox*>(GetDlgItem(kColourID));
    m_range.m_bEnabled = colour && colour->GetCheck();
    m_range.SetRedrawFlag();
    SetRedrawFlag();
}

COLOR_RANGE_CRITERIA CSelColorDlg::Criteria() const
{
    COLOR_RANGE_CRITERIA c;
    c.bColour = m_rgOptions[0] != 0;
    c.bHighlights = m_rgOptions[1] != 0;
    c.bMidtones = m_rgOptions[2] != 0;
    c.bShadows = m_rgOptions[3] != 0;
    c.bEdges = m_rgOptions[4] != 0;
    for (int i = 0; i < 4; ++i)
        c.rgRange[i] = m_range.m_nPos[i];
    c.nOffset = m_range.m_nHueOffset;
    return c;
}

// The lock covers only the lookup; the returned shared pointer keeps the layer alive for the
// caller after the lock is gone.
wxSharedPtr<COVLayer> CSelColorDlg::CurrentLayer() const
{
    if (!m_pDoc)
        return wxSharedPtr<COVLayer>();
    wxMutexLocker lock(m_pDoc->m_Lock);
    return m_pDoc->GetCurLayer();
}

bool CSelColorDlg::BuildChannel(CChannel8* channel)
{
    const wxSharedPtr<COVLayer> layer = CurrentLayer();
    if (!layer)
        return false;
    return CColorRange::BuildChannel(Criteria(), layer->m_Bmp, wxPoint(layer->m_x, layer->m_y), m_pDoc->m_sizeCavas,
                                     channel);
}

void CSelColorDlg::ShowPreview(const CChannel8& channel)
{
    const wxSharedPtr<COVLayer> layer = CurrentLayer();
    CQuorinImage8 image;
    if (!layer || !CColorRange::BuildPreview(channel, layer->m_Bmp, wxPoint(layer->m_x, layer->m_y), m_nDisplay,
                                             &image))
        return;
    // The view gets the address of m_preview once. Later images are swapped into the same object,
    // so that address stays valid.
    if (!m_bPreviewShown) {
        m_preview.Swap(image);
        m_view.SetBitmap(&m_preview, ToolText("dlgCRPreview"), true);
        m_bPreviewShown = true;
    } else {
        // The view draws the image on the render thread under its mutex.
        wxMutexLocker lock(m_view.m_mutex);
        m_preview.Swap(image);
        m_view.m_bRedrawAll = true;
    }
    m_view.SetRedrawFlag();
}

void CSelColorDlg::OnPreview()
{
    // Cleared before anything can fail, so a failed build is not tried again on every tick; the
    // old preview stays until the next change.
    m_bDirty = false;
    if (!UpdateData(true) || !Criteria().Any())
        return;
    CChannel8 channel;
    const bool built = UnderWaitCursor([&] { return BuildChannel(&channel); });
    if (!built)
        return;
    // Only the preview's channel is blended here. OnOK builds its own and passes the scope on to
    // ApplyToSelection.
    if (!m_bWholeLayer && m_pDoc) {
        wxMutexLocker lock(m_pDoc->m_Lock);
        CColorRange::BlendWithSelection(&channel, m_pDoc->m_Channel);
    }
    ShowPreview(channel);
}

void CSelColorDlg::PopupPresetMenu()
{
    // The menu is filled anew on each popup, so it is freed first; a separator goes before the
    // last preset.
    m_menu.Free(false);
    for (int i = 0; i < CColorRange::kPresetCount; ++i) {
        const COLOR_RANGE_PRESET& p = CColorRange::kPresets[i];
        if (i == CColorRange::kPresetCount - 1)
            m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
        m_menu.AddMenuItemI(p.item, p.id, ToolText(p.textKey), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    }
    m_menu.m_pOwner = this;
    CMessageSprite* button = GetDlgItem(kPresetButtonID);
    if (!m_pTopWnd || !button)
        return;
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight() + 1, r.GetBottom() + 1 - 20)), true, true, this);
}

// Sets all five boxes, so criteria ticked earlier do not mix with the preset. An unknown id
// changes nothing.
bool CSelColorDlg::OnMenuPreset(unsigned id)
{
    const COLOR_RANGE_PRESET* preset = CColorRange::FindPreset(id);
    if (!preset)
        return false;
    for (int i = 0; i < 4; ++i)
        m_range.m_nPos[i] = preset->rgRange[i];
    m_range.m_nHueOffset = preset->nOffset;
    SetOption(kColourID, true);
    SetOption(kHighlightsID, false);
    SetOption(kShadowsID, false);
    SetOption(kEdgesID, false);
    SetOption(kMidtonesID, preset->bMidtones);
    m_range.SetRedrawFlag();
    m_bDirty = true;
    UpdateInterface();
    return true;
}

void CSelColorDlg::OnBtnClicked(unsigned id)
{
    if (id == kPresetButtonID)
        PopupPresetMenu();
    else
        CDialogSprite::OnBtnClicked(id);
}

bool CSelColorDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_MENU_COMMAND:
        OnMenuPreset(unsigned(mes->wparam));
        break;
    case SMES_CHECK:
        switch (unsigned(mes->wparam)) {
        case kWholeLayerID:
        case kWithinID:
            m_bWholeLayer = mes->wparam == kWholeLayerID;
            m_bDirty = true;
            break;
        // Ids 1040, 1041 and 1042 give modes 0, 1 and 2, so the three ids must stay consecutive
        // and in the order of the modes.
        case kReplaceID:
        case kAddID:
        case kSubtractID:
            // The preview does not show how the channel will be combined.
            m_nMode = int(mes->wparam - kReplaceID);
            break;
        // A click on the edges box clears the other four criteria.
        case kEdgesID:
            for (unsigned id : {kColourID, kHighlightsID, kMidtonesID, kShadowsID})
                SetOption(id, false);
            m_bDirty = true;
            break;
        case kMaskDisplayID:
        case kLayerDisplayID:
            // A change of display is shown at once instead of waiting for the tick.
            m_nDisplay = mes->wparam == kMaskDisplayID ? kShowMask : kShowLayer;
            OnPreview();
            break;
        default:
            m_bDirty = true;
            break;
        }
        break;
    case SMES_TICK:
        if (m_bDirty)
            OnPreview();
        break;
    case SMES_RANGE:
        m_bDirty = true;
        break;
    default:
        break;
    }
    // Runs after every message, so a radio box that was clicked always ends up showing the
    // member's state.
    UpdateInterface();
    return CDialogSprite::ProcessMessage(mes);
}

bool CSelColorDlg::OnOK()
{
    if (!UpdateData(true))
        return false;
    if (!Criteria().Any()) {
        QuorinMessageBox(ToolText("atleastonesel"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    CChannel8 channel;
    if (!UnderWaitCursor([&] { return BuildChannel(&channel); })) {
        QuorinMessageBox(ToolText("errselcolor"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    // Reached only with a document, since BuildChannel fails without a current layer.
    CColorRange::ApplyToSelection(m_pDoc, &channel, m_nMode, !m_bWholeLayer, ToolText("Lastarea"));
    return CDialogSprite::OnOK();
}
