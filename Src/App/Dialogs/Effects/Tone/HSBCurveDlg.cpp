/*
 * Edits three curves through one box and feeds them to a filter. m_store holds the handles of each
 * channel, m_tables the full curves, and m_box has the current channel's handles loaded. An edit
 * in the box is copied into m_tables and starts a preview, for which FillParam takes a copy in
 * m_runTables and packs the same values into m_record for the history step. Anything that changes
 * channel must go through SetChannel, which keeps box and store in step.
 */
#include "HSBCurveDlg.h"

#include <algorithm>
#include <new>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "CurveDlg.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"

namespace {

constexpr int kStripSide = 30;
constexpr int kIconCell = 24;
constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;
constexpr unsigned char kToggleKind = 2;
// "curvetool.png": only the pick icon is used here.
constexpr size_t kPickIcon = 4;
constexpr uint16_t kNeutral = CHSBCurve::kNoChange;

constexpr const char* kChannelKeys[CHSBCurveDlg::kChannels] = {"dlgHue", "dlgSat", "dlgLumin"};

} // namespace

CHSBCurveDlg::CHSBCurveDlg() : m_pick(*this, m_strip, kPickItem) {}

CHSBCurveDlg::~CHSBCurveDlg() = default;

std::vector<uint8_t> CHSBCurveDlg::PackRecord(const uint16_t* tables)
{
    // Sized in full beforehand, because PackTables writes through a bare pointer.
    std::vector<uint8_t> record(kRecordLength);
    CCurveDlg::PackTables(tables, kChannels, record.data());
    return record;
}

bool CHSBCurveDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    CMessageSprite* boxArea = GetDlgItem(kBoxArea);
    CMessageSprite* stripArea = GetDlgItem(kStripArea);
    m_pChannelButton = dynamic_cast<CSButton*>(GetDlgItem(kChannelButton));
    // The cast gives null when the item is absent or is not a CSButton, and both end the dialog's
    // start here.
    if (!boxArea || !stripArea || !m_pChannelButton)
        return false;
    // The layout item only marks a place: it is hidden and its rectangle goes to the curve box.
    // The strip below is placed the same way.
    boxArea->ShowSprite(false);
    if (!m_box.Create(this, nullptr, kBoxId, boxArea->m_rect, kChildZ))
        return false;
    if (!m_tools.Create(CBasicImageResource::GetSkinPath("curvetool.png").wc_str(), kIconCell)
        || m_tools.m_images.size() <= kPickIcon)
        return false;
    stripArea->ShowSprite(false);
    if (!m_strip.Create(this, nullptr, kStripId, stripArea->m_rect, kChildZ))
        return false;
    {
        // Both children are added together under the dialog's lock, after both were created, so a
        // failed Create leaves neither in the list.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_box);
        m_children.push_back(&m_strip);
    }
    m_strip.m_nBackgroundGrey = m_panel.m_nBackgroundGrey;
    m_box.m_nBackgroundGrey = m_panel.m_nBackgroundGrey;
    if (!m_strip.AddItem(kPickItem, wxRect(0, 0, kStripSide, kStripSide), kToggleKind, nullptr, nullptr,
                         m_tools.m_images[kPickIcon]))
        return false;
    if (!m_menuChannel.Create(nullptr, m_pTopWnd, kChannelMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_pChannelButton->m_bDropDown = true;
    m_box.m_nCurveMode = CCurveBox::kCurve16Bit;
    m_box.m_nRangeMode = CCurveBox::kRange16Bit;
    m_tables.reset(new (std::nothrow) uint16_t[size_t(kChannels) * kTableSize]);
    if (!m_tables)
        return false;
    // Runs read these in place: they never move while the dialog lives.
    m_runTables.reserve(size_t(kChannels) * kTableSize);
    // Must come after the allocation, since Reset fills m_tables and hands its address to the box.
    Reset();
    // Neutral tables leave the picture as it is: nothing to preview yet.
    return true;
}

void CHSBCurveDlg::Free(bool all)
{
    // Picking ends before the base class frees anything, because End still changes the source view
    // and the strip.
    m_pick.End();
    CFilterDialog::Free(all);
    m_tables.reset();
}

void CHSBCurveDlg::Reset()
{
    m_box.m_bSmooth = true;
    m_box.m_pSourceImage = nullptr;
    m_box.UpdateHistogram();
    for (auto& points : m_store) {
        std::fill(std::begin(points), std::end(points), CCurveBox::_CTRL_POINT_{});
        for (int k = 0; k < kPointsPerChannel; ++k) {
            CCurveBox::_CTRL_POINT_& point = points[k];
            // Entries after the thirteenth are not handles; they are marked fixed and otherwise
            // keep their default values.
            if (k >= CHSBCurveBox::kHandles) {
                point.kind = CCurveBox::kPointFixed;
                continue;
            }
            point.kind = CCurveBox::kPointYOnly;
            point.tangent = 1.0;
            point.y = kNeutral;
            // Twelfths of 65536 give 0, 5461, 10922 and so on, with 32768 for the middle handle.
            // The last would be 65536, one more than 16 bits hold, so it is set to 65535.
            point.x = k == CHSBCurveBox::kHandles - 1 ? 65535 : k * 65536 / 12;
        }
    }
    // All three tables are filled here because the box computes a curve for the loaded channel
    // alone.
    std::fill_n(m_tables.get(), size_t(kChannels) * kTableSize, kNeutral);
    m_box.m_pTables = m_tables.get();
    // Nothing is saved here: the box still has the old handles, and storing them would overwrite
    // the neutral ones just written.
    SetChannel(kSaturation, false);
    UpdateInterface();
}

void CHSBCurveDlg::SetChannel(int channel, bool save)
{
    // The bounds also protect m_store, which is indexed by channel - kHue.
    if (channel < kHue || channel > kLightness)
        return;
    {
        // Storing and loading happen under the box's lock, so its points are not seen half
        // exchanged by code that takes the same lock.
        wxMutexLocker lock(m_box.m_mutex);
        // Has to precede the change of m_nChannel, which still names the slot these points belong
        // to. Going from saturation to hue saves into slot 1 and loads from slot 0.
        if (save)
            m_box.StorePoints(m_store[m_nChannel - kHue], kPointsPerChannel);
        m_nChannel = channel;
        m_box.m_nHsbChannel = channel;
        m_box.LoadPoints(m_store[channel - kHue], kPointsPerChannel);
    }
    m_box.UpdateCurve(true);
}

void* CHSBCurveDlg::FillParam()
{
    // The run gets a copy, so later edits to m_tables do not reach it. The size equals the
    // capacity reserved in OnInitDialog, so assigning does not reallocate and the returned pointer
    // stays valid.
    m_runTables.assign(m_tables.get(), m_tables.get() + size_t(kChannels) * kTableSize);
    // Packed from the copy rather than from m_tables, so record and run describe the same curves.
    m_record = PackRecord(m_runTables.data());
    return m_runTables.data();
}

void CHSBCurveDlg::OnPreview() { RunPreview(&m_hsb, FillParam()); }

void CHSBCurveDlg::OnApply()
{
    // KeepCurrentResult receives FillParam as a callback, and when it fails the base class does
    // not apply.
    if (KeepCurrentResult(&m_hsb, [this] { return FillParam(); }))
        CFilterDialog::OnApply();
}

bool CHSBCurveDlg::OnOK()
{
    // The step must describe what the layer holds.
    if (!KeepCurrentResult(&m_hsb, [this] { return FillParam(); }))
        return false;
    return CloseWithStep(L"hisHSBCurve", kStepId, m_record.data(), static_cast<unsigned short>(m_record.size()));
}

void CHSBCurveDlg::UpdateInterface()
{
    if (m_pChannelButton)
        m_pChannelButton->SetText(g_App.m_StringTab.Str(kChannelKeys[m_nChannel - kHue]));
    // The plain icon is passed each time, so a new swatch replaces the old one instead of being
    // painted over it.
    if (m_tools.m_images.size() > kPickIcon)
        m_pick.ShowOnIcon(m_tools.m_images[kPickIcon]);
    m_strip.SetRedrawFlag();
    SetRedrawFlag();
}

bool CHSBCurveDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kResetButton) {
            // Reset does not start a preview itself, as OnInitDialog also uses it, so one is asked
            // for here.
            Reset();
            Preview();
        } else if (mes->wparam == kChannelButton && m_pChannelButton && m_pTopWnd) {
            m_menuChannel.Free(false);
            // The menu is filled at each opening, with captions read from the string table at that
            // moment.
            for (int c = kHue; c <= kLightness; ++c)
                m_menuChannel.AddMenuItemI(nullptr, kFirstChannelCommand + unsigned(c),
                                           g_App.m_StringTab.Str(kChannelKeys[c - kHue]), nullptr, nullptr, nullptr,
                                           wxITEM_NORMAL);
            const wxRect r = m_pChannelButton->m_rect;
            m_pTopWnd->PopupMenu(&m_menuChannel, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
        }
        break;
    case SMES_MENU_COMMAND:
        // Commands are the base plus the channel number, so subtracting the base gives the channel
        // back. The handles of the channel being left are saved.
        if (mes->wparam >= kFirstChannelCommand + kHue && mes->wparam <= kFirstChannelCommand + kLightness) {
            SetChannel(int(mes->wparam - kFirstChannelCommand), true);
            UpdateInterface();
        }
        break;
    case SMES_PANEL_CLICK:
        if (mes->sender == &m_strip && mes->wparam == kPickItem) {
            m_pick.Toggle();
            UpdateInterface();
        }
        break;
    case SMES_PICTURE_VIEW:
        // Take is true only for a click it used, and the icon then has to show the new colour.
        if (m_pick.Take(mes))
            UpdateInterface();
        break;
    case SMES_CURVE_EDITED:
        if (mes->sender == &m_box) {
            // The copy must come before Preview, because FillParam reads m_tables and not the box.
            std::copy(m_box.GetCurve(), m_box.GetCurve() + kTableSize, Table(m_nChannel));
            Preview();
        }
        break;
    default:
        break;
    }
    // Messages handled above also go on to the base class.
    return CFilterDialog::ProcessMessage(mes);
}

bool CHSBCurveDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    CPixel16 picked = m_pick.Colour();
    // The marker is added only when the base class has repainted; on other calls it is already on
    // the canvas.
    if (!drawn || CSourceColourPick::Luminance(picked) == 0 || !m_canvas.GetBuffer())
        return drawn;
    // Works on a local copy, so the picker keeps its RGB colour. Afterwards r holds the hue.
    CColorSpace::RGBToHSL(&picked, 1);
    const wxRect box = m_box.m_rect;
    // Lines the guide, 6 pixels to the right of x, up with the curve area. In a box 300 wide, hue
    // 0 puts it at box.x + 6 and hue 65535 at box.x + 293.
    const int x = box.x + int(int64_t(box.width - 13) * picked.r / 65535);
    const int stripTop = m_strip.m_rect.y;
    // The crossing lies halfway between 10 pixels below the box and the strip: with the box's
    // bottom at 200 and the strip at 240 it is 210 + 15 = 225. If the strip is closer than that,
    // the maximum keeps it at 210.
    CSourceColourPick::DrawMarker(&m_canvas, wxPoint(x, box.GetBottom()), x + 6, box.GetBottom() + 11,
                                  box.GetBottom() + 10 + std::max(0, (stripTop - box.GetBottom() - 10) / 2),
                                  m_strip.m_rect.x + 8, stripTop);
    return true;
}
