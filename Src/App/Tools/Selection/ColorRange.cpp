/*
 * Turns colour and brightness criteria into an 8-bit channel, previews it and merges it into the
 * document's selection. BuildChannel weighs each covered pixel through Weight, which looks its Hue
 * up in a table filled once per call, and then lets BlendWithEdge scale the result if edges are
 * wanted. BuildPreview only reads the channel, while ApplyToSelection may change it or swap it
 * away, so a preview has to come first. Layer pixels are found by subtracting the layer's offset
 * from document coordinates.
 */
#include "ColorRange.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ColorAdjust.h"
#include "ColorSpace.h"
#include "OVDoc.h"

namespace {

// Screen: a + b - a x b / 255.
int Screen(int a, int b) { return (b * 255 + (255 - b) * a) / 255; }

// Where the layer lies inside the document.
wxRect Covered(const CQuorinImage16& layer, wxPoint offset, wxSize document)
{
    // The result is in document coordinates. Without an overlap it has zero width and height, so
    // the callers' loops do nothing.
    return wxRect(offset, wxSize(int(layer.m_nWidth), int(layer.m_nHeight))).Intersect(wxRect(document));
}

constexpr int kLightChecker = 240;
constexpr int kDarkChecker = 160;
constexpr int kCheckerSide = 8;

} // namespace

const COLOR_RANGE_PRESET CColorRange::kPresets[kPresetCount] = {
    {1, L"R", "Red", {7712, 15904, 24096, 32288}, 20000, false},
    {2, L"Y", "Yellow", {8000, 15904, 24096, 26000}, 8912, false},
    {3, L"G", "Green", {7712, 15904, 24096, 32288}, 63776, false},
    {4, L"C", "Cyan", {7712, 15904, 24096, 32288}, 52768, false},
    {5, L"B", "Blue", {7712, 15904, 24096, 32288}, 42016, false},
    {6, L"M", "Magenta", {7712, 15904, 24096, 32288}, 31008, false},
    {7, L"S", "selSkin", {14563, 16803, 24925, 29966}, 18204, true},
};

const COLOR_RANGE_PRESET* CColorRange::FindPreset(unsigned id)
{
    for (const COLOR_RANGE_PRESET& preset : kPresets)
        if (preset.id == id)
            return &preset;
    return nullptr;
}

int CColorRange::Hue(int r, int g, int b)
{
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // Greys have no hue and share 0 with pure red; Weight still drops them from a colour range
    // because their saturation is 0.
    if (hi == lo)
        return 0;
    const double span = hi - lo;
    double h;
    if (r == hi)
        h = (g - b) * 10922.0 / span;
    else if (g == hi)
        h = (b - r) * 10922.0 / span + 21760.0;
    else
        h = (r - g) * 10922.0 / span + 43520.0;
    // Hues between red and magenta come out negative and wrap round: full red with full blue gives
    // -10922, which becomes 54614. The second remainder brings the sum back below 65536, so the
    // result can index the hue table.
    return ((int(h) % 65536) + 65536) % 65536;
}

// Each brightness band is a ramp over v, and overlapping bands are joined by Screen. Halfway
// between t1 and t2 the midtones give 127 and the shadows 128, which join to 191, so neighbouring
// bands dip slightly where they meet. The result stays within 0..255, as BuildChannel's cast to a
// byte needs.
int CColorRange::Weight(const COLOR_RANGE_CRITERIA& criteria, const uint8_t* hueTable, const CPixel16& pixel)
{
    const int t1 = g_sRGB[64], t2 = g_sRGB[100], t3 = g_sRGB[160], t4 = g_sRGB[192];
    const int r = pixel.r, g = pixel.g, b = pixel.b;
    const int v = (3 * r + 6 * g + b) / 10;
    const bool bands = criteria.bHighlights || criteria.bMidtones || criteria.bShadows;
    int value = 0;
    if (criteria.bHighlights)
        value = Screen(value, v < t3 ? 0 : v < t4 ? (v - t3) * 255 / (t4 - t3) : 255);
    if (criteria.bMidtones) {
        int m = 0;
        if (v >= t1 && v < t2)
            m = (v - t1) * 255 / (t2 - t1);
        else if (v >= t2 && v < t3)
            m = 255;
        else if (v >= t3 && v < t4)
            m = 255 - (v - t3) * 255 / (t4 - t3);
        value = Screen(value, m);
    }
    if (criteria.bShadows)
        value = Screen(value, v < t1 ? 255 : v < t2 ? 255 - (v - t1) * 255 / (t2 - t1) : 0);
    if (criteria.bColour) {
        const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        const int L = (hi + lo) / 2;
        // Largest at mid lightness and at least 1 at both ends (L = 0 gives 1, L = 65535 gives 2),
        // so the division below cannot be by zero. Values under 32, close to black or white, count
        // as unsaturated.
        const int t = 32769 - std::abs(L - 32768);
        const int s = t < 32 ? 0 : std::min(256, (std::abs(r - L) + std::abs(g - L) + std::abs(b - L)) * 256 / t);
        // Fades the colour out at both ends of lightness: L = 100 weighs 100, the middle 256, L =
        // 60001 weighs 251 and L = 65535 weighs 0.
        const int w = L >= 60001 ? (65536 - L) / 22 : std::min(L, 256);
        // With s and w both at their limit of 256 the division by 65536 returns the table's value
        // unchanged.
        const int h = hueTable[Hue(r, g, b)] * s * w / 65536;
        value = bands ? value * h / 255 : h;
    }
    if (bands || criteria.bColour)
        return value;
    // With edges alone every pixel starts at full weight, so that BlendWithEdge has something to
    // scale; with no criteria at all nothing is selected.
    return criteria.bEdges ? 255 : 0;
}

bool CColorRange::BuildChannel(const COLOR_RANGE_CRITERIA& criteria, const CQuorinImage16& layer, wxPoint offset,
                               wxSize document, CChannel8* out)
{
    if (!out || !layer.GetBuffer() || document.x <= 0 || document.y <= 0
        || !out->Create(unsigned(document.x), unsigned(document.y)))
        return false;
    // The loop below writes only where the layer lies, so the rest of the channel must already be
    // 0.
    std::memset(out->GetBuffer(), 0, out->m_nbyteSize);
    std::vector<uint8_t> hueTable(65536, 0);
    if (criteria.bColour)
        RangeToMap(criteria.rgRange, criteria.nOffset, hueTable.data());
    const wxRect area = Covered(layer, offset, document);
    for (int y = area.y; y < area.GetBottom() + 1; ++y) {
        const CPixel16* in = layer.GetRow(unsigned(y - offset.y));
        uint8_t* row = out->GetRow(unsigned(y));
        // With an offset of -10 the area starts at document column 0, which reads the layer's
        // column 10.
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            row[x] = uint8_t(Weight(criteria, hueTable.data(), in[x - offset.x]));
    }
    // Must follow the loop, since the gradient multiplies the finished weights in place.
    if (criteria.bEdges)
        BlendWithEdge(out, layer, offset);
    return true;
}

void CColorRange::BlendWithEdge(CChannel8* channel, const CQuorinImage16& layer, wxPoint offset)
{
    const wxRect area = Covered(layer, offset, wxSize(int(channel->m_nWidth), int(channel->m_nHeight)));
    // A part this thin has no pixel with all eight neighbours, so the channel keeps its weights.
    if (area.width <= 2 || area.height <= 2)
        return;
    // The grey of the layer's part; the gradient needs nothing beyond it.
    std::vector<int> grey(size_t(area.width) * size_t(area.height));
    for (int y = 0; y < area.height; ++y) {
        const CPixel16* in = layer.GetRow(unsigned(area.y + y - offset.y)) + (area.x - offset.x);
        for (int x = 0; x < area.width; ++x)
            grey[size_t(y) * size_t(area.width) + size_t(x)] = g_sRGBTab[(in[x].b + 3 * in[x].r + 6 * in[x].g) / 10];
    }
    const auto at = [&](int x, int y) { return grey[size_t(y) * size_t(area.width) + size_t(x)]; };
    for (int y = 0; y < area.height; ++y) {
        uint8_t* row = channel->GetRow(unsigned(area.y + y)) + area.x;
        for (int x = 0; x < area.width; ++x) {
            if (x == 0 || y == 0 || x == area.width - 1 || y == area.height - 1) {
                // The outer pixels lack a full neighbourhood to measure.
                row[x] = 0;
                continue;
            }
            const int gy = at(x - 1, y - 1) + at(x, y - 1) + at(x + 1, y - 1) - at(x - 1, y + 1) - at(x, y + 1)
                           - at(x + 1, y + 1);
            const int gx = at(x - 1, y - 1) + at(x - 1, y) + at(x - 1, y + 1) - at(x + 1, y - 1) - at(x + 1, y)
                           - at(x + 1, y + 1);
            // The stronger direction counts, cut off at 255. A straight vertical step of 20 grey
            // levels gives gx = 60 and turns a weight of 255 into 60; a step of 85 or more keeps
            // the weight whole. The gradient reads the separate grey copy, so writing here does
            // not disturb later pixels.
            row[x] = uint8_t(row[x] * std::min(255, std::max(std::abs(gx), std::abs(gy))) / 255);
        }
    }
}

void CColorRange::BlendWithSelection(CChannel8* mask, const CChannel8& current)
{
    if (!mask || !mask->GetBuffer() || !current.GetBuffer() || mask->m_nWidth != current.m_nWidth
        || mask->m_nHeight != current.m_nHeight)
        return;
    uint8_t* m = mask->GetBuffer();
    const uint8_t* c = current.GetBuffer();
    // Full samples in the current selection leave the mask alone and empty ones clear it; 128 with
    // 128 gives 64.
    for (size_t i = 0; i < mask->m_nbyteSize; ++i)
        m[i] = uint8_t(c[i] * m[i] / 255);
}

bool CColorRange::BuildPreview(const CChannel8& channel, const CQuorinImage16& layer, wxPoint offset, int mode,
                               CQuorinImage8* out)
{
    if (!out || !channel.GetBuffer() || !layer.GetBuffer()
        || !out->Create(channel.m_nWidth, channel.m_nHeight))
        return false;
    const int W = int(channel.m_nWidth), H = int(channel.m_nHeight);
    // Pixels outside the layer stay at alpha 0, so the checkerboard covers them completely in
    // either mode, even after mode 1 has written the channel's grey there.
    std::fill_n(out->GetBuffer(), out->m_nTotalPixel, CPixel8{0, 0, 0, 0});
    const wxRect area = Covered(layer, offset, wxSize(W, H));
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        CColorSpace::PixelToSRGB8(layer.GetRow(unsigned(y - offset.y)) + (area.x - offset.x),
                                  out->GetRow(unsigned(y)) + area.x, area.width);
    for (int y = 0; y < H; ++y) {
        CPixel8* row = out->GetRow(unsigned(y));
        const uint8_t* m = channel.GetRow(unsigned(y));
        for (int x = 0; x < W; ++x) {
            CPixel8& p = row[x];
            if (mode == 2)
                p.a = uint8_t(m[x] * p.a / 255);
            else
                p.b = p.g = p.r = m[x];
            if (p.a == 255)
                continue;
            const int k = ((y / kCheckerSide + x / kCheckerSide) % 2 == 0) ? kLightChecker : kDarkChecker;
            const int clear = 255 - p.a;
            // Moves the colour towards the square's grey by the missing opacity: 200 over a light
            // square (240) at alpha 127 becomes 200 + 40 x 128 / 255 = 220.
            p.b = uint8_t(p.b + (k - p.b) * clear / 255);
            p.g = uint8_t(p.g + (k - p.g) * clear / 255);
            p.r = uint8_t(p.r + (k - p.r) * clear / 255);
            p.a = 255;
        }
    }
    return true;
}

void CColorRange::ApplyToSelection(COVDoc* doc, CChannel8* channel, int mode, bool within, const wchar_t* lastName)
{
    if (!doc || !channel)
        return;
    {
        // The lock spans the limiting, the keeping and the merge, so that other holders of it do
        // not meet a half-changed selection.
        wxMutexLocker lock(doc->m_Lock);
        CChannel8& selection = doc->m_Channel;
        if (selection.GetBuffer()) {
            if (within)
                BlendWithSelection(channel, selection);
            // Has to come before the merge below, so that it is called while the selection is
            // still the old one.
            doc->KeepSelectionAs(lastName);
        }
        if (mode == kSubtract) {
            // Taking from nothing leaves nothing (the channel's own
            // subtraction would turn an empty left side into the channel).
            if (selection.GetBuffer())
                selection -= channel;
        }
        else if (mode == kAdd)
            selection += channel;
        else
            selection.Swap(*channel);
    }
    doc->m_bModified = true;
}
