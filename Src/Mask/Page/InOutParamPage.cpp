/*
 * Builds the tool strip from constant tables and turns its clicks into tool selections and display
 * flags. The item ids are the link: the same id names a strip item, its tool and its case in
 * OnItem. OnCreate loads the icons before CreatePanel uses them, and CreatePanel registers the
 * tools with the owner page. A press of the matting button disables it and calls the page, which
 * answers at the end of the run with UpdateCurve on success and OnThreadEnd in any case.
 */
#include "InOutParamPage.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "InOutMaskPage.h"
#include "MaskLevelCurve.h"
#include "QuorinApplication.h"

namespace {
constexpr int kChildZ = 2;
constexpr unsigned char kLabel = 3;
constexpr unsigned char kToggle = 2;
constexpr int kButtonTextSize = 22;
// Row and column of the one pixel of the round frame image that the strip's background grey is
// taken from.
constexpr unsigned kFrameSample = 10;

// Colour marks of the strip (ARGB): outside blue, inside green, unsure red.
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00C000;
constexpr uint32_t kRed = 0xFFC00000;
// Zero marks an item whose icon is used as it is, without a colour corner.
constexpr uint32_t kNoMark = 0;
constexpr uint32_t kSeparatorColour = 0xFF505050;
constexpr int kNoIcon = -1;
// Negative icon values are not cells of the icon list; this one selects the line image made in
// CreatePanel.
constexpr int kSeparatorIcon = -2;

// The lowest byte comes first because CPixel8 is ordered b, g, r, a: 0xFFC00000 becomes b 0, g 0,
// r 0xC0, a 0xFF.
CPixel8 Unpacked(uint32_t argb)
{
    return CPixel8{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}

// One strip item. The text and tip are keys of the string table, not text to show, and null where
// the item has none; positions are relative to the strip.
struct STRIP_ITEM {
    unsigned id;
    int x, y, width, height;
    unsigned char style;
    const char* text;
    const char* tip;
    int icon;
    uint32_t mark;
};
// The outside tools fill the left half and the inside tools mirror them on the right: the polygons
// stand at x 0 and 185, the lassos at 37 and 148. The lowest row ends at 91 + 55 = 146, within the
// strip's height of 150.
constexpr STRIP_ITEM kStrip[] = {
    {CInOutParamPage::kOutsideLabel, 0, 0, 110, 16, kLabel, "maskOutside", nullptr, kNoIcon, kNoMark},
    {CInOutParamPage::kInsideLabel, 111, 0, 111, 16, kLabel, "maskInside", nullptr, kNoIcon, kNoMark},
    {CInOutParamPage::kOutPolygon, 0, 16, 35, 35, kToggle, nullptr, "maskOutPolygon", 0, kBlue},
    {CInOutParamPage::kOutFree, 37, 16, 35, 35, kToggle, nullptr, "maskOutFree", 9, kBlue},
    {CInOutParamPage::kShowOutside, 74, 16, 35, 35, kToggle, nullptr, "maskinoutshowout", 5, kNoMark},
    {CInOutParamPage::kShowInside, 111, 16, 35, 35, kToggle, nullptr, "maskinoutshowin", 5, kNoMark},
    {CInOutParamPage::kInFree, 148, 16, 35, 35, kToggle, nullptr, "maskInFree", 9, kGreen},
    {CInOutParamPage::kInPolygon, 185, 16, 35, 35, kToggle, nullptr, "maskInPolygon", 0, kGreen},
    {CInOutParamPage::kOutSeed, 0, 51, 35, 35, kToggle, nullptr, "maskOutInject", 1, kBlue},
    {CInOutParamPage::kOutSegment, 37, 51, 35, 35, kToggle, nullptr, "maskOutSegment", 8, kBlue},
    {CInOutParamPage::kOutPaint, 74, 51, 35, 35, kToggle, nullptr, "maskOutPaint", 7, kBlue},
    {CInOutParamPage::kInPaint, 111, 51, 35, 35, kToggle, nullptr, "maskInPaint", 7, kGreen},
    {CInOutParamPage::kInSegment, 148, 51, 35, 35, kToggle, nullptr, "maskInSegment", 8, kGreen},
    {CInOutParamPage::kInSeed, 185, 51, 35, 35, kToggle, nullptr, "maskInInject", 1, kGreen},
    {CInOutParamPage::kSeparator, 0, 86, 222, 5, kLabel, nullptr, nullptr, kSeparatorIcon, kNoMark},
    {CInOutParamPage::kStrokeOut, 0, 91, 89, 55, kToggle, "SmartDrop", "maskStrokeoutTool", 2, kBlue},
    {CInOutParamPage::kStrokeMid, 93, 91, 36, 55, kToggle, nullptr, "maskStrokemidTool", 7, kRed},
    {CInOutParamPage::kStrokeIn, 133, 91, 89, 55, kToggle, "SmartKeep", "maskStrokeinTool", 2, kGreen},
};

// The seven stroke tools in creation order: caption key, icon cell, kind, update mode.
struct STROKE_SETUP {
    unsigned id;
    const char* caption;
    int icon;
    int kind;
    int mode;
};
// Row i describes m_strokes[i], so the order fixes the array index of each tool. The row count
// must match kStrokeTools, as a missing row would be filled with zeros. Row 0 is also the fallback
// of StrokeIndex.
constexpr STROKE_SETUP kStrokeSetup[CInOutParamPage::kStrokeTools] = {
    {CInOutParamPage::kStrokeIn, "maskStrokeinTool", 2, CStrokeTool::kKeep, CStrokeTool::kStroke},
    {CInOutParamPage::kStrokeMid, "maskStrokemidTool", 2, CStrokeTool::kUnsure, CStrokeTool::kPaint},
    {CInOutParamPage::kStrokeOut, "maskStrokeoutTool", 2, CStrokeTool::kDrop, CStrokeTool::kStroke},
    {CInOutParamPage::kOutPaint, "maskOutPaint", 7, CStrokeTool::kDrop, CStrokeTool::kPaint},
    {CInOutParamPage::kInPaint, "maskInPaint", 7, CStrokeTool::kKeep, CStrokeTool::kPaint},
    {CInOutParamPage::kOutSegment, "maskOutSegment", 8, CStrokeTool::kDrop, CStrokeTool::kSegment},
    {CInOutParamPage::kInSegment, "maskInSegment", 8, CStrokeTool::kKeep, CStrokeTool::kSegment},
};

// Items that need both mark channels.
constexpr unsigned kNeedMarks[] = {
    CInOutParamPage::kInSeed,  CInOutParamPage::kStrokeIn,   CInOutParamPage::kStrokeMid, CInOutParamPage::kInSegment,
    CInOutParamPage::kInPaint, CInOutParamPage::kOutSegment, CInOutParamPage::kOutPaint,
};
} // namespace

CInOutParamPage::CInOutParamPage(const wchar_t* title) : CSTabPage(title)
{
    // Channel 1 holds the outside marks; the three inside tools keep their default target.
    m_outPolygon.SetTargetChannel(1);
    m_outFree.SetTargetChannel(1);
    m_outSeed.SetTargetChannel(1);
    for (int i = 0; i < kStrokeTools; ++i) {
        m_strokes[i].SetKind(kStrokeSetup[i].kind);
        m_strokes[i].SetUpdateMode(kStrokeSetup[i].mode);
    }
    // The curve starts as a straight line, so a first result passes through it without a level
    // change.
    CMaskLevelCurve::SetIdentity(m_curve);
}

// An unknown id gives index 0, the keep stroke, so StrokeTool can always return a reference. Use
// FindTool where an unknown id has to be noticed.
int CInOutParamPage::StrokeIndex(unsigned id)
{
    for (int i = 0; i < kStrokeTools; ++i) {
        if (kStrokeSetup[i].id == id)
            return i;
    }
    return 0;
}

// Tests whether the address lies within the m_strokes array and never reads the tool, so a tool of
// another class can be passed. The end is computed in steps of whole CStrokeTool objects before
// the pointer is converted.
bool CInOutParamPage::IsStrokeTool(const CMaskTool* tool) const
{
    return tool >= &m_strokes[0] && tool < &m_strokes[0] + kStrokeTools;
}

// Outline, lasso and seed tools are separate members and need their own cases; the rest come from
// the stroke table. Labels, the separator and the show buttons have no tool and give null.
CMaskTool* CInOutParamPage::FindTool(unsigned id)
{
    switch (id) {
    case kInPolygon:
        return &m_inPolygon;
    case kOutPolygon:
        return &m_outPolygon;
    case kInFree:
        return &m_inFree;
    case kOutFree:
        return &m_outFree;
    case kInSeed:
        return &m_inSeed;
    case kOutSeed:
        return &m_outSeed;
    default:
        break;
    }
    for (int i = 0; i < kStrokeTools; ++i) {
        if (kStrokeSetup[i].id == id)
            return &m_strokes[i];
    }
    return nullptr;
}

// Creates the children from top to bottom and adds each to m_children only once its own creation
// has succeeded. Any failure ends the set-up with false.
bool CInOutParamPage::OnCreate()
{
    if (!CSTabPage::OnCreate() || !m_pOwner)
        return false;
    // The tables and the matting button use cells up to 9, so fewer than ten would put those
    // lookups out of range.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("inouttool.png").wc_str(), kIconCell) ||
        m_icons.m_images.size() < 10)
        return false;
    if (!CreatePanel())
        return false;
    if (!m_label.Create(this, nullptr, kLabelID, wxRect(5, 170, 230, 15), kChildZ,
                        g_App.m_StringTab.Str("maskMasklevel"), 0, 0))
        return false;
    m_children.push_back(&m_label);
    if (!m_curve.Create(this, nullptr, kCurveID, wxRect(35, 190, 161, 160), kChildZ))
        return false;
    m_curve.UpdateHistogram();
    m_curve.UpdateCurve(true);
    m_children.push_back(&m_curve);
    m_apply.m_nTextSize = kButtonTextSize;
    if (!m_apply.Create(this, nullptr, kApplyID, wxRect(10, 355, 210, 40), kChildZ,
                        g_App.m_StringTab.Str("maskinoutcreat"), nullptr, false))
        return false;
    m_apply.SetIcon(m_icons.m_images[4]);
    m_children.push_back(&m_apply);
    // Comes last because it sets the state of both the strip's items and the matting button.
    UpdateInterface();
    return true;
}

// The one scratch image is overwritten by the next call, so the result must be handed on before
// another icon is made. A null icon gives null.
CQuorinImage8* CInOutParamPage::AddColorRect(const CQuorinImage8* icon, CPixel8 colour)
{
    if (!icon || !m_iconScratch.DuplicateFrom(icon))
        return nullptr;
    const int W = int(m_iconScratch.m_nWidth), H = int(m_iconScratch.m_nHeight);
    // Forces the mark opaque, whatever alpha the caller passed.
    colour.a = 255;
    // A 24 x 24 icon gets rows and columns 19 to 23 coloured; the lower bound of 0 keeps icons
    // smaller than the mark in range.
    for (int y = std::max(H - 5, 0); y < H; ++y)
        for (int x = std::max(W - 5, 0); x < W; ++x)
            m_iconScratch.GetRow(unsigned(y))[x] = colour;
    return &m_iconScratch;
}

// Fills the strip first and then creates the tools, since the tools are bound to the strip. It
// needs m_icons loaded and m_pOwner set, neither of which it checks.
bool CInOutParamPage::CreatePanel()
{
    if (!m_strip.Create(this, nullptr, kStripID, wxRect(5, 5, 230, 150), kChildZ))
        return false;
    m_strip.m_bOpaque = false;
    m_strip.m_nLayout = CPanelSprite::kLayoutStacked;
    const CQuorinImage8& round = g_App.m_ImageResource.GetRoundFrameImage();
    // Pixel (10, 10) exists only in an image of at least 11 x 11; with a smaller one the strip
    // keeps its own background grey.
    if (round.m_nWidth > kFrameSample && round.m_nHeight > kFrameSample) {
        const CPixel8 p = round.GetRow(kFrameSample)[kFrameSample];
        // The weights 1, 6 and 3 add up to 10, so the sum divided by 10 stays within a byte: b 50,
        // g 100, r 150 gives 110.
        m_strip.m_nBackgroundGrey = uint8_t((p.b + 6 * p.g + 3 * p.r) / 10);
    }
    CQuorinImage8 separator;
    if (!separator.Create(221, 3))
        return false;
    // Clears the three rows to transparent first, so that only the middle one shows as a line.
    std::fill_n(separator.GetBuffer(), separator.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    // The count must equal the separator's width, or the fill would leave a gap or run into the
    // next row.
    std::fill_n(separator.GetRow(1), 221, Unpacked(kSeparatorColour));
    for (const STRIP_ITEM& item : kStrip) {
        const CQuorinImage8* icon = nullptr;
        // The separator's value is negative, so the tests for real cells below pass it by. Labels
        // match no branch and are added with a null icon.
        if (item.icon == kSeparatorIcon)
            icon = &separator;
        else if (item.icon >= 0 && item.mark != kNoMark)
            icon = AddColorRect(m_icons.m_images[size_t(item.icon)], Unpacked(item.mark));
        else if (item.icon >= 0)
            icon = m_icons.m_images[size_t(item.icon)];
        if (!m_strip.AddItem(item.id, wxRect(item.x, item.y, item.width, item.height), item.style,
                             item.text ? g_App.m_StringTab.Str(item.text) : nullptr,
                             item.tip ? g_App.m_StringTab.Str(item.tip) : nullptr, icon))
            return false;
    }
    m_children.push_back(&m_strip);
    struct OUTLINE_SETUP {
        CMaskTool* tool;
        unsigned id;
        const char* caption;
        int icon;
    };
    const OUTLINE_SETUP outlines[] = {
        {&m_inPolygon, kInPolygon, "maskInPolygon", 0}, {&m_outPolygon, kOutPolygon, "maskOutPolygon", 0},
        {&m_inFree, kInFree, "maskInFree", 9},          {&m_outFree, kOutFree, "maskOutFree", 9},
        {&m_inSeed, kInSeed, "maskInInject", 1},        {&m_outSeed, kOutSeed, "maskOutInject", 1},
    };
    // AddTool receives pointers to members of this panel, so the page must not use them once the
    // panel is gone.
    for (const OUTLINE_SETUP& s : outlines) {
        if (!s.tool->Create(s.id, m_icons.m_images[size_t(s.icon)], g_App.m_StringTab.Str(s.caption)))
            return false;
        s.tool->BindButton(&m_strip, CMaskTool::kPanelItem);
        m_pOwner->AddTool(s.tool);
    }
    for (int i = 0; i < kStrokeTools; ++i) {
        const STROKE_SETUP& s = kStrokeSetup[i];
        // The stroke tools are told their page before they are created; the outline tools above
        // have no such step.
        m_strokes[i].m_pPage = m_pOwner;
        if (!m_strokes[i].Create(s.id, m_icons.m_images[size_t(s.icon)], g_App.m_StringTab.Str(s.caption)))
            return false;
        m_strokes[i].BindButton(&m_strip, CMaskTool::kPanelItem);
        m_pOwner->AddTool(&m_strokes[i]);
    }
    return true;
}

// Must run again whenever the mark channels or the show flags change, as the strip keeps its own
// copy of these states.
void CInOutParamPage::UpdateInterface()
{
    const bool ok = m_pOwner && m_pOwner->m_Doc.GetMark(CMaskDoc::kInside) &&
                    m_pOwner->m_Doc.GetMark(CMaskDoc::kOutside);
    for (unsigned id : kNeedMarks)
        m_strip.EnableItem(id, ok ? 1 : 0);
    m_strip.CheckItem(kShowInside, m_bShowInside);
    m_strip.CheckItem(kShowOutside, m_bShowOutside);
    m_strip.SetRedrawFlag();
    m_apply.EnableButton(ok);
}

void CInOutParamPage::Refresh()
{
    if (m_pOwner)
        m_pOwner->m_Doc.m_bRefresh = 1;
}

void CInOutParamPage::OnItem(unsigned id)
{
    if (!m_pOwner)
        return;
    switch (id) {
    case kInPolygon:
    case kInSeed:
    case kInFree:
    case kOutPolygon:
    case kOutSeed:
    case kOutFree: {
        m_pOwner->SelectTool(FindTool(id));
        // A reference to the flag of the tool's own side. Choosing a tool turns that side's marks
        // on if they were hidden, so the user sees what is drawn; it never turns them off.
        bool& shown = id == kInPolygon || id == kInSeed || id == kInFree ? m_bShowInside : m_bShowOutside;
        if (!shown) {
            shown = true;
            Refresh();
            UpdateInterface();
        }
        break;
    }
    case kShowInside:
        m_bShowInside = !m_bShowInside;
        Refresh();
        UpdateInterface();
        break;
    case kShowOutside:
        m_bShowOutside = !m_bShowOutside;
        Refresh();
        UpdateInterface();
        break;
    case kStrokeIn:
    case kStrokeMid:
    case kStrokeOut:
    case kInPaint:
    case kOutPaint:
    case kInSegment:
    case kOutSegment:
        // These tools turn both sides on, unlike the outline tools, since strokes can change the
        // inside and the outside marks together.
        m_pOwner->SelectTool(FindTool(id));
        m_bShowInside = m_bShowOutside = true;
        Refresh();
        UpdateInterface();
        break;
    default:
        break;
    }
}

// Both messages handled here still go on to the base class, whose result is returned.
bool CInOutParamPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON && mes->wparam == kApplyID) {
        // Disabled before the page is called, so that a second press can't start another run
        // meanwhile; OnThreadEnd enables it again.
        m_apply.EnableButton(false);
        if (m_pOwner)
            m_pOwner->OnMatting();
    } else if (mes->code == SMES_PANEL_CLICK) {
        OnItem(unsigned(mes->wparam));
    }
    return CSTabPage::ProcessMessage(mes);
}

// The new caption stays for the life of the panel, as nothing here sets the first one again.
void CInOutParamPage::OnThreadEnd()
{
    m_apply.EnableButton(true);
    m_apply.SetText(g_App.m_StringTab.Str("maskinoutapply"));
}

// The thumbnail is a member because the curve box keeps a pointer to it after the call.
void CInOutParamPage::UpdateCurve(CQuorinImage16* result) { CMaskLevelCurve::Apply(m_curve, m_thumb, result); }
