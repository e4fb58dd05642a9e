/*
 * Edits tone curves for five channels and runs them over the source picture. Each channel keeps a
 * full table in m_tables and its control points in m_store, while the curve box edits one channel
 * at a time and its curve is copied back into that channel's table. Preview, Apply and OK draw on
 * FillParam, which copies the tables for the run and packs the same copy into the record that OK
 * stores as a history step. The box, the strip and the tables must exist before the first Reset.
 */
#include "CurveDlg.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "CurveFactory.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kStripSide = 30;
constexpr int kIconCell = 24;
constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;
constexpr unsigned char kToggleKind = 2;
constexpr unsigned char kPushKind = 1;
constexpr int kBlackSearchEnd = 4000;
constexpr int kWhiteSearchEnd = 40000;
// Fewer counts than this give the identity levels.
constexpr uint64_t kFewCounts = 300;
constexpr int kAdaptiveBins = 64;
constexpr int kAdaptiveWidth = 1024;

// One button of the tool strip: its left edge within the strip, whether it toggles or pushes, the
// string key of its tip (null for none) and its cell in the icon file.
struct STRIP_ITEM {
    unsigned id;
    int x;
    unsigned char kind;
    const char* tip;
    size_t icon;
};

// Icons of "curvetool.png": 0 8-bit, 1 16-bit, 2 straight, 3 smooth, 4 pick,
// 5 auto, 6 adaptive.
constexpr STRIP_ITEM kStripItems[] = {
    {CCurveDlg::k8BitItem, 0, kToggleKind, "8bitTip", 0},
    {CCurveDlg::k16BitItem, 30, kToggleKind, "16bitTip", 1},
    {CCurveDlg::kStraightItem, 70, kToggleKind, nullptr, 2},
    {CCurveDlg::kSmoothItem, 100, kToggleKind, nullptr, 3},
    {CCurveDlg::kAutoItem, 140, kPushKind, "Autocurve", 5},
    {CCurveDlg::kAdaptiveItem, 170, kPushKind, "Adaptivecurve", 6},
    {CCurveDlg::kPickItem, 210, kToggleKind, nullptr, 4},
};
constexpr size_t kPickIcon = 4;

constexpr const char* kChannelKeys[CCurveDlg::kChannels] = {"channelRGB", "channelR", "channelG", "channelB",
                                                             "channelY"};
// Histogram colours of the channels (R, G, B).
constexpr CPixel8 kHistogramColour[CCurveDlg::kChannels] = {
    {64, 64, 64, 255}, {0, 0, 80, 255}, {0, 80, 0, 255}, {80, 0, 0, 255}, {64, 64, 64, 255}};

// Red, green and blue must have consecutive numbers. They are run and recorded together, whereas
// RGB and luminance each use a single table.
bool IsColour(int channel) { return channel >= CCurveDlg::kRed && channel <= CCurveDlg::kBlue; }

const wchar_t* Text(const char* key) { return key ? g_App.m_StringTab.Str(key) : nullptr; }

} // namespace

CCurveDlg::CCurveDlg() : m_pick(*this, m_strip, kPickItem) {}

CCurveDlg::~CCurveDlg() = default;

// Compresses count consecutive tables; table i goes to out + i * kPackedTable, so out needs count
// * kPackedTable bytes.
void CCurveDlg::PackTables(const uint16_t* tables, int count, uint8_t* out)
{
    CCurveFactory factory;
    for (int i = 0; i < count; ++i) {
        uint16_t packed[CCurveFactory::kRecordSize];
        factory.CompressCurve(tables + size_t(i) * kTableSize, packed);
        // Little-endian on every machine the stored steps travel to.
        for (int k = 0; k < CCurveFactory::kRecordSize; ++k) {
            // Low byte first: 0x1234 is stored as 34, 12.
            out[i * kPackedTable + 2 * k] = uint8_t(packed[k] & 0xFF);
            out[i * kPackedTable + 2 * k + 1] = uint8_t(packed[k] >> 8);
        }
    }
}

// The record is one channel byte followed by one packed table, or by three for a colour. For a
// colour, tables must therefore point at red, with green and blue right behind it.
std::vector<uint8_t> CCurveDlg::PackRecord(int channel, const uint16_t* tables)
{
    const int count = IsColour(channel) ? 3 : 1;
    std::vector<uint8_t> record(1 + count * kPackedTable);
    record[0] = uint8_t(channel);
    PackTables(tables, count, record.data() + 1);
    return record;
}

// Counts how often each 16-bit level occurs in the channel. The RGB channel pools all three
// components, so n becomes three times the number of pixels. An image without a buffer gives empty
// bins and a count of 0.
std::vector<uint32_t> CCurveDlg::Histogram(const CQuorinImage16& image, int channel, uint64_t* counts)
{
    std::vector<uint32_t> bins(kTableSize, 0);
    uint64_t n = 0;
    const CPixel16* p = image.GetBuffer();
    for (uint32_t i = 0; p && i < image.m_nTotalPixel; ++i, ++p) {
        switch (channel) {
        case kRGB:
            ++bins[p->b];
            ++bins[p->g];
            ++bins[p->r];
            n += 3;
            // Goes straight to the next pixel: a break would reach the ++n below and count the
            // pixel a fourth time.
            continue;
        case kRed:
            ++bins[p->r];
            break;
        case kGreen:
            ++bins[p->g];
            break;
        case kBlue:
            ++bins[p->b];
            break;
        default:
            // Weights of 1, 3 and 6 tenths for blue, red and green add up to one, so the index
            // stays within 65535. Blue 1000, red 2000 and green 3000 give 25000 / 10 = 2500.
            ++bins[(p->b + 3 * p->r + 6 * p->g) / 10];
            break;
        }
        ++n;
    }
    if (counts)
        *counts = n;
    return bins;
}

// Computes a whole table from the picture's histogram. The adaptive way gives crowded tones a
// steeper slope and reports the full range 0 to 65535; the other way cuts a small share of the
// counts at both ends and has the factory build a levels curve between the points found.
void CCurveDlg::AutoCurve(const CQuorinImage16& image, int channel, bool adaptive, bool eightBit, uint16_t* table,
                          int* black, int* white)
{
    uint64_t n = 0;
    const std::vector<uint32_t> bins = Histogram(image, channel, &n);
    int lo = 0, hi = 65535;
    if (adaptive) {
        uint64_t grouped[kAdaptiveBins] = {};
        for (int i = 0; i < kTableSize; ++i)
            grouped[i / kAdaptiveWidth] += bins[size_t(i)];
        // Every bin gets one and a half times the average count on top of its own, which softens
        // the equalisation and keeps empty bins from going flat. For n = 6400 the average is 100,
        // flat is 150 and total is 16000, so an empty bin still rises by 614 instead of the 1024
        // of a straight line.
        const uint64_t flat = n * 15 / 640;
        const uint64_t total = n + kAdaptiveBins * flat;
        int64_t base = 0;
        for (int i = 0; i < kAdaptiveBins; ++i) {
            // Without any counts each bin rises by 1024, its own width, which makes the table the
            // identity.
            const int64_t rise = total ? int64_t(double(grouped[i] + flat) * 65535.0 / double(total)) : 1024;
            for (int k = 0; k < kAdaptiveWidth; ++k)
                table[i * kAdaptiveWidth + k] = uint16_t(std::min<int64_t>(base + rise * k / kAdaptiveWidth, 65535));
            // The next bin starts where this one ends, so the curve has no jumps and never falls.
            base += rise;
        }
    } else {
        if (n >= kFewCounts) {
            // One count in 300 may be cut at each end. The test above makes t at least 1, so a
            // level without counts cannot end the search by itself.
            const uint64_t t = n / kFewCounts;
            uint64_t sum = 0;
            // Stays in force when the loop finds too few dark counts, so the black point never
            // exceeds 4000.
            lo = kBlackSearchEnd;
            for (int level = 0; level < kBlackSearchEnd; ++level) {
                sum += bins[size_t(level)];
                if (sum >= t) {
                    // If the sum hits t exactly, this level may be cut entirely and black moves
                    // one up; if it overshoots, black stays here. With t = 1000 and 600 counts at
                    // level 0, 400 at level 1 give black 2, but 500 give black 1.
                    lo = sum > t ? level : level + 1;
                    break;
                }
            }
            sum = 0;
            hi = kWhiteSearchEnd;
            // The same search from the top down. White never falls below 40000, so it always stays
            // well above black.
            for (int level = 65535; level > kWhiteSearchEnd; --level) {
                sum += bins[size_t(level)];
                if (sum >= t) {
                    hi = sum > t ? level : level - 1;
                    break;
                }
            }
        }
        CCurveFactory().MakeCurve(table,
                                  CCurveFactory::kStartFromIdentity
                                      | (eightBit ? CCurveFactory::CURVE_LEVELS_DISPLAY : CCurveFactory::CURVE_LEVELS),
                                  lo, hi);
    }
    if (black)
        *black = lo;
    if (white)
        *white = hi;
}

bool CCurveDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    CMessageSprite* boxArea = GetDlgItem(kBoxArea);
    CMessageSprite* stripArea = GetDlgItem(kStripArea);
    m_pChannelButton = dynamic_cast<CSButton*>(GetDlgItem(kChannelButton));
    if (!boxArea || !stripArea || !m_pChannelButton)
        return false;
    // The box is a square on the bottom of its area.
    const wxRect area = boxArea->m_rect;
    boxArea->ShowSprite(false);
    // GetBottom() is the last row inside, hence the + 1. An area at y = 20, 200 wide and 260 high,
    // has its last row at 279 and puts the box at y = 80.
    if (!m_box.Create(this, nullptr, kBoxId, wxRect(area.x, area.GetBottom() + 1 - area.width, area.width, area.width),
                      kChildZ))
        return false;
    // The strip items index cells 0 to 6, so a file with fewer than seven would be read past its
    // end.
    if (!m_tools.Create(CBasicImageResource::GetSkinPath("curvetool.png").wc_str(), kIconCell)
        || m_tools.m_images.size() < 7)
        return false;
    const wxRect strip = stripArea->m_rect;
    stripArea->ShowSprite(false);
    if (!m_strip.Create(this, nullptr, kStripId, strip, kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_box);
        m_children.push_back(&m_strip);
    }
    m_strip.m_nBackgroundGrey = m_panel.m_nBackgroundGrey;
    for (const STRIP_ITEM& item : kStripItems)
        if (!m_strip.AddItem(item.id, wxRect(item.x, 0, kStripSide, kStripSide), item.kind, nullptr, Text(item.tip),
                             m_tools.m_images[item.icon]))
            return false;
    // Created on the top window, unlike the box and the strip, and left empty: its entries are
    // added each time the channel button is pressed.
    if (!m_menuChannel.Create(nullptr, m_pTopWnd, kChannelMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_pChannelButton->m_bDropDown = true;
    // One block for all channels, one table after the other; RunTables and the box both rely on
    // this layout. A failed allocation stops the opening instead of throwing.
    m_tables.reset(new (std::nothrow) uint16_t[size_t(kChannels) * kTableSize]);
    if (!m_tables)
        return false;
    // Runs read these in place: they never move while the dialog lives.
    m_runTables.reserve(size_t(CURVE_PARAM::kThreeTables));
    // Set before Reset, whose UpdateInterface reads the curve mode to check the right button.
    m_box.m_nCurveMode = CCurveBox::kCurve8Bit;
    m_box.m_nRangeMode = CCurveBox::kRange8Bit;
    Reset();
    Preview();
    return true;
}

void CCurveDlg::Free(bool all)
{
    m_pick.End();
    CFilterDialog::Free(all);
    m_tables.reset();
}

// Puts every channel back to a straight line with only its two end points, makes the curve smooth
// and selects RGB. The 8-bit or 16-bit mode is kept. No preview is started here; callers do that
// once their own changes are complete.
void CCurveDlg::Reset()
{
    m_box.m_bSmooth = true;
    m_box.m_pSourceImage = GetSource();
    m_box.UpdateHistogram();
    for (int c = 0; c < kChannels; ++c) {
        std::fill(std::begin(m_store[c]), std::end(m_store[c]), CCurveBox::_CTRL_POINT_{});
        for (auto& point : m_store[c])
            point.kind = CCurveBox::kPointFixed;
        StoreEnds(c, 0, 65535);
        uint16_t* table = Table(c);
        for (int i = 0; i < kTableSize; ++i)
            table[i] = uint16_t(i);
    }
    // The flat block seen as rows of one table each, so the box can reach a channel's curve by its
    // number.
    m_box.m_pChannelCurves = reinterpret_cast<uint16_t(*)[kTableSize]>(m_tables.get());
    // Without saving: the points still in the box belong to the old curve and would overwrite the
    // store just reset.
    SetChannel(kRGB, false);
    UpdateInterface();
}

// Reduces a channel to its two end points, (black, 0) and (white, 65535). All later slots are
// cleared and marked kPointFixed.
void CCurveDlg::StoreEnds(int channel, int black, int white)
{
    CCurveBox::_CTRL_POINT_* points = m_store[channel];
    for (int i = 0; i < kPointsPerChannel; ++i)
        points[i] = CCurveBox::_CTRL_POINT_{};
    for (int i = 0; i < kPointsPerChannel; ++i)
        points[i].kind = CCurveBox::kPointFixed;
    points[0].x = black;
    points[0].y = 0;
    points[0].kind = CCurveBox::kPointEnd;
    points[1].x = white;
    points[1].y = 65535;
    points[1].kind = CCurveBox::kPointEnd;
}

// Swaps the points in the box for those of another channel; a number out of range is ignored. With
// save, the box's points are first kept for the channel being left, so this must happen before
// m_nChannel changes. Callers refresh the strip and the preview themselves.
void CCurveDlg::SetChannel(int channel, bool save)
{
    if (channel < 0 || channel >= kChannels)
        return;
    {
        wxMutexLocker lock(m_box.m_mutex);
        if (save)
            m_box.StorePoints(m_store[m_nChannel], kPointsPerChannel);
        m_nChannel = channel;
        m_box.LoadPoints(m_store[channel], kPointsPerChannel);
        // The box draws the other colours' curves beside a colour; the
        // luminance has no colour of its own.
        m_box.m_nChannel = channel == kLuminance ? 0 : uint32_t(channel);
        m_box.m_colorHistogram = kHistogramColour[channel];
    }
    m_box.UpdateCurve(true);
}

// Gives the tables that the current channel runs with. A colour always starts at red and takes all
// three, even if only one was edited. The count is in table entries, not in tables, so it can be
// used directly as the length to copy.
const uint16_t* CCurveDlg::RunTables(int* count) const
{
    *count = IsColour(m_nChannel) ? CURVE_PARAM::kThreeTables : CURVE_PARAM::kOneTable;
    return Table(IsColour(m_nChannel) ? kRed : m_nChannel);
}

void* CCurveDlg::FillParam()
{
    int count = 0;
    const uint16_t* tables = RunTables(&count);
    // The run reads its own copy, which keeps its place (reserved at
    // opening): the user may edit on while it runs.
    m_runTables.assign(tables, tables + count);
    // Packed from the copy and not from m_tables, so the recorded step matches what the run uses.
    m_record = PackRecord(m_nChannel, m_runTables.data());
    m_param = CURVE_PARAM{};
    m_param.nMode = m_nChannel;
    m_param.nCount = count;
    m_param.pTables = m_runTables.data();
    return &m_param;
}

void CCurveDlg::OnPreview()
{
    FillParam();
    RunPreview(&m_curve, &m_param);
}

void CCurveDlg::OnApply()
{
    // When the current result cannot be kept, the base class does not apply anything.
    if (KeepCurrentResult(&m_curve, [this] { return FillParam(); }))
        CFilterDialog::OnApply();
}

bool CCurveDlg::OnOK()
{
    // The step must describe what the layer holds.
    if (!KeepCurrentResult(&m_curve, [this] { return FillParam(); }))
        return false;
    // m_record is the one left by the latest FillParam. Its length travels as an unsigned short,
    // so a packed record has to stay within 65535 bytes.
    return CloseWithStep(L"hisCurve", kStepId, m_record.data(), static_cast<unsigned short>(m_record.size()));
}

// Changes between the 8-bit and 16-bit scales. All curves are dropped by Reset, which is why
// ProcessMessage asks the user first.
void CCurveDlg::SetScale(uint32_t mode)
{
    Reset();
    m_box.m_nCurveMode = mode;
    m_box.m_nRangeMode = mode == CCurveBox::kCurve8Bit ? CCurveBox::kRange8Bit : CCurveBox::kRange16Bit;
    m_box.UpdateCurve(true);
    Preview();
}

void CCurveDlg::OnAutoCurve(bool adaptive)
{
    const bool eightBit = m_box.m_nCurveMode == CCurveBox::kCurve8Bit;
    std::vector<int> channels;
    // A colour channel runs with all three colour tables, so the other two are computed as well,
    // each from its own histogram.
    if (IsColour(m_nChannel)) {
        for (int c = kRed; c <= kBlue; ++c)
            if (c != m_nChannel)
                channels.push_back(c);
    }
    channels.push_back(m_nChannel);
    int black = 0, white = 65535;
    for (int c : channels) {
        AutoCurve(*GetSource(), c, adaptive, eightBit, Table(c), &black, &white);
        StoreEnds(c, black, white);
    }
    {
        wxMutexLocker lock(m_box.m_mutex);
        // Only the first two stored slots are real points after StoreEnds; the fillers behind them
        // stay out of the box.
        m_box.m_points.assign(m_store[m_nChannel], m_store[m_nChannel] + 2);
    }
    // The table keeps the computed shape until a point moves.
    m_box.SetCurve(Table(m_nChannel));
    Preview();
}

void CCurveDlg::TogglePick() { m_pick.Toggle(); }

// Brings the strip's check marks, the channel button's text and the pick icon in line with the
// state held in the box and in m_nChannel; it changes no curve.
void CCurveDlg::UpdateInterface()
{
    const bool eightBit = m_box.m_nCurveMode == CCurveBox::kCurve8Bit;
    m_strip.CheckItem(k8BitItem, eightBit);
    m_strip.CheckItem(k16BitItem, !eightBit);
    m_strip.CheckItem(kStraightItem, !m_box.m_bSmooth);
    m_strip.CheckItem(kSmoothItem, m_box.m_bSmooth);
    if (m_pChannelButton)
        m_pChannelButton->SetText(g_App.m_StringTab.Str(kChannelKeys[m_nChannel]));
    if (m_tools.m_images.size() > kPickIcon)
        m_pick.ShowOnIcon(m_tools.m_images[kPickIcon]);
    m_strip.SetRedrawFlag();
    SetRedrawFlag();
}

bool CCurveDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kResetButton) {
            Reset();
            Preview();
        } else if (mes->wparam == kChannelButton && m_pChannelButton && m_pTopWnd) {
            // Emptied before it is filled, otherwise each press would add the five channels again.
            m_menuChannel.Free(false);
            for (int c = 0; c < kChannels; ++c)
                m_menuChannel.AddMenuItemI(nullptr, kFirstChannelCommand + unsigned(c),
                                           g_App.m_StringTab.Str(kChannelKeys[c]), nullptr, nullptr, nullptr,
                                           wxITEM_NORMAL);
            const wxRect r = m_pChannelButton->m_rect;
            m_pTopWnd->PopupMenu(&m_menuChannel, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
        }
        break;
    case SMES_MENU_COMMAND:
        if (mes->wparam >= kFirstChannelCommand && mes->wparam < kFirstChannelCommand + kChannels) {
            // Command ids follow the channel numbers, so the difference is the channel. The points
            // of the channel being left are saved.
            SetChannel(int(mes->wparam - kFirstChannelCommand), true);
            UpdateInterface();
            // The result runs the new channel's group of tables.
            Preview();
        }
        break;
    case SMES_PANEL_CLICK:
        // This break leaves the outer switch, so clicks in other panels skip the UpdateInterface
        // below.
        if (mes->sender != &m_strip)
            break;
        switch (mes->wparam) {
        case k8BitItem:
        case k16BitItem: {
            // Asked before anything changes. On any answer but yes the mode stays, and the
            // UpdateInterface after the inner switch sets the clicked toggle back to match it.
            const int answer = (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(
                g_App.m_StringTab.Str("bitmodeChangeWarning"), MSGBOX_ICON_WARNING, MSGBOX_YESNO, false);
            if (answer == MSGBOX_ID_YES)
                SetScale(mes->wparam == k8BitItem ? CCurveBox::kCurve8Bit : CCurveBox::kCurve16Bit);
            break;
        }
        case kStraightItem:
        case kSmoothItem:
            m_box.m_bSmooth = mes->wparam == kSmoothItem;
            m_box.UpdateCurve(true);
            // Runs read the channel's table and not the box, so the reshaped curve has to be
            // copied before Preview.
            std::copy(m_box.GetCurve(), m_box.GetCurve() + kTableSize, Table(m_nChannel));
            Preview();
            break;
        case kPickItem:
            TogglePick();
            break;
        case kAutoItem:
        case kAdaptiveItem:
            OnAutoCurve(mes->wparam == kAdaptiveItem);
            break;
        default:
            break;
        }
        UpdateInterface();
        break;
    case SMES_PICTURE_VIEW:
        if (m_pick.Take(mes))
            UpdateInterface();
        break;
    case SMES_CURVE_EDITED:
        if (mes->sender == &m_box) {
            // The box has changed only its own curve so far; this copy is what lets the edit reach
            // the picture.
            std::copy(m_box.GetCurve(), m_box.GetCurve() + kTableSize, Table(m_nChannel));
            Preview();
        }
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

// After the base layer, marks where the picked colour lies on the curve's horizontal axis. A
// luminance of 0 counts as nothing picked, so no marker is drawn for it.
bool CCurveDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    const CPixel16 picked = m_pick.Colour();
    if (!drawn || CSourceColourPick::Luminance(picked) == 0 || !m_canvas.GetBuffer())
        return drawn;
    int v = CSourceColourPick::Luminance(picked);
    // On a colour channel the marker follows that component alone; RGB and luminance use the
    // weighted brightness.
    if (IsColour(m_nChannel))
        v = m_nChannel == kRed ? picked.r : m_nChannel == kGreen ? picked.g : picked.b;
    const wxRect box = m_box.m_rect;
    const int span = box.width - 20;
    // The 8-bit scale first converts the level to a display value from 0 to 255, the 16-bit scale
    // places it in proportion. For a box 276 wide, span is 256 and level 32768 lands at 128 on the
    // 16-bit scale, so x is box.x + 140.
    const int x = box.x + 12
                  + (m_box.m_nCurveMode == CCurveBox::kCurve8Bit ? span * g_sRGBTab[v] / 255 : int(int64_t(span) * v / 65535));
    const int top = box.GetBottom() + 14;
    const int stripTop = m_strip.m_rect.y;
    // The offset 225 is the middle of the pick button, which starts at 210 and is 30 wide. The max
    // keeps the bend from rising above top when the strip lies close to the box.
    CSourceColourPick::DrawMarker(&m_canvas, wxPoint(x - 6, box.GetBottom() + 2), x, top,
                                  top + std::max(0, (stripTop - top) / 2), m_strip.m_rect.x + 225, stripTop);
    return true;
}
