// Draws the skin and toolkit pictures of the resource pack into
// <out>/basic/ and <out>/skin/, and the bright skin's own pictures with its
// "config.txt" into <out>/basic.bright/ and <out>/skin.bright/. Every
// picture is code: shapes are described by signed distances, so edges are
// anti-aliased and the pictures stay flat and clean at any size. Sizes and
// cell counts come from the resource manifest.
//
// Usage: ResourceGen <output folder>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

#include "ResourceManifest.h"

namespace {

// ---- the skins' palettes ---------------------------------------------------

struct Colour {
    float r, g, b, a;
};
constexpr Colour Hex(unsigned rgb, float a = 1.0f)
{
    return Colour{float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

// The colours of a skin's pictures by role. Every skin is drawn by the same
// code; only the palette differs.
struct Palette {
    Colour text, secondary, dim, dark, white, accent, panel, raised, edge, warn, error;
    Colour windowBack, fieldBack, dialogBack, tipBack, tabFrameBack, filmBack, filmHole;
    // Ink of the menu icons, on the menus' rows (skin colour 0).
    Colour menuInk, menuFaint, menuHole;
    // The EXIF badge over thumbnails and the album grid's watermark.
    Colour badgeBack, watermark;
    // Skin colours 4 (bright text) and 5 (background of views) of the
    // skin's "config.txt"; colours 0 to 3 are text, secondary, dim and dark,
    // colour 6 the accent.
    Colour tipText, viewBack;
};

// Dark backgrounds, light text, a light blue accent: the skin colours'
// defaults.
constexpr Palette kDarkPalette = {
    Hex(0xebebeb), Hex(0xc0c0c0), Hex(0x8c8c8c), Hex(0x404040), Hex(0xffffff), Hex(0x78c8fa), Hex(0x1c1c1c),
    Hex(0x262626), Hex(0x505050), Hex(0xf0b43c), Hex(0xe0504a),
    Hex(0x141414), Hex(0x1a1a1a), Hex(0x202020), Hex(0x2b2b2b, 0.96f), Hex(0x181818), Hex(0x161616), Hex(0x2e2e2e),
    Hex(0x383838), Hex(0x8c8c8c), Hex(0xd0d0d0),
    Hex(0x000000, 0.6f), Hex(0xffffff),
    Hex(0xffffff), Hex(0x000000),
};

// Light grey backgrounds, dark text, a deeper blue accent that reads on
// them. The menus take skin colour 0 as their background, so they turn dark
// and their icons light.
constexpr Palette kBrightPalette = {
    Hex(0x202020), Hex(0x505050), Hex(0x6c6c6c), Hex(0xb4b4b4), Hex(0xffffff), Hex(0x2a7fd4), Hex(0xf7f7f7),
    Hex(0xffffff), Hex(0xa8a8a8), Hex(0xf0b43c), Hex(0xe0504a),
    Hex(0xe4e4e4), Hex(0xffffff), Hex(0xf0f0f0), Hex(0xfffdf0, 0.97f), Hex(0xe8e8e8), Hex(0xd4d4d4), Hex(0xf2f2f2),
    Hex(0xe6e6e6), Hex(0x9a9a9a), Hex(0x3a3a3a),
    Hex(0xffffff, 0.75f), Hex(0x000000),
    Hex(0x101010), Hex(0xf0f0f0),
};

// The palette of the skin being drawn; the drawing code names its colours
// by role through these.
Palette g_palette = kDarkPalette;
const Colour& kText = g_palette.text;
const Colour& kSecondary = g_palette.secondary;
const Colour& kDim = g_palette.dim;
const Colour& kDark = g_palette.dark;
const Colour& kWhite = g_palette.white;
const Colour& kAccent = g_palette.accent;
const Colour& kPanel = g_palette.panel;
const Colour& kRaised = g_palette.raised;
const Colour& kEdge = g_palette.edge;
const Colour& kWarn = g_palette.warn;
const Colour& kError = g_palette.error;

Colour WithAlpha(Colour c, float a)
{
    c.a = a;
    return c;
}

// ---- signed distances (negative inside) ------------------------------------

using Sdf = std::function<float(float, float)>;

Sdf RoundRect(float x, float y, float w, float h, float r)
{
    return [=](float px, float py) {
        const float cx = x + w / 2, cy = y + h / 2;
        const float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Sdf Circle(float cx, float cy, float r)
{
    return [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; };
}

// A stroke of the given width along a segment, with round ends.
Sdf Segment(float x0, float y0, float x1, float y1, float width)
{
    return [=](float px, float py) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        const float t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - width / 2;
    };
}

// A convex polygon, points in either order.
Sdf Polygon(std::vector<std::pair<float, float>> pts)
{
    float mx = 0, my = 0;
    for (const auto& p : pts)
        mx += p.first, my += p.second;
    mx /= float(pts.size());
    my /= float(pts.size());
    // Each edge as a line whose normal points away from the centre.
    struct Edge {
        float nx, ny, c;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % pts.size()];
        float nx = b.second - a.second, ny = a.first - b.first;
        const float len = std::hypot(nx, ny);
        nx /= len;
        ny /= len;
        float c = nx * a.first + ny * a.second;
        if (nx * mx + ny * my - c > 0)
            nx = -nx, ny = -ny, c = -c;
        edges.push_back({nx, ny, c});
    }
    return [=](float px, float py) {
        float d = -1e9f;
        for (const Edge& e : edges)
            d = std::max(d, e.nx * px + e.ny * py - e.c);
        return d;
    };
}

Sdf Outline(Sdf shape, float width)
{
    return [=](float px, float py) { return std::fabs(shape(px, py)) - width / 2; };
}

Sdf Union(std::vector<Sdf> parts)
{
    return [=](float px, float py) {
        float d = 1e9f;
        for (const Sdf& s : parts)
            d = std::min(d, s(px, py));
        return d;
    };
}

Sdf Polyline(std::vector<std::pair<float, float>> pts, float width)
{
    std::vector<Sdf> parts;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        parts.push_back(Segment(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, width));
    return Union(parts);
}

// An arc of a circle as a polyline, angles in degrees, 0 = right, clockwise.
Sdf Arc(float cx, float cy, float r, float from, float to, float width)
{
    std::vector<std::pair<float, float>> pts;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float a = (from + (to - from) * float(i) / steps) * 3.14159265f / 180.0f;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Polyline(pts, width);
}

// ---- a tiny pixel font (3 x 5) ----------------------------------------------

const std::map<char, const char*> kFont = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
    {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001010010010"},
    {'8', "111101111101111"}, {'9', "111101111001111"}, {'+', "000010111010000"}, {':', "000010000010000"},
    {'A', "010101111101101"}, {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"},
    {'F', "111100110100100"}, {'G', "011100101101011"}, {'I', "111010010010111"}, {'J', "001001001101010"},
    {'N', "101111111111101"}, {'O', "010101101101010"}, {'P', "110101110100100"}, {'R', "110101110101101"},
    {'T', "111010010010010"}, {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
};

// Blocks of a text in the pixel font at a scale, as one shape; the text
// starts on a whole pixel so that the blocks stay sharp.
Sdf PixelText(const std::string& text, float x, float y, float scale)
{
    x = std::floor(x);
    y = std::floor(y);
    std::vector<Sdf> parts;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto it = kFont.find(text[i]);
        if (it == kFont.end())
            continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (it->second[row * 3 + col] == '1')
                    parts.push_back(RoundRect(x + (float(i) * 4 + float(col)) * scale, y + float(row) * scale,
                                              scale, scale, 0));
    }
    return Union(parts);
}

float PixelTextWidth(const std::string& text, float scale)
{
    return (float(text.size()) * 4 - 1) * scale;
}

// ---- canvas -----------------------------------------------------------------

class Canvas {
public:
    Canvas(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * size_t(h) * 4, 0.0f) {}
    int Width() const { return m_w; }
    int Height() const { return m_h; }

    // Paints a colour over a shape; ox, oy shift the shape (cells of a strip).
    void Fill(const Sdf& shape, Colour c, float ox = 0, float oy = 0)
    {
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const float d = shape(float(x) + 0.5f - ox, float(y) + 0.5f - oy);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0)
                    Over(x, y, c, cover);
            }
        }
    }

    // A coverage picture: every channel holds the coverage of the shape, as
    // the digit strips need it.
    void Coverage(const Sdf& shape, float ox = 0, float oy = 0)
    {
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const float cover = std::clamp(0.5f - shape(float(x) + 0.5f - ox, float(y) + 0.5f - oy), 0.0f, 1.0f);
                float* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
                const float v = std::max(p[3], cover);
                p[0] = p[1] = p[2] = p[3] = v;
            }
        }
    }

    bool WritePng(const std::string& path) const
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!png || !info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(m_w), png_uint_32(m_h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(m_w) * 4);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const float* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
                png_byte* o = &row[size_t(x) * 4];
                if (m_coverage) {
                    for (int i = 0; i < 4; ++i)
                        o[i] = png_byte(std::lround(p[i] * 255));
                } else {
                    // Stored premultiplied while drawing; files hold straight alpha.
                    const float a = p[3];
                    for (int i = 0; i < 3; ++i)
                        o[i] = png_byte(a > 0 ? std::lround(std::clamp(p[i] / a, 0.0f, 1.0f) * 255) : 0);
                    o[3] = png_byte(std::lround(a * 255));
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return std::fclose(f) == 0;
    }

    // Demonstration photos are JPEG files: opaque, flattened over black.
    bool WriteJpeg(const std::string& path) const
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        jpeg_compress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, f);
        cinfo.image_width = JDIMENSION(m_w);
        cinfo.image_height = JDIMENSION(m_h);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 92, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(size_t(m_w) * 3);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const float* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
                for (int i = 0; i < 3; ++i)
                    row[size_t(x) * 3 + size_t(i)] = JSAMPLE(std::lround(std::clamp(p[i], 0.0f, 1.0f) * 255));
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return std::fclose(f) == 0;
    }

    void SetCoverageMode() { m_coverage = true; }

    bool SamePicture(const Canvas& other) const
    {
        return m_w == other.m_w && m_h == other.m_h && m_coverage == other.m_coverage && m_px == other.m_px;
    }

private:
    void Over(int x, int y, Colour c, float cover)
    {
        float* p = &m_px[(size_t(y) * size_t(m_w) + size_t(x)) * 4];
        const float a = c.a * cover;
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }

    int m_w, m_h;
    std::vector<float> m_px; // premultiplied RGBA
    bool m_coverage = false;
};

// ---- the pictures -------------------------------------------------------------

// A rounded panel with a one-pixel border.
void Panel(Canvas& c, float x, float y, float w, float h, float r, Colour fill, Colour edge, float ox = 0)
{
    c.Fill(RoundRect(x, y, w, h, r), edge, ox);
    c.Fill(RoundRect(x + 1, y + 1, w - 2, h - 2, std::max(r - 1, 0.0f)), fill, ox);
}

// Seven-segment digits 0..9 and "+" in 20 x 30 cells.
void DrawLargeDigits(Canvas& c)
{
    c.SetCoverageMode();
    //                          a  b  c  d  e  f  g
    static const char* kSegments[10] = {"1111110", "0110000", "1101101", "1111001", "0110011",
                                        "1011011", "1011111", "1110000", "1111111", "1111011"};
    const float l = 4, r = 15, t = 4, m = 15, b = 26, w = 3.2f;
    for (int d = 0; d < 11; ++d) {
        const float ox = float(d) * 20;
        if (d == 10) {
            c.Coverage(Union({Segment(l, m, r, m, w), Segment((l + r) / 2, m - 6, (l + r) / 2, m + 6, w)}), ox);
            continue;
        }
        const Sdf seg[7] = {Segment(l, t, r, t, w), Segment(r, t, r, m, w), Segment(r, m, r, b, w),
                            Segment(l, b, r, b, w), Segment(l, m, l, b, w), Segment(l, t, l, m, w),
                            Segment(l, m, r, m, w)};
        std::vector<Sdf> on;
        for (int s = 0; s < 7; ++s)
            if (kSegments[d][s] == '1')
                on.push_back(seg[s]);
        c.Coverage(Union(on), ox);
    }
}

void DrawSmallDigits(Canvas& c)
{
    c.SetCoverageMode();
    const std::string glyphs = "0123456789+";
    for (size_t i = 0; i < glyphs.size(); ++i)
        c.Coverage(PixelText(std::string(1, glyphs[i]), 1, 1, 1), float(i) * 5);
}

void DrawCheckBoxes(Canvas& c, bool round)
{
    // Cells: off, on, off disabled, on disabled.
    for (int i = 0; i < 4; ++i) {
        const float ox = float(i) * 20;
        const bool on = i % 2 == 1, enabled = i < 2;
        const Sdf box = round ? Circle(10, 10, 7) : RoundRect(3, 3, 14, 14, 3);
        if (on) {
            c.Fill(box, enabled ? kAccent : kDark, ox);
        } else {
            c.Fill(box, kPanel, ox);
            c.Fill(Outline(box, 1.2f), enabled ? kDim : kDark, ox);
        }
        if (on && round)
            c.Fill(Circle(10, 10, 3), enabled ? kWhite : kDim, ox);
        if (on && !round)
            c.Fill(Polyline({{6, 10}, {9, 13}, {14.5f, 7}}, 2.0f), enabled ? kWhite : kDim, ox);
    }
}

void DrawIndicators(Canvas& c)
{
    // 10 down marker, 11 up marker, 12 outer handle, 13 inner handle,
    // 14 point, 15 position marker.
    c.Fill(Polygon({{2, 3}, {10, 3}, {6, 9}}), kSecondary, 0);
    c.Fill(Polygon({{2, 9}, {10, 9}, {6, 3}}), kSecondary, 12);
    Panel(c, 2, 2, 8, 8, 1, kWhite, kDark, 24);
    c.Fill(Circle(6, 6, 4.5f), kDark, 36);
    c.Fill(Circle(6, 6, 3.5f), kWhite, 36);
    c.Fill(Polygon({{6, 1.5f}, {10.5f, 6}, {6, 10.5f}, {1.5f, 6}}), kAccent, 48);
    c.Fill(Polygon({{1, 2}, {11, 2}, {6, 10}}), kAccent, 60);
}

bool DrawIcon(Canvas& c, const std::string& name)
{
    const float s = 1.6f; // stroke
    if (name == "close.png") {
        c.Fill(Union({Segment(4, 4, 12, 12, s), Segment(12, 4, 4, 12, s)}), kText);
    } else if (name == "cross.png") {
        c.Fill(Outline(RoundRect(3.5f, 3.5f, 9, 9, 1), s), kText);
    } else if (name == "minimal.png") {
        c.Fill(Segment(4, 11, 12, 11, s), kText);
    } else if (name == "full_screen_dian.png") {
        c.Fill(Union({Polyline({{3, 6}, {3, 3}, {6, 3}}, s), Polyline({{10, 3}, {13, 3}, {13, 6}}, s),
                      Polyline({{13, 10}, {13, 13}, {10, 13}}, s), Polyline({{6, 13}, {3, 13}, {3, 10}}, s)}),
               kText);
    } else if (name == "recover_dian.png") {
        c.Fill(Union({Polyline({{3, 6}, {6, 6}, {6, 3}}, s), Polyline({{10, 3}, {10, 6}, {13, 6}}, s),
                      Polyline({{13, 10}, {10, 10}, {10, 13}}, s), Polyline({{6, 13}, {6, 10}, {3, 10}}, s)}),
               kText);
    } else if (name == "prev.png") {
        c.Fill(Polyline({{10, 3.5f}, {5.5f, 8}, {10, 12.5f}}, 2), kSecondary);
    } else if (name == "next.png") {
        c.Fill(Polyline({{6, 3.5f}, {10.5f, 8}, {6, 12.5f}}, 2), kSecondary);
    } else if (name == "up.png") {
        c.Fill(Union({Polyline({{3.5f, 8}, {8, 3.5f}, {12.5f, 8}}, 2), Segment(8, 4, 8, 13, 2)}), kSecondary);
    } else if (name == "newfolder.png") {
        c.Fill(Union({RoundRect(1.5f, 3, 5, 2.5f, 1), RoundRect(1.5f, 4.5f, 11, 8.5f, 1.2f)}), kSecondary);
        c.Fill(Union({Segment(12, 8.5f, 12, 15, 1.6f), Segment(8.75f, 11.75f, 15.25f, 11.75f, 1.6f)}), kAccent);
    } else if (name == "fav.png") {
        c.Fill(Polygon({{8, 1.5f}, {9.9f, 5.9f}, {14.6f, 6.2f}, {11, 9.3f}, {12.1f, 14}, {8, 11.5f}, {3.9f, 14},
                        {5, 9.3f}, {1.4f, 6.2f}, {6.1f, 5.9f}}),
               kSecondary);
    } else if (name == "add.png") {
        c.Fill(Union({Segment(3.5f, 8, 12.5f, 8, 2), Segment(8, 3.5f, 8, 12.5f, 2)}), kSecondary);
    } else if (name == "sub.png") {
        c.Fill(Segment(3.5f, 8, 12.5f, 8, 2), kSecondary);
    } else if (name == "menucopy.png") {
        c.Fill(Outline(RoundRect(2.5f, 2.5f, 8, 9, 1), 1.2f), kSecondary);
        c.Fill(RoundRect(5.5f, 4.5f, 8, 9, 1), kPanel);
        c.Fill(Outline(RoundRect(5.5f, 4.5f, 8, 9, 1), 1.2f), kText);
    } else if (name == "menucut.png") {
        c.Fill(Union({Segment(5, 2, 10.5f, 10, 1.3f), Segment(11, 2, 5.5f, 10, 1.3f)}), kText);
        c.Fill(Union({Outline(Circle(4.5f, 12, 2.3f), 1.3f), Outline(Circle(11.5f, 12, 2.3f), 1.3f)}), kText);
    } else if (name == "menupaste.png") {
        c.Fill(Outline(RoundRect(3.5f, 3.5f, 9, 11, 1), 1.2f), kText);
        c.Fill(RoundRect(6, 2, 4, 3, 1), kSecondary);
    } else if (name == "menuundo.png" || name == "menuredo.png") {
        // A hook from the top round the right to the bottom, arrow head at
        // the top pointing back; the redo picture is its mirror image.
        const bool redo = name == "menuredo.png";
        auto mx = [&](std::vector<std::pair<float, float>> pts) {
            if (redo)
                for (auto& p : pts)
                    p.first = 16 - p.first;
            return pts;
        };
        std::vector<std::pair<float, float>> hook;
        for (int i = 0; i <= 16; ++i) {
            const float a = (-90.0f + 180.0f * float(i) / 16) * 3.14159265f / 180.0f;
            hook.emplace_back(8.5f + 4.5f * std::cos(a), 8.5f + 4.5f * std::sin(a));
        }
        hook.emplace_back(4, 13);
        c.Fill(Polyline(mx(hook), 1.6f), kText);
        c.Fill(Polygon(mx({{3.5f, 4}, {8, 0.5f}, {8, 7.5f}})), kText);
    } else if (name == "propedit.png") {
        c.Fill(Segment(5, 11, 12, 4, 3), kText);
        c.Fill(Polygon({{2.5f, 13.5f}, {3.5f, 10}, {6, 12.5f}}), kAccent);
    } else {
        return false;
    }
    return true;
}

void DrawMessageIcons(Canvas& c)
{
    const Colour fills[4] = {kAccent, kAccent, kWarn, kError};
    for (int i = 0; i < 4; ++i) {
        const float ox = float(i) * 64;
        if (i == 2) {
            c.Fill(Polygon({{32, 8}, {58, 54}, {6, 54}}), fills[i], ox);
            c.Fill(Union({Segment(32, 24, 32, 40, 5), Circle(32, 47.5f, 3)}), Hex(0x1c1c1c), ox);
            continue;
        }
        c.Fill(Circle(32, 32, 25), fills[i], ox);
        const Colour mark = kWhite;
        if (i == 0)
            c.Fill(Union({Circle(32, 20, 3.5f), Segment(32, 28, 32, 45, 5)}), mark, ox);
        else if (i == 1)
            c.Fill(Union({Arc(32, 23, 8, 180, 420, 5), Segment(36, 30, 32, 34, 5), Segment(32, 34, 32, 37, 5),
                          Circle(32, 45.5f, 3)}),
                   mark, ox);
        else
            c.Fill(Union({Segment(23, 23, 41, 41, 5), Segment(41, 23, 23, 41, 5)}), mark, ox);
    }
}

void DrawViewTools(Canvas& c)
{
    // zoom in, zoom out, move, real size, best fit
    for (int i = 0; i < 5; ++i) {
        const float ox = float(i) * 28;
        if (i < 2) {
            c.Fill(Union({Outline(Circle(12, 12, 7), 2), Segment(17, 17, 23, 23, 3)}), kText, ox);
            c.Fill(Segment(8.5f, 12, 15.5f, 12, 2), kText, ox);
            if (i == 0)
                c.Fill(Segment(12, 8.5f, 12, 15.5f, 2), kText, ox);
        } else if (i == 2) {
            c.Fill(Union({Segment(14, 5, 14, 23, 2), Segment(5, 14, 23, 14, 2)}), kText, ox);
            c.Fill(Union({Polygon({{14, 3}, {18, 8}, {10, 8}}), Polygon({{14, 25}, {18, 20}, {10, 20}}),
                          Polygon({{3, 14}, {8, 10}, {8, 18}}), Polygon({{25, 14}, {20, 10}, {20, 18}})}),
                   kText, ox);
        } else if (i == 3) {
            c.Fill(PixelText("1:1", 14 - PixelTextWidth("1:1", 2) / 2, 9, 2), kText, ox);
        } else {
            c.Fill(Outline(RoundRect(5, 7, 18, 14, 1), 1.6f), kText, ox);
            c.Fill(Union({Polyline({{8, 12}, {8, 10}, {10, 10}}, 1.4f), Polyline({{18, 10}, {20, 10}, {20, 12}}, 1.4f),
                          Polyline({{20, 16}, {20, 18}, {18, 18}}, 1.4f), Polyline({{10, 18}, {8, 18}, {8, 16}}, 1.4f)}),
                   kAccent, ox);
        }
    }
}

// The tool palette's icons, 24-pixel cells by tool: 0 polygon, 1 rectangle,
// 2 ellipse, 3 colour range, 4 lasso, 6 camera, 7 free paint, 8 shape
// change, 9 repair, 10 red eye, 12 crop, 13 free crop, 14 move, 15
// transform, 16 text.
void DrawToolIcons(Canvas& c)
{
    const struct {
        int cell;
        const char* label;
    } labels[] = {{0, "POL"}, {1, "RCT"}, {2, "ELL"}, {3, "RNG"}, {4, "LAS"}, {6, "CAM"}, {7, "PNT"}, {8, "SHP"},
                  {9, "REP"}, {10, "EYE"}, {12, "CRP"}, {13, "FCR"}, {14, "MOV"}, {15, "TRN"}, {16, "TXT"}};
    // Every cell is framed (5 and 11 belong to no tool).
    for (int cell = 0; cell < 17; ++cell)
        c.Fill(Outline(RoundRect(1.5f, 1.5f, 21, 21, 4), 1.2f), kDim, float(cell) * 24);
    for (const auto& l : labels)
        c.Fill(PixelText(l.label, 12 - PixelTextWidth(l.label, 1) / 2, 9, 1), kText, float(l.cell) * 24);
}

void DrawTypeBadges(Canvas& c)
{
    // File types 1..8 of the image core: JPEG, BMP, GIF, PNG, TIFF, TGA, PCX, raw.
    const char* names[8] = {"JPG", "BMP", "GIF", "PNG", "TIF", "TGA", "PCX", "RAW"};
    const Colour colours[8] = {Hex(0x3f7fbf), Hex(0x7a7a7a), Hex(0x6a8f4e), Hex(0x8a5fbf),
                               Hex(0xbf7f3f), Hex(0x5f9f9f), Hex(0x9f5f6f), Hex(0xbf4f4f)};
    for (int i = 0; i < 8; ++i) {
        const float ox = float(i) * 20;
        c.Fill(RoundRect(1, 5, 18, 10, 2), colours[i], ox);
        c.Fill(PixelText(names[i], 10 - PixelTextWidth(names[i], 1) / 2, 7.5f, 1), kWhite, ox);
    }
}

// The save dialog's pictures: the tile icons (project, JPEG, PNG, save
// back, other formats) and the bracket that ties the tiles to the preset
// list.
bool DrawSaveDialog(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    if (n == "save.png") {
        // Project: three stacked layers.
        for (int i = 0; i < 3; ++i) {
            const float y = 30 - float(i) * 9;
            c.Fill(Polygon({{6, y}, {24, y - 8}, {42, y}, {24, y + 8}}), i == 2 ? kAccent : kSecondary, 0);
            c.Fill(Outline(Polygon({{6, y}, {24, y - 8}, {42, y}, {24, y + 8}}), 1.2f), kDark, 0);
        }
        // JPEG and PNG: a framed picture with its format's name.
        const char* names[2] = {"JPG", "PNG"};
        for (int i = 0; i < 2; ++i) {
            const float ox = float(48 * (i + 1));
            Panel(c, 5, 7, 38, 34, 4, kRaised, kSecondary, ox);
            c.Fill(Polygon({{9, 30}, {19, 18}, {28, 30}}), kDim, ox);
            c.Fill(Circle(33, 15, 3.5f), kWarn, ox);
            c.Fill(RoundRect(9, 31, 30, 8, 2), i == 0 ? kAccent : Hex(0x8a5fbf), ox);
            c.Fill(PixelText(names[i], 24 - PixelTextWidth(names[i], 1) / 2, 33, 1), kWhite, ox);
        }
        // Save back: a picture with an arrow turning back into it.
        Panel(c, 14, 16, 28, 26, 4, kRaised, kSecondary, 144);
        c.Fill(Union({Arc(18, 18, 11, 180, 300, 2.4f), Polygon({{24, 6}, {30, 10}, {23, 14}})}), kAccent, 144);
        // Other formats: a page with a folded corner and three dots.
        c.Fill(Polygon({{10, 5}, {31, 5}, {38, 12}, {38, 43}, {10, 43}}), kSecondary, 192);
        c.Fill(Polygon({{31, 5}, {38, 12}, {31, 12}}), kDim, 192);
        for (int i = 0; i < 3; ++i)
            c.Fill(Circle(17 + float(i) * 7, 28, 2.2f), kDark, 192);
    } else if (n == "include.png") {
        c.Fill(Union({Polyline({{4, 4}, {12, 4}, {12, 60}, {4, 60}}, 2), Segment(12, 32, 18, 32, 2)}), kAccent);
    } else {
        return false;
    }
    return true;
}

// The menu icons of the edit menus, 16 pixels square, drawn for the menus'
// light rows; cell 0, which no row shows, is a plain photo.
void DrawMenuIcons(const RESOURCE_IMAGE& img, Canvas& c)
{
    // Ink that reads on the menus' rows.
    const Colour kInk = g_palette.menuInk, kFaint = g_palette.menuFaint, kHole = g_palette.menuHole;
    c.Fill(Outline(RoundRect(1.5f, 3.5f, 13, 10, 1), 1.2f), kFaint);
    c.Fill(Polygon({{3, 12}, {7, 7}, {11, 12}}), kFaint);
    for (int i = 1; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        switch (i) {
        case 1: // lens distortion: a bulging grid
            c.Fill(Outline(Circle(8, 8, 6.5f), 1.2f), kInk, ox);
            c.Fill(Segment(8, 2, 8, 14, 1), kFaint, ox);
            c.Fill(Segment(2, 8, 14, 8, 1), kFaint, ox);
            break;
        case 2: // free crop: a slanted frame
            c.Fill(Outline(Polygon({{3, 5}, {12, 2}, {14, 11}, {4, 14}}), 1.3f), kInk, ox);
            break;
        case 3: // image size: two nested squares and an arrow
            c.Fill(Outline(RoundRect(1.5f, 1.5f, 13, 13, 1), 1.2f), kFaint, ox);
            c.Fill(Outline(RoundRect(1.5f, 7.5f, 7, 7, 1), 1.2f), kInk, ox);
            c.Fill(Segment(7, 9, 12, 4, 1.4f), kAccent, ox);
            break;
        case 4: // reshape: a wavy line
            c.Fill(Arc(5, 8, 3.5f, 180, 360, 1.5f), kInk, ox);
            c.Fill(Arc(12, 8, 3.5f, 0, 180, 1.5f), kInk, ox);
            break;
        case 5: // crop: two crossed corners
            c.Fill(Polyline({{4, 1}, {4, 12}, {15, 12}}, 1.6f), kInk, ox);
            c.Fill(Polyline({{1, 4}, {12, 4}, {12, 15}}, 1.6f), kAccent, ox);
            break;
        case 6: // auto levels: a histogram
        case 7: // auto contrast: a steeper one
            for (int k = 0; k < 4; ++k) {
                const float h = i == 6 ? 4.0f + 2.5f * float(k % 3) : 3.0f + 3.5f * float(k);
                c.Fill(RoundRect(2 + 3.2f * float(k), 14 - h, 2.4f, h, 0.5f), kInk, ox);
            }
            break;
        case 8: // variations: four tiles
            c.Fill(RoundRect(2, 2, 5, 5, 1), Hex(0xe0504a), ox);
            c.Fill(RoundRect(9, 2, 5, 5, 1), Hex(0x50c060), ox);
            c.Fill(RoundRect(2, 9, 5, 5, 1), Hex(0x4a80e0), ox);
            c.Fill(RoundRect(9, 9, 5, 5, 1), kWarn, ox);
            break;
        case 9: // a picked point: an eyedropper
            c.Fill(Segment(3, 13, 10, 6, 2), kInk, ox);
            c.Fill(Circle(12, 4, 2.5f), kAccent, ox);
            break;
        case 10: // film: a frame with holes
            c.Fill(RoundRect(2, 2, 12, 12, 1.5f), kInk, ox);
            c.Fill(RoundRect(5, 4, 6, 8, 0.5f), kHole, ox);
            break;
        case 11: // curve
        case 12: // colour curve
            c.Fill(Outline(RoundRect(1.5f, 1.5f, 13, 13, 1), 1), kFaint, ox);
            c.Fill(Polyline({{2, 14}, {6, 9}, {10, 6}, {14, 2}}, 1.5f), i == 11 ? kInk : Hex(0xe0504a), ox);
            break;
        case 13: // toning: a half-tinted disc
            c.Fill(Circle(8, 8, 6), kWarn, ox);
            c.Fill(RoundRect(2, 8, 12, 6, 0), Hex(0x8a6a3a), ox);
            break;
        case 14: // noise reduction: dots fading
            for (int k = 0; k < 5; ++k)
                c.Fill(Circle(3 + 2.5f * float(k), 8 + (k % 2 ? 2.5f : -2.5f), 1.2f), kInk, ox);
            break;
        case 15: // smooth skin: a face
            c.Fill(Circle(8, 8, 6), Hex(0xe8b890), ox);
            c.Fill(Arc(8, 8, 3.5f, 30, 150, 1.2f), kHole, ox);
            break;
        case 16: // star light
            c.Fill(Union({Polygon({{8, 1}, {9.5f, 8}, {8, 15}, {6.5f, 8}}), Polygon({{1, 8}, {8, 6.5f}, {15, 8}, {8, 9.5f}})}),
                   kInk, ox);
            break;
        case 17: // graduated filter: bands
            for (int k = 0; k < 4; ++k)
                c.Fill(RoundRect(2, 2 + 3 * float(k), 12, 3, 0), Hex(0x303030 + 0x303030 * uint32_t(3 - k)), ox);
            break;
        case 18: // haze: a sun through lines
            c.Fill(Circle(8, 6, 3.5f), kWarn, ox);
            c.Fill(Segment(2, 11, 14, 11, 1.2f), kFaint, ox);
            c.Fill(Segment(3, 14, 13, 14, 1.2f), kFaint, ox);
            break;
        case 19: // filters: three stacked squares
            for (int k = 0; k < 3; ++k)
                c.Fill(Outline(RoundRect(2 + 2.5f * float(k), 2 + 2.5f * float(k), 7, 7, 1), 1.1f), kInk, ox);
            break;
        case 20: // smart erase: an eraser
            c.Fill(Polygon({{2, 11}, {9, 4}, {14, 9}, {7, 16}}), kInk, ox);
            c.Fill(Polygon({{2, 11}, {5, 8}, {10, 13}, {7, 16}}), kAccent, ox);
            break;
        case 21: // diffuse glow: a soft disc
            c.Fill(Circle(8, 8, 6), Hex(0xffffff, 0.35f), ox);
            c.Fill(Circle(8, 8, 3.5f), kInk, ox);
            break;
        case 22: // wizard: a wand
            c.Fill(Segment(2, 14, 10, 6, 1.8f), kInk, ox);
            c.Fill(Circle(12, 4, 2.5f), kWarn, ox);
            break;
        case 23: // photo properties: an "i"
            c.Fill(Outline(Circle(8, 8, 6.5f), 1.2f), kInk, ox);
            c.Fill(Circle(8, 5, 1), kInk, ox);
            c.Fill(Segment(8, 7.5f, 8, 11.5f, 1.6f), kInk, ox);
            break;
        case 24: // save: a disk
            c.Fill(RoundRect(2, 2, 12, 12, 1.5f), kInk, ox);
            c.Fill(RoundRect(4.5f, 2, 7, 4.5f, 0.5f), kHole, ox);
            c.Fill(RoundRect(4, 9, 8, 5, 0.5f), kAccent, ox);
            break;
        case 25: // print: a printer
            c.Fill(RoundRect(4, 2, 8, 4, 0.5f), kInk, ox);
            c.Fill(RoundRect(1.5f, 6, 13, 6, 1.5f), kFaint, ox);
            c.Fill(RoundRect(4, 10, 8, 4.5f, 0.5f), kInk, ox);
            break;
        case 26: // undo
            c.Fill(Union({Polygon({{2, 7}, {7, 3}, {7, 11}}), RoundRect(6, 5.5f, 8, 3, 0.5f)}), kInk, ox);
            break;
        case 27: // redo
            c.Fill(Union({Polygon({{14, 7}, {9, 3}, {9, 11}}), RoundRect(2, 5.5f, 8, 3, 0.5f)}), kInk, ox);
            break;
        default: // apply to other photos: stacked sheets
            c.Fill(Outline(RoundRect(5.5f, 1.5f, 9, 9, 1), 1.1f), kFaint, ox);
            c.Fill(RoundRect(1.5f, 5.5f, 9, 9, 1), kAccent, ox);
            break;
        }
    }
}

// Draws one picture of the manifest.
// The application shell's pictures: the main tab frame, the help button
// and the strip of menu icons.
bool DrawShell(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    const float W = float(c.Width()), H = float(c.Height());
    if (n == "maintabframe.png") {
        c.Fill(RoundRect(0, 0, W, H, 0), g_palette.tabFrameBack);
        c.Fill(Outline(RoundRect(0.5f, 0.5f, W - 1, H - 1, 6), 1), kDark);
    } else if (n == "help.png") {
        c.Fill(Outline(Circle(8, 8, 6.5f), 1.4f), kText);
        c.Fill(Union({Arc(8, 6.2f, 2.4f, 180, 405, 1.6f), Segment(9.7f, 7.9f, 8, 9.6f, 1.6f)}), kText);
        c.Fill(Circle(8, 12, 1), kText);
    } else if (n == "about.png") {
        // The version line is drawn over the lower right, ending at x 529
        // with its top at y 279: the panel keeps that band plain.
        Panel(c, 0, 0, W, H, 12, kPanel, kEdge);
        c.Fill(RoundRect(40, 48, 96, 96, 22), kAccent);
        c.Fill(Outline(Circle(88, 96, 26), 7), kWhite);
        c.Fill(Circle(88, 96, 8), kWhite);
        c.Fill(PixelText("DORVEX", 170, 62, 9), kText);
        c.Fill(RoundRect(170, 124, 340, 3, 1.5f), kAccent);
        c.Fill(PixelText("PRO", 170, 142, 4), kSecondary);
    } else if (n == "menuicon.png" && img.folder == ResourceFolder::Skin) {
        DrawMenuIcons(img, c);
    } else {
        return false;
    }
    return true;
}

// The inside/outside panel's tools (the strip adds their colour marks).
void DrawInOutTools(const RESOURCE_IMAGE& img, Canvas& c)
{
    for (int i = 0; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        switch (i) {
        case 0: // outline
            c.Fill(Polyline({{4, 18}, {8, 5}, {19, 4}, {20, 15}, {9, 20}, {4, 18}}, 1.6f), kText, ox);
            for (const auto& p : {std::pair<float, float>{8, 5}, {19, 4}, {20, 15}, {9, 20}})
                c.Fill(Circle(p.first, p.second, 1.8f), kAccent, ox);
            break;
        case 1: // seed
            c.Fill(Segment(12, 4, 12, 20, 2), kText, ox);
            c.Fill(Segment(4, 12, 20, 12, 2), kText, ox);
            c.Fill(Circle(12, 12, 3), kAccent, ox);
            break;
        case 2: // stroke
            c.Fill(Arc(12, 18, 9, 200, 340, 3), kAccent, ox);
            c.Fill(Circle(4, 15, 2), kText, ox);
            break;
        case 3: // stroke eraser
            c.Fill(RoundRect(5, 9, 14, 8, 2), kText, ox);
            c.Fill(RoundRect(5, 9, 6, 8, 2), kAccent, ox);
            break;
        case 4: // matting
            c.Fill(Circle(12, 12, 8), Hex(0x404040), ox);
            c.Fill(Polygon({{12, 4}, {20, 12}, {12, 20}}), kWhite, ox);
            break;
        case 5: // show marks
            c.Fill(Outline(Circle(12, 12, 8), 1.6f), kText, ox);
            c.Fill(Circle(12, 12, 3.5f), kText, ox);
            break;
        case 6: // both kinds of marks
            c.Fill(Circle(9, 12, 5), Hex(0x00c000), ox);
            c.Fill(Circle(15, 12, 5), Hex(0x0000ff, 0.8f), ox);
            break;
        case 7: // brush
            c.Fill(Segment(6, 18, 17, 7, 3), kText, ox);
            c.Fill(Circle(18, 6, 3), kAccent, ox);
            break;
        case 8: // regions
            c.Fill(Polyline({{3, 12}, {10, 10}, {12, 3}}, 1.4f), kText, ox);
            c.Fill(Polyline({{10, 10}, {14, 21}}, 1.4f), kText, ox);
            c.Fill(Polyline({{12, 13}, {21, 11}}, 1.4f), kText, ox);
            c.Fill(Circle(17, 6, 2.5f), kAccent, ox);
            break;
        case 9: // lasso
            c.Fill(Outline(Circle(13, 9, 6), 1.6f), kText, ox);
            c.Fill(Polyline({{8, 13}, {6, 18}, {9, 21}}, 1.6f), kText, ox);
            break;
        default:
            break;
        }
    }
}

// The tiles of the next steps after an extraction, 80 pixels square.
void DrawAfterMatting(const RESOURCE_IMAGE& img, Canvas& c)
{
    for (int i = 0; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        // The object: a figure in the accent colour.
        const auto figure = [&](float x, float y) {
            c.Fill(Circle(x, y, 9), kAccent, ox);
            c.Fill(RoundRect(x - 13, y + 11, 26, 24, 8), kAccent, ox);
        };
        switch (i) {
        case 0: // new background: a landscape behind the figure
            c.Fill(RoundRect(8, 12, 64, 52, 4), Hex(0x6a8fb0), ox);
            c.Fill(Polygon({{8, 64}, {30, 36}, {52, 64}}), Hex(0x3d5a40), ox);
            figure(48, 32);
            break;
        case 1: // more
            for (int k = 0; k < 3; ++k)
                c.Fill(Circle(24 + float(k) * 16, 40, 5), kText, ox);
            break;
        case 2: // delete outside
            c.Fill(Outline(RoundRect(8, 12, 64, 56, 4), 2), Hex(0x808080), ox);
            figure(40, 28);
            break;
        case 3: // separate: two sheets
            c.Fill(Outline(RoundRect(6, 18, 46, 50, 3), 2), Hex(0x808080), ox);
            c.Fill(RoundRect(28, 8, 46, 50, 3), kRaised, ox);
            figure(51, 22);
            break;
        case 4: // to layer: a copied figure
            c.Fill(Outline(RoundRect(6, 8, 46, 50, 3), 2), Hex(0x808080), ox);
            c.Fill(Outline(RoundRect(26, 24, 46, 50, 3), 2), kText, ox);
            figure(49, 38);
            break;
        default: // preset background: a gradient behind the figure
            for (int k = 0; k < 8; ++k)
                c.Fill(RoundRect(8 + float(k) * 8, 12, 8, 56, 0), Hex(0x303030 + 0x101010 * uint32_t(k)), ox);
            c.Fill(Circle(44, 54, 14), Hex(0x000000, 0.35f), ox);
            figure(40, 30);
            break;
        }
    }
}

// The extraction workspace: the mask view's zoom strip, the mask tool page's
// items and the finish button's tick.
bool DrawExtraction(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    if (n == "editview.png") {
        // zoom in, zoom out, real size, best fit, save (an arrow into a
        // tray), the editing wizard (a wand with sparks), the photo's
        // information (an i in a ring), adding a picture (a frame with a
        // plus) and printing (a printer); cells 7 and 9 stay clear.
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            switch (i) {
            case 0:
            case 1:
                c.Fill(Union({Outline(Circle(10, 10, 6), 2), Segment(14.5f, 14.5f, 21, 21, 3)}), kText, ox);
                c.Fill(Segment(7, 10, 13, 10, 2), kText, ox);
                if (i == 0)
                    c.Fill(Segment(10, 7, 10, 13, 2), kText, ox);
                break;
            case 2:
                c.Fill(PixelText("1:1", 12 - PixelTextWidth("1:1", 2) / 2, 7, 2), kText, ox);
                break;
            case 3:
                c.Fill(Outline(RoundRect(3, 5, 18, 14, 1), 1.6f), kText, ox);
                c.Fill(RoundRect(7, 9, 10, 6, 1), kAccent, ox);
                break;
            case 4:
                c.Fill(Polyline({{4, 14}, {4, 20}, {20, 20}, {20, 14}}, 2), kText, ox);
                c.Fill(Union({Segment(12, 3, 12, 14, 2.2f), Polygon({{7, 10}, {17, 10}, {12, 16}})}), kAccent, ox);
                break;
            case 5:
                c.Fill(Segment(4, 20, 15, 9, 2.6f), kText, ox);
                c.Fill(Segment(15, 9, 17, 7, 2.6f), kAccent, ox);
                for (const auto& [x, y, r] : {std::tuple{19.0f, 4.0f, 2.2f}, {9.0f, 5.0f, 1.5f}, {20.0f, 13.0f, 1.5f}})
                    c.Fill(Union({Segment(x - r, y, x + r, y, 1.2f), Segment(x, y - r, x, y + r, 1.2f)}), kAccent, ox);
                break;
            case 6:
                c.Fill(Outline(Circle(12, 12, 9), 1.8f), kText, ox);
                c.Fill(Union({Circle(12, 7.5f, 1.5f), Segment(12, 11, 12, 17, 2.2f)}), kAccent, ox);
                break;
            case 8:
                c.Fill(Outline(RoundRect(2, 5, 16, 13, 1), 1.6f), kText, ox);
                c.Fill(Polygon({{4, 16}, {9, 10}, {13, 14}, {16, 12}, {16, 16}}), kText, ox);
                c.Fill(Union({Segment(18.5f, 2.5f, 18.5f, 9.5f, 2.2f), Segment(15, 6, 22, 6, 2.2f)}), kAccent, ox);
                break;
            case 10:
                c.Fill(Outline(RoundRect(7, 3, 10, 6, 0.5f), 1.4f), kText, ox);
                c.Fill(Outline(RoundRect(3, 9, 18, 8, 1.5f), 1.6f), kText, ox);
                c.Fill(RoundRect(7, 14, 10, 7, 0.5f), kAccent, ox);
                break;
            default:
                break;
            }
        }
    } else if (n == "selection.png") {
        // The edit view's selection panel: 0 delete (a cross), 1 feather (a
        // soft disc), 2 smart erase (an eraser), 3 more (three dots).
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            switch (i) {
            case 0:
                c.Fill(Union({Segment(5, 5, 15, 15, 2.2f), Segment(15, 5, 5, 15, 2.2f)}), kText, ox);
                break;
            case 1:
                c.Fill(Circle(10, 10, 7), Hex(0xffffff, 0.3f), ox);
                c.Fill(Circle(10, 10, 5), Hex(0xffffff, 0.6f), ox);
                c.Fill(Circle(10, 10, 3), kText, ox);
                break;
            case 2:
                c.Fill(Polygon({{3, 13}, {11, 5}, {17, 11}, {9, 19}}), kText, ox);
                c.Fill(Polygon({{3, 13}, {7, 9}, {13, 15}, {9, 19}}), kAccent, ox);
                break;
            default:
                for (int k = 0; k < 3; ++k)
                    c.Fill(Circle(4 + float(k) * 6, 10, 1.8f), kText, ox);
                break;
            }
        }
    } else if (n == "masktool.png") {
        // 0 source, 1 grey checks, 2 black-and-white checks, 3 alpha, 4 colour
        // (its opaque black is replaced by the chosen colour), 5 modify, 6
        // paint, 7 re-matte, 8 undo, 9 redo, 10 desaturate, 11 feather, 12
        // task upload.
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            switch (i) {
            case 0:
                c.Fill(RoundRect(3, 5, 18, 14, 2), Hex(0x6a8fb0), ox);
                c.Fill(Polygon({{4, 18}, {10, 10}, {15, 18}}), Hex(0x3d5a40), ox);
                break;
            case 1:
            case 2:
                for (int k = 0; k < 16; ++k)
                    c.Fill(RoundRect(4 + float(k % 4) * 4, 4 + float(k / 4) * 4, 4, 4, 0),
                           ((k + k / 4) % 2) ? (i == 1 ? Hex(0xa0a0a0) : Hex(0x000000)) : (i == 1 ? Hex(0xf0f0f0) : kWhite), ox);
                c.Fill(Circle(12, 12, 5), kAccent, ox);
                break;
            case 3:
                c.Fill(RoundRect(3, 3, 18, 18, 2), Hex(0x000000), ox);
                c.Fill(Circle(12, 12, 6), kWhite, ox);
                break;
            case 4:
                c.Fill(RoundRect(3, 3, 18, 18, 2), Hex(0x000000), ox);
                c.Fill(Outline(RoundRect(3, 3, 18, 18, 2), 1), kText, ox);
                c.Fill(Circle(12, 12, 5), kAccent, ox);
                break;
            case 5:
                c.Fill(Polyline({{5, 6}, {18, 4}, {20, 17}, {7, 20}, {5, 6}}, 1.5f), kText, ox);
                break;
            case 6:
                c.Fill(Segment(6, 18, 17, 7, 3), kText, ox);
                c.Fill(Circle(18, 6, 2.5f), kAccent, ox);
                break;
            case 7:
                c.Fill(Outline(Circle(12, 12, 7), 2), kAccent, ox);
                c.Fill(Circle(12, 12, 2.5f), kText, ox);
                break;
            case 8:
            case 9: {
                const bool redo = i == 9;
                const float d = redo ? -1.0f : 1.0f;
                c.Fill(Arc(12, 13, 6, redo ? 180 : 0, redo ? 360 : 180, 2), kText, ox);
                c.Fill(Polygon({{12 - 6 * d, 8}, {12 - 10 * d, 13}, {12 - 2 * d, 13}}), kText, ox);
                break;
            }
            case 10:
                c.Fill(Circle(12, 12, 7), Hex(0x808080), ox);
                c.Fill(Segment(5, 19, 19, 5, 2), kText, ox);
                break;
            case 12:
                // An arrow up out of a tray.
                c.Fill(Polyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}}, 2), kText, ox);
                c.Fill(Segment(12, 16, 12, 6, 2), kAccent, ox);
                c.Fill(Polygon({{12, 3}, {7, 9}, {17, 9}}), kAccent, ox);
                break;
            default:
                c.Fill(Circle(12, 12, 8), Hex(0xffffff, 0.25f), ox);
                c.Fill(Circle(12, 12, 5), Hex(0xffffff, 0.6f), ox);
                break;
            }
        }
    } else if (n == "ok.png") {
        c.Fill(Polyline({{5, 12}, {10, 17}, {19, 7}}, 3), kAccent);
    } else if (n == "inouttool.png") {
        DrawInOutTools(img, c);
    } else if (n == "aftermat.png") {
        DrawAfterMatting(img, c);
    } else if (n == "matwizard.png") {
        // 0 strokes over a figure, 1 inside and outside marks, 2 a figure
        // before a green backdrop.
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            if (i == 2)
                c.Fill(RoundRect(6, 6, 88, 68, 6), Hex(0x2e9e48), ox);
            c.Fill(Circle(50, 28, 12), Hex(0xd8b890), ox);
            c.Fill(RoundRect(32, 42, 36, 32, 8), Hex(0x5a7fa8), ox);
            if (i == 0) {
                c.Fill(Polyline({{20, 70}, {35, 20}, {50, 10}, {65, 20}, {80, 70}}, 3), kAccent, ox);
            } else if (i == 1) {
                c.Fill(Segment(44, 30, 56, 60, 4), Hex(0x30c030), ox);
                c.Fill(Segment(12, 12, 20, 68, 4), Hex(0xd03030), ox);
                c.Fill(Segment(88, 12, 80, 68, 4), Hex(0xd03030), ox);
            }
        }
    } else if (n == "history.png") {
        // 0 undo, 1 redo, 2 batch (a stack of photos), 3 clear.
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            if (i < 2) {
                const bool redo = i == 1;
                const float d = redo ? -1.0f : 1.0f;
                c.Fill(Arc(14, 15, 7, redo ? 180 : 0, redo ? 360 : 180, 2), kText, ox);
                c.Fill(Polygon({{14 - 7 * d, 9}, {14 - 12 * d, 15}, {14 - 2 * d, 15}}), kText, ox);
            } else if (i == 2) {
                c.Fill(Outline(RoundRect(9, 4, 15, 12, 1), 1.5f), kText, ox);
                c.Fill(Outline(RoundRect(6, 8, 15, 12, 1), 1.5f), kText, ox);
                c.Fill(RoundRect(3, 12, 15, 12, 1), kAccent, ox);
            } else {
                c.Fill(Segment(7, 7, 21, 21, 2.5f), kText, ox);
                c.Fill(Segment(21, 7, 7, 21, 2.5f), kText, ox);
            }
        }
    } else if (n == "picker.png") {
        // An eyedropper: bulb top right, glass tube to a tip bottom left.
        c.Fill(Circle(17, 7, 4), kText);
        c.Fill(Polyline({{14, 10}, {6, 18}}, 3), kText);
        c.Fill(Polyline({{6, 18}, {4, 20}}, 1.5f), kAccent);
    } else {
        return false;
    }
    return true;
}

// The shaping tools' pictures: the crop tool's lock (cell 0 locked, cell 1
// open).
bool DrawShapingTools(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    if (n == "lock.png") {
        for (int cell = 0; cell < 2; ++cell) {
            const int ox = cell * 16;
            const float lift = cell == 0 ? 0.0f : 3.0f;
            c.Fill(Arc(8, 7 - lift, 3.5f, 180, 360, 1.6f), kText, ox);
            c.Fill(Segment(4.5f, 7 - lift, 4.5f, 8, 1.6f), kText, ox);
            if (cell == 0)
                c.Fill(Segment(11.5f, 7, 11.5f, 8, 1.6f), kText, ox);
            c.Fill(RoundRect(3, 8, 10, 7, 1.5f), cell == 0 ? kAccent : kText, ox);
        }
    } else if (n == "freetrans.png") {
        // Keep ratio: a square and its diagonal; keep shape: a turned
        // rectangle; free: an uneven quadrilateral.
        c.Fill(Outline(RoundRect(5, 5, 14, 14, 0), 1.5f), kText, 0);
        c.Fill(Segment(5, 19, 19, 5, 1.5f), kAccent, 0);
        c.Fill(Outline(Polygon({{4, 12}, {12, 4}, {20, 12}, {12, 20}}), 1.5f), kText, 24);
        c.Fill(Outline(Polygon({{6, 6}, {18, 6}, {18, 18}, {6, 18}}), 1.0f), kDim, 48);
        c.Fill(Outline(Polygon({{4, 6}, {19, 3}, {21, 20}, {7, 17}}), 1.5f), kText, 72);
        c.Fill(Circle(4, 6, 2), kAccent, 72);
    } else if (n == "freecropdemo.jpg") {
        // A leaning page photographed at an angle, its corners marked, and
        // the same page upright after the free crop.
        const float W = float(c.Width()), H = float(c.Height());
        c.Fill(RoundRect(0, 0, W, H, 0), Hex(0x3a3026));
        c.Fill(RoundRect(W / 2, 0, W / 2, H, 0), kPanel);
        const std::vector<std::pair<float, float>> page = {{40, 60}, {200, 34}, {226, 210}, {62, 224}};
        c.Fill(Polygon(page), Hex(0xe8e4da));
        for (int line = 0; line < 6; ++line) {
            const float t = 0.2f + 0.11f * float(line);
            const float y0 = 60 + (224 - 60) * t, y1 = 34 + (210 - 34) * t;
            const float x0 = 40 + (62 - 40) * t + 14, x1 = 200 + (226 - 200) * t - 14;
            c.Fill(Segment(x0, y0 - 2, x1, y1 - 2, 3), Hex(0x807a70));
        }
        c.Fill(Outline(Polygon(page), 1.5f), kAccent);
        for (const auto& corner : page)
            c.Fill(Circle(corner.first, corner.second, 5), kAccent);
        c.Fill(Union({Segment(W / 2 - 14, H / 2, W / 2 + 10, H / 2, 4), Polygon({{W / 2 + 8, H / 2 - 9}, {W / 2 + 20, H / 2}, {W / 2 + 8, H / 2 + 9}})}), kText);
        const float left = W / 2 + 40, top = 34, width = 160, height = 190;
        c.Fill(RoundRect(left, top, width, height, 0), Hex(0xe8e4da));
        for (int line = 0; line < 6; ++line) {
            const float y = top + height * (0.2f + 0.11f * float(line));
            c.Fill(Segment(left + 14, y, left + width - 14, y, 3), Hex(0x807a70));
        }
    } else if (n == "undoreset.png") {
        // 0 a hooked arrow back, 1 a circle closing on itself.
        c.Fill(Union({Polyline({{19, 16}, {19, 10}, {7, 10}}, 2), Polygon({{10, 5}, {4, 10}, {10, 15}})}), kText, 0);
        c.Fill(Arc(12, 12, 7, 60, 390, 2), kText, 24);
        c.Fill(Polygon({{17, 3}, {20, 10}, {13, 9}}), kAccent, 24);
    } else if (n == "texttool.png") {
        // 0 underline, 1 italic, 2 bold, 3-5 left, centre, right, 6 line
        // spacing, 7 antialias on, 8 off, 9 the confirm tick.
        c.Fill(Polyline({{8, 4}, {8, 13}, {10, 16}, {14, 16}, {16, 13}, {16, 4}}, 2), kText, 0);
        c.Fill(Segment(6, 20, 18, 20, 1.5f), kText, 0);
        c.Fill(Segment(14, 5, 10, 19, 2), kText, 24);
        c.Fill(Segment(9, 4, 9, 20, 3), kText, 48);
        c.Fill(Outline(RoundRect(9, 4, 6, 7.5f, 3), 2.5f), kText, 48);
        c.Fill(Outline(RoundRect(9, 11.5f, 7, 8.5f, 3.5f), 2.5f), kText, 48);
        for (int a = 0; a < 3; ++a) {
            const float ox = float((3 + a) * 24);
            const float lengths[4] = {14, 9, 14, 9};
            for (int l = 0; l < 4; ++l) {
                const float len = lengths[l];
                const float x0 = a == 0 ? 5 : a == 1 ? 12 - len / 2 : 19 - len;
                c.Fill(Segment(x0, 6.0f + l * 4, x0 + len, 6.0f + l * 4, 1.5f), kText, ox);
            }
        }
        c.Fill(Segment(5, 7, 19, 7, 1.5f), kText, 144);
        c.Fill(Segment(5, 17, 19, 17, 1.5f), kText, 144);
        c.Fill(Polyline({{12, 9}, {12, 15}}, 1.2f), kAccent, 144);
        c.Fill(Circle(12, 12, 7), kText, 168);
        c.Fill(Circle(12, 12, 5), kAccent, 168);
        c.Fill(Outline(RoundRect(5, 5, 14, 14, 0), 1.5f), kDim, 192);
        c.Fill(Polyline({{5, 12}, {10, 17}, {19, 7}}, 3), kAccent, 216);
    } else {
        return false;
    }
    return true;
}

// The stereo dialog's buttons, and the filter dialogs' view-mode strip: 0 before, 1 after, 2 top and bottom,
// 3 side by side, 4 on the document, 5 blend mode, 6 mask set, 7 no mask.
bool DrawFilterFrame(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) == "3dmerge.png") {
        // Swap, side by side, red-blue.
        c.Fill(Union({Polyline({{5, 9}, {19, 9}}, 2), Polygon({{15, 5}, {20, 9}, {15, 13}})}), kText, 0);
        c.Fill(Union({Polyline({{19, 16}, {5, 16}}, 2), Polygon({{9, 12}, {4, 16}, {9, 20}})}), kText, 0);
        c.Fill(RoundRect(3, 6, 8.5f, 12, 1.5f), kDim, 24);
        c.Fill(RoundRect(12.5f, 6, 8.5f, 12, 1.5f), kAccent, 24);
        c.Fill(Circle(9, 12, 6), Hex(0xe0504a, 0.9f), 48);
        c.Fill(Circle(15, 12, 6), Hex(0x3c8cf0, 0.8f), 48);
        return true;
    }
    if (std::string(img.name) != "viewmode.png")
        return false;
    const Colour before = Hex(0x8c8c8c), after = kAccent;
    for (int i = 0; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        switch (i) {
        case 0:
        case 1:
            c.Fill(RoundRect(2, 3, 12, 10, 1.5f), i == 0 ? before : after, ox);
            break;
        case 2:
            c.Fill(RoundRect(2, 2, 12, 5.5f, 1), before, ox);
            c.Fill(RoundRect(2, 8.5f, 12, 5.5f, 1), after, ox);
            break;
        case 3:
            c.Fill(RoundRect(2, 3, 5.5f, 10, 1), before, ox);
            c.Fill(RoundRect(8.5f, 3, 5.5f, 10, 1), after, ox);
            break;
        case 4:
            c.Fill(Outline(RoundRect(1.5f, 2.5f, 13, 11, 1.5f), 1), kText, ox);
            c.Fill(RoundRect(4, 5, 8, 6, 1), after, ox);
            break;
        case 5:
            c.Fill(Circle(6, 8, 4.5f), before, ox);
            c.Fill(Circle(10, 8, 4.5f), Hex(0x78c8fa, 0.7f), ox);
            break;
        case 6:
            c.Fill(Outline(RoundRect(2.5f, 2.5f, 11, 11, 1), 1), kText, ox);
            c.Fill(Circle(8, 8, 3.5f), after, ox);
            break;
        default:
            c.Fill(Outline(RoundRect(2.5f, 2.5f, 11, 11, 1), 1), kDim, ox);
            break;
        }
    }
    return true;
}

// The effect dialogs' pictures. "Arrow.png": the canvas anchor's arrows;
// "rgbblend.png": the share bar's divider; "rotateandbarrel.png": the
// rotation and barrel sliders' ends.
// "curvetool.png": 0 "8" (8-bit levels), 1
// "16" (16-bit), 2 straight segments, 3 smooth curve, 4 eyedropper, 5 auto
// levels (a curve with a spark), 6 adaptive (a stepped curve).
bool DrawEffectDialogs(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) == "Arrow.png") {
        // Left, up, right, down.
        c.Fill(Polygon({{3, 8}, {10, 3}, {10, 13}}), kText, 0);
        c.Fill(Polygon({{8, 3}, {13, 10}, {3, 10}}), kText, 16);
        c.Fill(Polygon({{13, 8}, {6, 3}, {6, 13}}), kText, 32);
        c.Fill(Polygon({{8, 13}, {13, 6}, {3, 6}}), kText, 48);
        return true;
    }
    if (std::string(img.name) == "rgbblend.png") {
        // A light divider knob.
        c.Fill(RoundRect(5, 1, 6, 14, 2), kEdge);
        c.Fill(RoundRect(6, 2, 4, 12, 1.5f), kText);
        return true;
    }
    if (std::string(img.name) == "rotateandbarrel.png") {
        // Turn left, turn right, pincushion, barrel.
        c.Fill(Arc(12, 13, 7, 200, 340, 2), kText, 0);
        c.Fill(Polygon({{3, 9}, {8, 14}, {2, 15}}), kText, 0);
        c.Fill(Arc(12, 13, 7, 200, 340, 2), kText, 24);
        c.Fill(Polygon({{21, 9}, {16, 14}, {22, 15}}), kText, 24);
        c.Fill(Outline(Polygon({{4, 4}, {20, 4}, {16, 12}, {20, 20}, {4, 20}, {8, 12}}), 1.6f), kText, 48);
        c.Fill(Outline(Circle(12, 12, 8), 1.6f), kText, 72);
        c.Fill(Outline(RoundRect(6, 6, 12, 12, 1), 1.2f), kDim, 72);
        return true;
    }
    if (std::string(img.name) == "corner.png") {
        // The resize handle: a bright corner bracket at the bottom right
        // with a diagonal grip.
        c.Fill(Union({RoundRect(8, 19, 16, 5, 1), RoundRect(19, 8, 5, 16, 1)}), kText, 0);
        c.Fill(Segment(9, 9, 17, 17, 2), kAccent, 0);
        return true;
    }
    if (std::string(img.name) == "visual.png") {
        // Exposure: a middle tile with darker and brighter ones below and
        // above, flatter and harder ones left and right. Colour: a middle
        // tile with red, green and blue ones and their opposites around it.
        const struct {
            float x, y;
            unsigned colour;
        } exposure[] = {{47, 47, 0x808080}, {47, 12, 0xd0d0d0}, {47, 82, 0x404040}, {12, 47, 0x9a9a9a}, {82, 47, 0x6a6a6a}},
          colour[] = {{47, 47, 0x808080}, {72, 22, 0xd05050}, {72, 72, 0x50c050}, {12, 47, 0x5060d0},
                      {22, 72, 0x40b0b0}, {22, 22, 0xb050b0}, {82, 47, 0xc0c040}};
        for (const auto& t : exposure)
            c.Fill(RoundRect(t.x, t.y, 26, 26, 3), Hex(t.colour), 0);
        for (const auto& t : colour)
            c.Fill(Circle(t.x + 13, t.y + 13, 12), Hex(t.colour), 120);
        return true;
    }
    if (std::string(img.name) != "curvetool.png")
        return false;
    c.Fill(PixelText("8", 9, 7, 2), kText, 0);
    c.Fill(PixelText("16", 3, 7, 2), kText, 24);
    c.Fill(Polyline({{4, 20}, {10, 10}, {20, 4}}, 1.8f), kText, 48);
    c.Fill(Union({Circle(4, 20, 2), Circle(10, 10, 2), Circle(20, 4, 2)}), kAccent, 48);
    c.Fill(Polyline({{4, 20}, {8, 17}, {11, 12}, {14, 8}, {18, 5}, {20, 4}}, 1.8f), kText, 72);
    c.Fill(Union({Segment(6, 18, 15, 9, 2.5f), Circle(17, 7, 3.5f)}), kText, 96);
    c.Fill(Segment(4, 20, 7, 17, 2.0f), kAccent, 96);
    c.Fill(Polyline({{3, 20}, {9, 18}, {15, 8}, {21, 5}}, 1.8f), kText, 120);
    c.Fill(Union({Segment(18, 14, 18, 22, 1.4f), Segment(14, 18, 22, 18, 1.4f)}), kAccent, 120);
    c.Fill(Polyline({{3, 20}, {8, 20}, {8, 14}, {13, 14}, {13, 9}, {18, 9}, {18, 4}, {21, 4}}, 1.6f), kText, 144);
    return true;
}

// The generated background's styles, 40 pixels square: a plain colour, a
// linear gradient, a radial one and a reflected one.
bool DrawGraphicStyles(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "graphstyle.png")
        return false;
    const auto grey = [](int level) { return Hex(0x010101u * unsigned(level)); };
    c.Fill(RoundRect(6, 6, 28, 28, 3), grey(0xb4), 0);
    constexpr int kBands = 7;
    for (int k = 0; k < kBands; ++k) {
        const float y = 6 + 4.0f * float(k);
        c.Fill(RoundRect(6, y, 28, 4, 0), grey(0xf0 - k * 0x20), 40);
        const int mirrored = std::abs(k - kBands / 2);
        c.Fill(RoundRect(6, y, 28, 4, 0), grey(0xf0 - mirrored * 0x40), 120);
    }
    for (int k = 0; k < 5; ++k)
        c.Fill(Circle(20, 20, 15 - 3.0f * float(k)), grey(0x30 + k * 0x30), 80);
    return true;
}

// The batch print dialog's strip: add photo, remove, add a copy, a copy to
// all, save size, preset row, custom row, delete size, next, previous, full
// sheet.
bool DrawBatchPrint(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "batchprint.png")
        return false;
    const auto plus = [](float x, float y) { return Union({Polyline({{x - 3, y}, {x + 3, y}}, 1.6f), Polyline({{x, y - 3}, {x, y + 3}}, 1.6f)}); };
    const auto sheet = [](float x, float y, float w, float h) { return Outline(RoundRect(x, y, w, h, 1), 1.2f); };
    for (int i = 0; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        switch (i) {
        case 0:
            c.Fill(sheet(1.5f, 3.5f, 10, 9), kText, ox);
            c.Fill(plus(12, 4), kAccent, ox);
            break;
        case 1:
            c.Fill(Polyline({{3, 8}, {13, 8}}, 2), kText, ox);
            break;
        case 2:
            c.Fill(sheet(2.5f, 2.5f, 8, 11), kText, ox);
            c.Fill(plus(12, 11), kAccent, ox);
            break;
        case 3:
            c.Fill(sheet(1.5f, 1.5f, 7, 9), kDim, ox);
            c.Fill(sheet(4.5f, 4.5f, 7, 9), kText, ox);
            c.Fill(plus(12.5f, 12), kAccent, ox);
            break;
        case 4:
            c.Fill(RoundRect(2.5f, 2.5f, 11, 11, 1.5f), kText, ox);
            c.Fill(RoundRect(5, 3, 6, 4, 0.5f), kPanel, ox);
            break;
        case 5:
            c.Fill(sheet(3.5f, 2.5f, 9, 11), kSecondary, ox);
            break;
        case 6:
            c.Fill(sheet(3.5f, 2.5f, 9, 11), kAccent, ox);
            c.Fill(Polyline({{5.5f, 10}, {10.5f, 5}}, 1.2f), kAccent, ox);
            break;
        case 7:
            c.Fill(Union({Polyline({{4, 4}, {12, 12}}, 1.8f), Polyline({{12, 4}, {4, 12}}, 1.8f)}), kText, ox);
            break;
        case 8:
            c.Fill(Polygon({{5, 3}, {12, 8}, {5, 13}}), kText, ox);
            break;
        case 9:
            c.Fill(Polygon({{11, 3}, {4, 8}, {11, 13}}), kText, ox);
            break;
        default:
            c.Fill(RoundRect(2.5f, 1.5f, 11, 13, 1), kSecondary, ox);
            c.Fill(RoundRect(4, 3, 8, 10, 0.5f), kAccent, ox);
            break;
        }
    }
    return true;
}

// The album page's tool bar: 0 menu, 1 view, 2 edit, 3 batch, 4 batch
// print, 5 large thumbnails, 6 thumbnails, 7 list, 8 sort by name, 9 by
// date, 10 by modification, 11 several shots, 12 folder, 13 tag (spares, so
// that the appended extraction picture is cell 14).
void DrawAlbumTools(const RESOURCE_IMAGE& img, Canvas& c)
{
    const auto at = [&](int cell) { return float(cell * img.cellWidth); };
    c.Fill(Union({Segment(7, 10, 25, 10, 2.5f), Segment(7, 16, 25, 16, 2.5f), Segment(7, 22, 25, 22, 2.5f)}), kText,
           at(0));
    c.Fill(Outline(Circle(14, 14, 7), 2), kText, at(1));
    c.Fill(Segment(19, 19, 26, 26, 3), kText, at(1));
    c.Fill(Segment(9, 23, 23, 9, 4), kText, at(2));
    c.Fill(Polygon({{5.5f, 26.5f}, {7, 20.5f}, {11.5f, 25}}), kAccent, at(2));
    for (int k = 0; k < 3; ++k)
        c.Fill(RoundRect(5 + 3.0f * float(k), 5 + 3.0f * float(k), 16, 12, 1.5f), k == 2 ? kAccent : kSecondary, at(3));
    c.Fill(RoundRect(6, 13, 20, 10, 2), kSecondary, at(4));
    c.Fill(RoundRect(10, 6, 12, 8, 1), kText, at(4));
    c.Fill(RoundRect(10, 19, 12, 8, 1), kText, at(4));
    c.Fill(RoundRect(5, 5, 22, 22, 2), kSecondary, at(5));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c.Fill(RoundRect(5 + 12.0f * float(x), 5 + 12.0f * float(y), 10, 10, 1.5f), kSecondary, at(6));
    for (int y = 0; y < 3; ++y)
        c.Fill(RoundRect(5, 6 + 8.0f * float(y), 22, 5, 1), kSecondary, at(7));
    c.Fill(PixelText("AZ", 7, 10, 2), kText, at(8));
    c.Fill(Outline(RoundRect(6.5f, 8.5f, 19, 17, 2), 1.4f), kText, at(9));
    c.Fill(RoundRect(6.5f, 8.5f, 19, 5, 1), kAccent, at(9));
    c.Fill(Outline(Circle(16, 16, 9), 1.6f), kText, at(10));
    c.Fill(Polyline({{16, 10}, {16, 16}, {21, 19}}, 1.6f), kText, at(10));
    c.Fill(RoundRect(4, 10, 16, 12, 1.5f), kSecondary, at(11));
    c.Fill(RoundRect(12, 6, 16, 12, 1.5f), kAccent, at(11));
    c.Fill(Union({RoundRect(4, 7, 10, 5, 1.5f), RoundRect(4, 10, 24, 16, 2)}), kSecondary, at(12));
    c.Fill(Polygon({{5, 8}, {17, 8}, {26, 16}, {17, 24}, {5, 24}}), kSecondary, at(13));
    c.Fill(Circle(10, 16, 2.5f), kPanel, at(13));
}

// The photo library's search page: node icons and its tool bar.
bool DrawPhotoLibrary(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    if (n == "searchnode.png") {
        // 0 date, 1 catalogs, 2 tag root, 3 tag, 4 collapsed and 5 expanded
        // marks, 6 a spare catalog, 7 photos without EXIF, 8 place.
        const auto at = [&](int cell) { return float(cell * img.cellWidth); };
        c.Fill(Outline(RoundRect(2.5f, 3.5f, 11, 10, 1.5f), 1.2f), kSecondary, at(0));
        c.Fill(RoundRect(2.5f, 3.5f, 11, 3, 1), kAccent, at(0));
        c.Fill(Union({RoundRect(1, 2.5f, 6, 3, 1), RoundRect(1, 4, 14, 10, 1.5f)}), kAccent, at(1));
        c.Fill(Polygon({{2, 3}, {9, 3}, {14, 8}, {9, 13}, {2, 13}}), kSecondary, at(2));
        c.Fill(Circle(5, 8, 1.5f), kPanel, at(2));
        c.Fill(Polygon({{3, 4}, {9, 4}, {13, 8}, {9, 12}, {3, 12}}), kAccent, at(3));
        c.Fill(Circle(5.5f, 8, 1.3f), kPanel, at(3));
        c.Fill(Polygon({{6, 4}, {11, 8}, {6, 12}}), kSecondary, at(4));
        c.Fill(Polygon({{4, 6}, {12, 6}, {8, 11}}), kSecondary, at(5));
        c.Fill(Union({RoundRect(1, 2.5f, 6, 3, 1), RoundRect(1, 4, 14, 10, 1.5f)}), kDim, at(6));
        c.Fill(Outline(RoundRect(2.5f, 2.5f, 11, 11, 1), 1.2f), kDim, at(7));
        c.Fill(Segment(3, 13, 13, 3, 1.2f), kWarn, at(7));
        c.Fill(Union({Circle(8, 6.5f, 4.5f), Polygon({{4.2f, 8.5f}, {11.8f, 8.5f}, {8, 15}})}), kWarn, at(8));
        c.Fill(Circle(8, 6.5f, 1.8f), kPanel, at(8));
    } else if (n == "searchpagetool.png") {
        // New catalog, catalog settings, remove catalog, name a place,
        // refresh.
        const auto at = [&](int cell) { return float(cell * img.cellWidth); };
        c.Fill(Union({RoundRect(3, 5, 8, 4, 1), RoundRect(3, 7, 18, 13, 2)}), kSecondary, at(0));
        c.Fill(Union({Segment(12, 13.5f, 18, 13.5f, 2), Segment(15, 10.5f, 15, 16.5f, 2)}), kPanel, at(0));
        c.Fill(Union({RoundRect(3, 5, 8, 4, 1), RoundRect(3, 7, 18, 13, 2)}), kSecondary, at(1));
        c.Fill(Union({Segment(9, 11, 18, 11, 1.6f), Segment(9, 15, 18, 15, 1.6f)}), kPanel, at(1));
        c.Fill(Union({RoundRect(3, 5, 8, 4, 1), RoundRect(3, 7, 18, 13, 2)}), kSecondary, at(2));
        c.Fill(Segment(11, 13.5f, 19, 13.5f, 2), kError, at(2));
        c.Fill(Union({Circle(12, 9, 6), Polygon({{7, 11.5f}, {17, 11.5f}, {12, 21}})}), kWarn, at(3));
        c.Fill(Circle(12, 9, 2.3f), kPanel, at(3));
        c.Fill(Arc(12, 12, 7, 30, 320, 2), kText, at(4));
        c.Fill(Polygon({{17, 4}, {20, 10}, {13.5f, 9.5f}}), kText, at(4));
    } else if (n == "exiftag.png") {
        // The EXIF dialog's groups: a file sheet with its corner turned, an
        // information mark, a camera, a map pin.
        const auto at = [&](int cell) { return float(cell * img.cellWidth); };
        c.Fill(Polygon({{3, 1.5f}, {10, 1.5f}, {13, 4.5f}, {13, 14.5f}, {3, 14.5f}}), kSecondary, at(0));
        c.Fill(Polygon({{10, 1.5f}, {13, 4.5f}, {10, 4.5f}}), kDim, at(0));
        c.Fill(Circle(8, 8, 6.5f), kAccent, at(1));
        c.Fill(Union({Circle(8, 4.8f, 1.2f), RoundRect(7, 7, 2, 5.5f, 0.8f)}), kPanel, at(1));
        c.Fill(Union({RoundRect(1, 4.5f, 14, 9.5f, 1.5f), RoundRect(5, 2.5f, 6, 3, 1)}), kSecondary, at(2));
        c.Fill(Circle(8, 9.2f, 3.2f), kPanel, at(2));
        c.Fill(Circle(8, 9.2f, 1.8f), kAccent, at(2));
        c.Fill(Union({Circle(8, 6.5f, 4.5f), Polygon({{4.2f, 8.5f}, {11.8f, 8.5f}, {8, 15}})}), kWarn, at(3));
        c.Fill(Circle(8, 6.5f, 1.8f), kPanel, at(3));
    } else if (n == "albumtools.png") {
        DrawAlbumTools(img, c);
    } else if (n == "message.png") {
        // The extraction item: a figure cut out of its frame.
        c.Fill(Outline(RoundRect(3.5f, 5.5f, 25, 21, 2), 1.4f), kDim);
        c.Fill(Union({Circle(16, 12, 4), RoundRect(9, 17, 14, 9, 4)}), kAccent);
    } else {
        return false;
    }
    return true;
}

// The layers and masks panes' strip, 28-pixel cells: new, delete, merge,
// rename, export, more, saved selection to selection, selection to saved
// selection, up, down.
void DrawLayerTools(Canvas& c)
{
    const auto page = [&](float ox) { c.Fill(Outline(RoundRect(7, 6, 14, 16, 2), 1.6f), kText, ox); };
    page(0);
    c.Fill(Union({RoundRect(18, 16, 8, 2, 0.5f), RoundRect(21, 13, 2, 8, 0.5f)}), kAccent, 0);
    page(28);
    c.Fill(Polygon({{17, 14}, {18.5f, 12.5f}, {27, 21}, {25.5f, 22.5f}}), kError, 28);
    c.Fill(Polygon({{25.5f, 12.5f}, {27, 14}, {18.5f, 22.5f}, {17, 21}}), kError, 28);
    c.Fill(Outline(RoundRect(6, 5, 16, 7, 1.5f), 1.5f), kText, 56);
    c.Fill(RoundRect(6, 17, 16, 7, 1.5f), kText, 56);
    c.Fill(Polygon({{11, 12.5f}, {17, 12.5f}, {14, 16}}), kAccent, 56);
    c.Fill(Polygon({{6, 22}, {8, 17}, {19, 6}, {22, 9}, {11, 20}}), kText, 84);
    page(112);
    c.Fill(Union({RoundRect(13, 12, 2, 8, 0.5f), Polygon({{10, 15}, {14, 10}, {18, 15}})}), kAccent, 112);
    for (int i = 0; i < 3; ++i)
        c.Fill(Circle(8 + 6 * float(i), 14, 1.8f), kText, 140);
    c.Fill(Outline(RoundRect(5, 5, 18, 18, 2), 1.4f), kText, 168);
    c.Fill(Union({RoundRect(10, 13, 8, 2, 0.5f), Polygon({{15, 10}, {19, 14}, {15, 18}})}), kAccent, 168);
    c.Fill(Outline(Circle(14, 14, 8.5f), 1.4f), kText, 196);
    c.Fill(Union({RoundRect(10, 13, 8, 2, 0.5f), Polygon({{15, 10}, {19, 14}, {15, 18}})}), kAccent, 196);
    c.Fill(Polygon({{14, 6}, {22, 18}, {6, 18}}), kText, 224);
    c.Fill(Polygon({{6, 10}, {22, 10}, {14, 22}}), kText, 252);
}

// "starlight.png": six star shapes, white on opaque black, 128 pixels
// square: four, six and eight rays, a cross with short diagonals, five rays
// and twelve fine rays. Each ray is a thin wedge from the centre over a
// wider, fainter one, around a round core.
bool DrawStarShapes(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "starlight.png")
        return false;
    struct SHAPE {
        int rays;
        float reach;       // of the long rays, from the centre
        float shortReach;  // of every second ray (0: all long)
        float width;       // at the centre
    };
    constexpr SHAPE kShapes[] = {{4, 60, 0, 7}, {6, 60, 0, 6}, {8, 60, 0, 5},
                                 {8, 60, 28, 6}, {5, 60, 0, 6}, {12, 58, 0, 3}};
    constexpr float kCentre = 64, kPi = 3.14159265f;
    c.Fill(RoundRect(0, 0, float(c.Width()), float(c.Height()), 0), Hex(0x000000));
    for (int s = 0; s < 6; ++s) {
        const SHAPE& shape = kShapes[s];
        const float ox = float(s * 128);
        for (int k = 0; k < shape.rays; ++k) {
            const float a = 2 * kPi * float(k) / float(shape.rays) - kPi / 2;
            const float reach = (shape.shortReach > 0 && k % 2 == 1) ? shape.shortReach : shape.reach;
            const float dx = std::cos(a), dy = std::sin(a);
            const auto wedge = [&](float width) {
                return Polygon({{kCentre - dy * width, kCentre + dx * width},
                                {kCentre + dx * reach, kCentre + dy * reach},
                                {kCentre + dy * width, kCentre - dx * width}});
            };
            c.Fill(wedge(shape.width * 2), Hex(0xffffff, 0.3f), ox);
            c.Fill(wedge(shape.width / 2), kWhite, ox);
        }
        c.Fill(Circle(kCentre, kCentre, 14), Hex(0xffffff, 0.35f), ox);
        c.Fill(Circle(kCentre, kCentre, 7), kWhite, ox);
    }
    return true;
}

// "aperture.png": twelve aperture shapes, white on opaque black, 128
// pixels square, filling most of their cell.
bool DrawApertures(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "aperture.png")
        return false;
    constexpr float kC = 64, kR = 54, kPi = 3.14159265f;
    const auto regular = [&](int sides, float r, float turn) {
        std::vector<std::pair<float, float>> pts;
        for (int k = 0; k < sides; ++k) {
            const float a = turn + 2 * kPi * float(k) / float(sides);
            pts.push_back({kC + r * std::cos(a), kC + r * std::sin(a)});
        }
        return Polygon(pts);
    };
    // A five-pointed star: the pentagon inside and a triangle on each side.
    std::vector<Sdf> star = {regular(5, kR * 0.38f, -kPi / 2 + kPi / 5)};
    for (int k = 0; k < 5; ++k) {
        const float a = -kPi / 2 + 2 * kPi * float(k) / 5, b1 = a - kPi / 5, b2 = a + kPi / 5;
        const float inner = kR * 0.38f;
        star.push_back(Polygon({{kC + kR * std::cos(a), kC + kR * std::sin(a)},
                                {kC + inner * std::cos(b1), kC + inner * std::sin(b1)},
                                {kC + inner * std::cos(b2), kC + inner * std::sin(b2)}}));
    }
    const Sdf shapes[12] = {
        Circle(kC, kC, kR),
        regular(6, kR, 0),
        regular(5, kR, -kPi / 2),
        regular(8, kR, kPi / 8),
        regular(3, kR, -kPi / 2),
        RoundRect(kC - kR * 0.8f, kC - kR * 0.8f, kR * 1.6f, kR * 1.6f, 4),
        regular(4, kR, 0),
        Union({Circle(kC - 20, kC - 14, 26), Circle(kC + 20, kC - 14, 26),
               Polygon({{kC - 44, kC - 4}, {kC + 44, kC - 4}, {kC, kC + 50}})}),
        Union(star),
        Outline(Circle(kC, kC, kR - 10), 16),
        regular(7, kR, -kPi / 2),
        Union({RoundRect(kC - 16, kC - kR, 32, 2 * kR, 3), RoundRect(kC - kR, kC - 16, 2 * kR, 32, 3)}),
    };
    c.Fill(RoundRect(0, 0, float(c.Width()), float(c.Height()), 0), Hex(0x000000));
    for (int k = 0; k < 12; ++k)
        c.Fill(shapes[k], kWhite, float(k * 128));
    return true;
}

// "blurtest.png": a picture with sharp detail for the deblurring to blur:
// black and white squares, thin lines and letters.
bool DrawBlurSample(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "blurtest.png")
        return false;
    c.Fill(RoundRect(0, 0, float(c.Width()), float(c.Height()), 0), Hex(0xf0f0f0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x + y) % 2 == 0)
                c.Fill(RoundRect(8 + 8.0f * float(x), 8 + 8.0f * float(y), 8, 8, 0), Hex(0x101010));
    for (int k = 0; k < 6; ++k)
        c.Fill(Segment(60 + 6.0f * float(k), 8, 60 + 6.0f * float(k), 48, 1.0f + 0.4f * float(k)), Hex(0x202020));
    c.Fill(Segment(100, 10, 150, 46, 1.5f), Hex(0xc03020));
    c.Fill(Outline(Circle(130, 28, 14), 1.2f), Hex(0x2040c0));
    c.Fill(PixelText("DORVEX", 12, 62, 3), Hex(0x101010));
    c.Fill(PixelText("AGE 80", 14, 84, 2), Hex(0x303030));
    return true;
}

// "descreen.png": the printing screen's sizes as dot grids, 60 pixels
// square: small, medium and big dots.
bool DrawScreenSizes(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "descreen.png")
        return false;
    constexpr float kStep[3] = {6, 10, 15};
    for (int k = 0; k < 3; ++k) {
        const float step = kStep[k];
        for (float y = 8 + step / 2; y < 52; y += step)
            for (float x = 8 + step / 2; x < 52; x += step)
                c.Fill(Circle(x, y, step * 0.3f), kText, float(k * 60));
    }
    return true;
}

// The adjustment dialogs' pictures. "bigcheck.png": the mark on the chosen
// view of the colour enhancement, a tick on a round badge.
bool DrawAdjustDialogs(const RESOURCE_IMAGE& img, Canvas& c)
{
    if (std::string(img.name) != "bigcheck.png")
        return false;
    c.Fill(Circle(32, 32, 27), Hex(0xffffff, 0.85f));
    c.Fill(Circle(32, 32, 24), kAccent);
    c.Fill(Polyline({{18, 33}, {28, 43}, {46, 22}}, 6), Hex(0xffffff));
    return true;
}

// The edit page's adjustment panel: the film strip behind it, the command
// groups' icons and the menu button's bars.
bool DrawAdjustPanel(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    const float W = float(c.Width()), H = float(c.Height());
    if (n == "film.png") {
        c.Fill(RoundRect(0, 0, W, H, 0), g_palette.filmBack);
        c.Fill(RoundRect(14, 0, W - 28, H, 0), kPanel);
        // Sprocket holes down both edges, 20 pixels apart so that the
        // repeated middle run keeps their rhythm.
        for (float y = 4; y < H; y += 20) {
            c.Fill(RoundRect(3, y, 8, 11, 2), g_palette.filmHole);
            c.Fill(RoundRect(W - 11, y, 8, 11, 2), g_palette.filmHole);
        }
        c.Fill(RoundRect(14, 0, 1, H, 0), kDark);
        c.Fill(RoundRect(W - 15, 0, 1, H, 0), kDark);
    } else if (n == "adjust.png") {
        for (int i = 0; i < img.cellCount; ++i) {
            const float ox = float(i * img.cellWidth);
            switch (i) {
            case 0: // transform: a tilted frame with a turning arrow
                c.Fill(Outline(Polygon({{24, 18}, {54, 12}, {58, 40}, {28, 46}}), 2.5f), kText, ox);
                c.Fill(Arc(41, 29, 21, 200, 320, 2.5f), kAccent, ox);
                c.Fill(Polygon({{56, 10}, {62, 20}, {51, 20}}), kAccent, ox);
                break;
            case 1: // exposure: a sun
                c.Fill(Circle(40, 30, 10), kWarn, ox);
                for (int k = 0; k < 8; ++k) {
                    const float a = float(k) * 3.14159265f / 4;
                    c.Fill(Segment(40 + 14 * std::cos(a), 30 + 14 * std::sin(a), 40 + 20 * std::cos(a),
                                   30 + 20 * std::sin(a), 2.5f),
                           kWarn, ox);
                }
                break;
            case 2: // colour: three overlapping discs
                c.Fill(Circle(33, 24, 11), Hex(0xe0504a, 0.85f), ox);
                c.Fill(Circle(47, 24, 11), Hex(0x50c060, 0.85f), ox);
                c.Fill(Circle(40, 36, 11), Hex(0x4a80e0, 0.85f), ox);
                break;
            case 3: // enhancement: a sparkle of two crossed diamonds
                c.Fill(Union({Polygon({{40, 8}, {45, 30}, {40, 52}, {35, 30}}),
                              Polygon({{18, 30}, {40, 25}, {62, 30}, {40, 35}})}),
                       kAccent, ox);
                c.Fill(Union({Polygon({{58, 8}, {60, 15}, {58, 22}, {56, 15}}),
                              Polygon({{51, 15}, {58, 13}, {65, 15}, {58, 17}})}),
                       kText, ox);
                break;
            default: // masking: a figure cut out of its frame
                c.Fill(Outline(RoundRect(20, 8, 40, 44, 3), 1.5f), kDim, ox);
                c.Fill(Circle(40, 22, 7), kAccent, ox);
                c.Fill(RoundRect(29, 31, 22, 21, 8), kAccent, ox);
                break;
            }
        }
    } else if (n == "menu.png") {
        for (int k = 0; k < 3; ++k)
            c.Fill(RoundRect(4, 1 + float(k) * 4, 16, 2, 1), kText);
    } else {
        return false;
    }
    return true;
}

// The editing wizard's sample pictures share a little landscape: sky, sun,
// hills and a lake over the whole W x H.
void Landscape(Canvas& c, float W, float H)
{
    for (int k = 0; k < 8; ++k)
        c.Fill(RoundRect(0, H * 0.6f * float(k) / 8, W, H * 0.6f / 8 + 1, 0), Hex(0x3a78c0 + 0x0a0806 * uint32_t(k)));
    c.Fill(Circle(W * 0.78f, H * 0.25f, H * 0.12f), Hex(0xffe08a));
    c.Fill(Polygon({{0, H * 0.55f}, {W * 0.3f, H * 0.3f}, {W * 0.6f, H * 0.6f}, {0, H * 0.6f}}), Hex(0x3e6b3a));
    c.Fill(Polygon({{W * 0.35f, H * 0.6f}, {W * 0.7f, H * 0.35f}, {W, H * 0.5f}, {W, H * 0.6f}}), Hex(0x52803f));
    c.Fill(RoundRect(0, H * 0.6f, W, H * 0.4f, 0), Hex(0x2d5a6e));
    for (int k = 0; k < 4; ++k)
        c.Fill(Segment(W * 0.1f + float(k) * W * 0.2f, H * (0.7f + 0.07f * float(k)),
                       W * 0.25f + float(k) * W * 0.2f, H * (0.7f + 0.07f * float(k)), 1.5f),
               Hex(0x8ab8c8));
}

// Before and after: the left half of the picture is veiled in a colour.
void VeilLeft(Canvas& c, Colour veil)
{
    const float W = float(c.Width()), H = float(c.Height());
    c.Fill(RoundRect(0, 0, W / 2, H, 0), veil);
    c.Fill(Segment(W / 2, 0, W / 2, H, 1.5f), kWhite);
}

// A small pseudo-random sequence, the same on every build.
struct Lcg {
    uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// The wizard's choice icons, 50 pixels a cell (see the manifest for the order).
void DrawWizardIcons(const RESOURCE_IMAGE& img, Canvas& c)
{
    const Colour skin = Hex(0xe0b090);
    for (int i = 0; i < img.cellCount; ++i) {
        const float ox = float(i * img.cellWidth);
        switch (i) {
        case 0: // a target and the dropper that sets it
            c.Fill(Outline(Circle(20, 28, 12), 2.5f), kText, ox);
            c.Fill(Circle(20, 28, 3), kAccent, ox);
            c.Fill(Segment(28, 20, 42, 6, 4), kText, ox);
            c.Fill(Circle(43, 5, 4), kAccent, ox);
            break;
        case 1: // darker and brighter variations
            for (int k = 0; k < 9; ++k)
                c.Fill(RoundRect(7 + 12.5f * float(k % 3), 7 + 12.5f * float(k / 3), 11, 11, 2),
                       Hex(0x303030 + 0x181818 * uint32_t(k)), ox);
            break;
        case 2: // a curve lifting the shadows
            c.Fill(Outline(RoundRect(7, 7, 36, 36, 2), 1.5f), kDim, ox);
            c.Fill(Polyline({{8, 42}, {16, 28}, {26, 20}, {36, 14}, {42, 8}}, 2.5f), kAccent, ox);
            c.Fill(Segment(8, 42, 42, 8, 1), kDim, ox);
            break;
        case 3: // automatic colour: three lights and an A
            c.Fill(Circle(19, 20, 11), Hex(0xe04040, 0.8f), ox);
            c.Fill(Circle(31, 20, 11), Hex(0x40c040, 0.8f), ox);
            c.Fill(Circle(25, 31, 11), Hex(0x4060e0, 0.8f), ox);
            c.Fill(PixelText("A", 25 - PixelTextWidth("A", 3) / 2, 18, 3), kWhite, ox);
            break;
        case 4: // a turned frame and the turning arrow
            c.Fill(Outline(Polygon({{25, 8}, {42, 22}, {28, 41}, {11, 27}}), 2), kText, ox);
            c.Fill(Arc(25, 25, 20, 200, 290, 2), kAccent, ox);
            c.Fill(Polygon({{27, 2}, {33, 6}, {27, 10}}), kAccent, ox);
            break;
        case 5: // a bulging grid
            for (int k = 0; k < 3; ++k) {
                const float t = 12 + 13 * float(k), bulge = k == 1 ? 0 : (k == 0 ? -4 : 4);
                c.Fill(Polyline({{t, 8}, {t + bulge, 25}, {t, 42}}, 1.8f), kText, ox);
                c.Fill(Polyline({{8, t}, {25, t + bulge}, {42, t}}, 1.8f), kText, ox);
            }
            break;
        case 6: // a leaning page with its corners
            c.Fill(Outline(Polygon({{12, 10}, {40, 6}, {44, 42}, {6, 40}}), 2), kText, ox);
            for (const auto& [x, y] : {std::pair{12.0f, 10.0f}, {40.0f, 6.0f}, {44.0f, 42.0f}, {6.0f, 40.0f}})
                c.Fill(Circle(x, y, 3), kAccent, ox);
            break;
        case 7: // a dark branch against the sky with a purple seam
            c.Fill(Polyline({{6, 44}, {22, 26}, {34, 20}, {44, 6}}, 8), Hex(0xa040d0), ox);
            c.Fill(Polyline({{6, 44}, {22, 26}, {34, 20}, {44, 6}}, 5), Hex(0x202020), ox);
            break;
        case 8: { // grain
            Lcg random{7};
            for (int k = 0; k < 60; ++k)
                c.Fill(Circle(6 + 38 * random.Next(), 6 + 38 * random.Next(), 1.2f + random.Next()), kText, ox);
            break;
        }
        case 9: // print dots of a screen
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    c.Fill(Circle(9 + 8 * float(x), 9 + 8 * float(y), 1 + 0.6f * float(x)), kText, ox);
            break;
        case 10: // a crisp edge
            c.Fill(Polygon({{25, 6}, {44, 40}, {6, 40}}), kText, ox);
            c.Fill(Outline(Polygon({{25, 6}, {44, 40}, {6, 40}}), 1.5f), kAccent, ox);
            break;
        case 11: // local contrast: dark and light halves
            c.Fill(Circle(25, 25, 17), kWhite, ox);
            {
                std::vector<std::pair<float, float>> half;
                for (int a = 90; a <= 270; a += 15) {
                    const float radians = float(a) * 3.14159265f / 180;
                    half.emplace_back(25 + 17 * std::cos(radians), 25 + 17 * std::sin(radians));
                }
                c.Fill(Polygon(half), Hex(0x101010), ox);
            }
            c.Fill(Outline(Circle(25, 25, 17), 1.5f), kDim, ox);
            break;
        case 12: // haze over the sun
            c.Fill(Circle(25, 20, 10), Hex(0xffe08a), ox);
            for (int k = 0; k < 4; ++k)
                c.Fill(Segment(8, 26 + 5 * float(k), 42, 26 + 5 * float(k), 2.5f), Hex(0xc0c0c0, 0.8f), ox);
            break;
        case 13: // an eye with a red pupil
            c.Fill(Polygon({{4, 25}, {14, 15}, {25, 12}, {36, 15}, {46, 25}, {36, 35}, {25, 38}, {14, 35}}), kWhite, ox);
            c.Fill(Circle(25, 25, 9), Hex(0x4a8ac0), ox);
            c.Fill(Circle(25, 25, 5), Hex(0xe02020), ox);
            break;
        case 14: // a face and the arrows that reshape it
            c.Fill(Circle(25, 25, 13), skin, ox);
            c.Fill(Union({Segment(4, 25, 10, 25, 2), Polygon({{10, 21}, {14, 25}, {10, 29}})}), kAccent, ox);
            c.Fill(Union({Segment(40, 25, 46, 25, 2), Polygon({{40, 21}, {36, 25}, {40, 29}})}), kAccent, ox);
            break;
        case 15: // a spot painted away
            c.Fill(Circle(22, 28, 14), skin, ox);
            c.Fill(Circle(22, 28, 3.5f), Hex(0x8a4030), ox);
            c.Fill(Segment(30, 20, 44, 6, 4), kText, ox);
            c.Fill(Circle(29, 21, 3), kAccent, ox);
            break;
        default: // smooth skin with a sparkle
            c.Fill(Circle(23, 27, 15), skin, ox);
            c.Fill(Union({Segment(36, 10, 46, 10, 2), Segment(41, 5, 41, 15, 2)}), kAccent, ox);
            break;
        }
    }
}

// The wizard's tiles: sample pictures of what each correction is for.
bool DrawWizard(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    const float W = float(c.Width()), H = float(c.Height());
    if (n == "wizard.png") {
        DrawWizardIcons(img, c);
    } else if (n == "EXPOSURE.jpg") {
        Landscape(c, W, H);
        VeilLeft(c, Hex(0x000000, 0.6f));
    } else if (n == "COLOR.jpg") {
        Landscape(c, W, H);
        VeilLeft(c, Hex(0xff9020, 0.35f));
    } else if (n == "CONTRASTY.jpg") {
        // A house front with fine windows; the left half hazy.
        c.Fill(RoundRect(0, 0, W, H, 0), Hex(0x6a9ad0));
        c.Fill(RoundRect(14, 20, W - 28, H - 20, 0), Hex(0xb08060));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 7; ++col)
                c.Fill(RoundRect(22 + 21 * float(col), 28 + 26 * float(row), 12, 16, 1), Hex(0x203040));
        VeilLeft(c, Hex(0xd0d0d0, 0.5f));
    } else if (n == "noise.jpg") {
        // An evening sky full of grain.
        for (int k = 0; k < 8; ++k)
            c.Fill(RoundRect(0, H * float(k) / 8, W, H / 8 + 1, 0), Hex(0x202848 + 0x0c0a06 * uint32_t(k)));
        Lcg random{11};
        for (int k = 0; k < 500; ++k) {
            const float v = random.Next();
            c.Fill(Circle(W * random.Next(), H * random.Next(), 0.8f), Colour{v, v * 0.8f + 0.2f * random.Next(), v, 0.7f});
        }
    } else if (n == "LENSERROR.jpg") {
        // A tiled wall: bulging on the left, straight on the right.
        c.Fill(RoundRect(0, 0, W, H, 0), Hex(0xd8d0c0));
        for (int k = 0; k <= 10; ++k) {
            const float y = H * float(k) / 10;
            std::vector<std::pair<float, float>> line;
            for (int s = 0; s <= 10; ++s) {
                const float x = W / 2 * float(s) / 10, t = (x - W / 4) / (W / 4);
                line.emplace_back(x, y + (y - H / 2) * 0.18f * (1 - t * t));
            }
            c.Fill(Polyline(line, 1.2f), Hex(0x404040));
            c.Fill(Segment(W / 2, y, W, y, 1.2f), Hex(0x404040));
        }
        for (int k = 0; k <= 10; ++k) {
            const float x = W / 2 * float(k) / 10;
            std::vector<std::pair<float, float>> line;
            for (int s = 0; s <= 10; ++s) {
                const float y = H * float(s) / 10, t = (y - H / 2) / (H / 2);
                line.emplace_back(x + (x - W / 4) * 0.18f * (1 - t * t), y);
            }
            c.Fill(Polyline(line, 1.2f), Hex(0x404040));
            c.Fill(Segment(W / 2 + x, 0, W / 2 + x, H, 1.2f), Hex(0x404040));
        }
        c.Fill(Segment(W / 2, 0, W / 2, H, 2), kAccent);
    } else if (n == "PORTRAIT.jpg") {
        c.Fill(RoundRect(0, 0, W, H, 0), Hex(0x5a6a7a));
        c.Fill(RoundRect(W / 2 - 50, H * 0.75f, 100, H * 0.3f, 20), Hex(0x304860));
        c.Fill(Circle(W / 2, H * 0.42f, 30), Hex(0x402a20));
        c.Fill(Circle(W / 2, H * 0.48f, 26), Hex(0xe0b090));
        for (const float dx : {-10.0f, 10.0f}) {
            c.Fill(Circle(W / 2 + dx, H * 0.44f, 4), kWhite);
            c.Fill(Circle(W / 2 + dx, H * 0.44f, 2), Hex(0xc02020));
        }
        c.Fill(Segment(W / 2 - 8, H * 0.62f, W / 2 + 8, H * 0.62f, 2.5f), Hex(0xa05050));
        for (const auto& [x, y] : {std::pair{-14.0f, 0.55f}, {16.0f, 0.57f}, {-5.0f, 0.36f}})
            c.Fill(Circle(W / 2 + x, H * y, 1.8f), Hex(0x8a4030));
    } else if (n == "VIVIDCOLOR.jpg") {
        c.Fill(RoundRect(0, 0, W, H, 0), Hex(0x3c7a30));
        const unsigned petals[] = {0xf03050, 0xf0c020, 0xa040e0, 0xf07020, 0x30a0f0};
        for (int k = 0; k < 5; ++k) {
            const float x = 12 + 21 * float(k), y = k % 2 ? 42 : 26;
            c.Fill(Circle(x, y, 10), Hex(petals[k]));
            c.Fill(Circle(x, y, 3.5f), Hex(0xffe060));
        }
    } else if (n == "inpaint.jpg") {
        // A beach with a post to take away, marked by a selection.
        c.Fill(RoundRect(0, 0, W, H * 0.55f, 0), Hex(0x78b0e0));
        c.Fill(RoundRect(0, H * 0.55f, W, H * 0.15f, 0), Hex(0x3070a0));
        c.Fill(RoundRect(0, H * 0.7f, W, H * 0.3f, 0), Hex(0xe0c890));
        c.Fill(RoundRect(60, 18, 6, 42, 1), Hex(0x503020));
        c.Fill(Outline(RoundRect(54, 13, 18, 50, 2), 1.2f), kWhite);
    } else if (n == "instantfilter.png") {
        // One photo in three looks: sepia, black and white, cool.
        Landscape(c, W, H);
        c.Fill(RoundRect(0, 0, W / 3, H, 0), Hex(0x8a5a20, 0.45f));
        c.Fill(RoundRect(W / 3, 0, W / 3, H, 0), Hex(0x808080, 0.7f));
        c.Fill(RoundRect(2 * W / 3, 0, W / 3, H, 0), Hex(0x2060c0, 0.35f));
        c.Fill(Outline(RoundRect(0.5f, 0.5f, W - 1, H - 1, 3), 1), kWhite);
    } else {
        return false;
    }
    return true;
}

bool Draw(const RESOURCE_IMAGE& img, Canvas& c)
{
    const std::string n = img.name;
    const float W = float(c.Width()), H = float(c.Height());
    if (DrawShell(img, c) || DrawExtraction(img, c) || DrawSaveDialog(img, c) || DrawFilterFrame(img, c) ||
        DrawShapingTools(img, c) || DrawEffectDialogs(img, c) || DrawGraphicStyles(img, c) || DrawPhotoLibrary(img, c) ||
        DrawStarShapes(img, c) || DrawApertures(img, c) || DrawBlurSample(img, c) ||
        DrawScreenSizes(img, c) || DrawAdjustDialogs(img, c) || DrawBatchPrint(img, c) ||
        DrawAdjustPanel(img, c) || DrawWizard(img, c)) {
        return true;
    } else if (n == "frame.png") {
        c.Fill(RoundRect(0, 0, W, H, 0), kDark);
        c.Fill(RoundRect(1, 1, W - 2, H - 2, 0), g_palette.windowBack);
    } else if (n == "btn.png") {
        c.Fill(RoundRect(0.5f, 0.5f, W - 1, H - 1, 5), kWhite); // the face's shape
    } else if (n == "roundframe.png") {
        Panel(c, 0.5f, 0.5f, W - 1, H - 1, 6, g_palette.fieldBack, kDark);
    } else if (n == "tabtitlebk.png") {
        c.Fill(RoundRect(0.5f, 0.5f, W - 1, H - 1, 11.5f), kWhite); // painted in the accent
    } else if (n == "digi.png") {
        DrawLargeDigits(c);
    } else if (n == "smalldigi.png") {
        DrawSmallDigits(c);
    } else if (n == "scrollbar.png") {
        c.Fill(RoundRect(3, 2, W - 6, H - 4, (W - 6) / 2), WithAlpha(kDim, 0.75f));
    } else if (n == "checkbox.png" || n == "ratio.png") {
        DrawCheckBoxes(c, n == "ratio.png");
    } else if (n == "expand.png") {
        c.Fill(Polygon({{6, 4}, {11, 8}, {6, 12}}), kSecondary, 0);  // collapsed
        c.Fill(Polygon({{4, 6}, {12, 6}, {8, 11}}), kSecondary, 16); // expanded
    } else if (n == "indicator.png") {
        DrawIndicators(c);
    } else if (n == "menuicon.png") {
        c.Fill(Polyline({{6, 4}, {10, 8}, {6, 12}}, 1.6f), kText, 0);          // sub-menu arrow
        c.Fill(Polyline({{3.5f, 8.5f}, {6.5f, 11.5f}, {12.5f, 4.5f}}, 1.8f), kText, 16); // check
    } else if (n == "mpanel.png") {
        Panel(c, 0.5f, 0.5f, 39, 39, 6, kRaised, kAccent, 0); // highlighted tile
        Panel(c, 0.5f, 0.5f, 39, 39, 6, kRaised, kEdge, 40);  // tile frame
    } else if (n == "kbd.png") {
        c.Fill(Outline(RoundRect(1.5f, 1.5f, W - 3, H - 3, 4), 2), kAccent);
    } else if (n == "tip.png") {
        Panel(c, 0.5f, 0.5f, W - 1, H - 1, 6, g_palette.tipBack, kEdge);
    } else if (n == "tippoint.png") {
        const Sdf body = RoundRect(0.5f, 5.5f, W - 1, H - 6, 6);
        const Sdf pointer = Polygon({{7.5f, 6.5f}, {13, 0.5f}, {18.5f, 6.5f}});
        c.Fill(Union({body, pointer}), kEdge);
        c.Fill(Union({RoundRect(1.5f, 6.5f, W - 3, H - 8, 5), Polygon({{9, 7.5f}, {13, 2}, {17, 7.5f}})}),
               g_palette.tipBack);
    } else if (n == "dialogframe.png") {
        Panel(c, 0.5f, 0.5f, W - 1, H - 1, 8, g_palette.dialogBack, kEdge);
    } else if (n == "defwndicon.png") {
        c.Fill(RoundRect(1, 1, 22, 22, 5), kAccent);
        c.Fill(Outline(Circle(12, 12, 6), 2.2f), kWhite);
        c.Fill(Circle(12, 12, 2), kWhite);
    } else if (n == "sliderbar.png") {
        c.Fill(RoundRect(1, 8, W - 2, 4, 2), kDark);
    } else if (n == "slider.png") {
        c.Fill(Circle(8, 8, 7), kDim);
        c.Fill(Circle(8, 8, 6), kText);
        c.Fill(Circle(8, 8, 2.5f), kAccent);
    } else if (n == "title.png") {
        c.Fill(RoundRect(8, 6, 20, 20, 5), kAccent);
        c.Fill(Outline(Circle(18, 16, 5), 2), kWhite);
        c.Fill(Circle(18, 16, 1.5f), kWhite);
        c.Fill(PixelText("DORVEX", 36, 11, 2), kText);
    } else if (n == "messagebox.png") {
        DrawMessageIcons(c);
    } else if (n == "picviewtool.png") {
        DrawViewTools(c);
    } else if (n == "toolbar.png") {
        DrawToolIcons(c);
    } else if (n == "history.png") {
        // Undo and redo arrows, the batch robot and the automation mark.
        c.Fill(Union({Polygon({{4, 14}, {13, 6}, {13, 22}}), RoundRect(12, 11, 11, 6, 1)}), kText);
        c.Fill(Union({Polygon({{24, 14}, {15, 6}, {15, 22}}), RoundRect(5, 11, 11, 6, 1)}), kText, 28);
        c.Fill(RoundRect(7, 8, 14, 12, 3), kText, 56);
        c.Fill(Circle(11, 13, 2), kDark, 56);
        c.Fill(Circle(17, 13, 2), kDark, 56);
        c.Fill(RoundRect(12, 4, 4, 4, 1), kText, 56);
        c.Fill(Circle(8, 8, 6), kAccent, 84);
        c.Fill(Polygon({{5, 8}, {7, 10.5f}, {11.5f, 5}, {12.5f, 6}, {7, 12.5f}, {4, 9}}), kWhite, 84);
    } else if (n == "layertool.png") {
        DrawLayerTools(c);
    } else if (n == "eye.png") {
        c.Fill(Polygon({{1, 8}, {5, 4}, {10, 2.5f}, {15, 4}, {19, 8}, {15, 12}, {10, 13.5f}, {5, 12}}), kText);
        c.Fill(Circle(10, 8, 3.5f), kDark);
        c.Fill(Circle(10, 8, 1.5f), kText);
    } else if (n == "right.png") {
        c.Fill(Polygon({{3, 5}, {9, 8}, {3, 11}}), kSecondary);
    } else if (n == "no.png") {
        // No tool: a struck-through circle.
        c.Fill(Outline(Circle(12, 12, 8), 2), kText);
        c.Fill(Polygon({{6.5f, 5}, {19, 17.5f}, {17.5f, 19}, {5, 6.5f}}), kText);
    } else if (n == "folderthumb.png") {
        c.Fill(RoundRect(16, 34, 70, 30, 8), Hex(0x3a5a74));
        Panel(c, 12, 48, 176, 132, 10, Hex(0x2e4a60), Hex(0x78c8fa, 0.6f));
    } else if (n == "unknownthumb.png") {
        Panel(c, 14, 24, 100, 80, 8, kRaised, kEdge);
        c.Fill(Circle(86, 48, 8), kDim);
        c.Fill(Polygon({{24, 94}, {56, 54}, {84, 94}}), kDim);
        c.Fill(Polygon({{62, 94}, {80, 70}, {104, 94}}), kDark);
    } else if (n == "imgtype.png") {
        DrawTypeBadges(c);
    } else if (n == "exif.png") {
        c.Fill(RoundRect(0.5f, 0.5f, W - 1, H - 1, 3), g_palette.badgeBack);
        c.Fill(PixelText("EXIF", (W - PixelTextWidth("EXIF", 1)) / 2, 3.5f, 1), kText);
    } else if (n == "camera.png") {
        // A faint camera body with its lens and viewfinder hump.
        const Colour ink = g_palette.watermark;
        c.Fill(Union({RoundRect(14, 34, 132, 78, 12), RoundRect(56, 20, 48, 20, 5), RoundRect(22, 26, 22, 10, 3)}),
               WithAlpha(ink, 0.08f));
        c.Fill(Outline(Circle(80, 72, 27), 5), WithAlpha(ink, 0.1f));
        c.Fill(Circle(80, 72, 14), WithAlpha(ink, 0.06f));
    } else if (n == "arrow.png") {
        // 0 left, 1 up and to the right (a typed tag joins the photo's list
        // above it), 2 right.
        c.Fill(Union({Polyline({{7.5f, 3.5f}, {3, 8}, {7.5f, 12.5f}}, 2), Segment(3.5f, 8, 13, 8, 2)}), kSecondary, 0);
        c.Fill(Union({Polyline({{6, 3.5f}, {12.5f, 3.5f}, {12.5f, 10}}, 2), Segment(12, 4, 3.5f, 12.5f, 2)}), kSecondary,
               16);
        c.Fill(Union({Polyline({{8.5f, 3.5f}, {13, 8}, {8.5f, 12.5f}}, 2), Segment(3, 8, 12.5f, 8, 2)}), kSecondary, 32);
    } else if (n == "foldertree.png") {
        // Cells 0-3 spare folders, 4 folder, 5 folder holding pictures (its
        // count is drawn over it), 6 collapsed and 7 expanded marks.
        for (int i = 0; i < 6; ++i) {
            const float ox = float(i * img.cellWidth);
            const Colour body = i == 5 ? kAccent : kDim;
            c.Fill(Union({RoundRect(1, 2.5f, 6, 3, 1), RoundRect(1, 4, 14, 10, 1.5f)}), body, ox);
        }
        c.Fill(Polygon({{6, 4}, {11, 8}, {6, 12}}), kSecondary, 6.0f * float(img.cellWidth));
        c.Fill(Polygon({{4, 6}, {12, 6}, {8, 11}}), kSecondary, 7.0f * float(img.cellWidth));
    } else {
        return DrawIcon(c, n);
    }
    return true;
}

bool MakeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// A skin's folders are "basic<suffix>" and "skin<suffix>"; a named skin
// also has a "config.txt" of its colours.
struct SKIN {
    const char* suffix;
    const Palette* palette;
};
constexpr SKIN kSkins[] = {{"", &kDarkPalette}, {".bright", &kBrightPalette}};

int Byte(float v)
{
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// The nine numbers: greys of skin colours 0 to 5, then the accent's red,
// green and blue.
bool WriteConfig(const std::string& path, const Palette& p)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "%d,%d,%d,%d,%d,%d,%d,%d,%d\n", Byte(p.text.g), Byte(p.secondary.g), Byte(p.dim.g),
                 Byte(p.dark.g), Byte(p.tipText.g), Byte(p.viewBack.g), Byte(p.accent.r), Byte(p.accent.g),
                 Byte(p.accent.b));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    if (!MakeFolder(out)) {
        std::fprintf(stderr, "cannot make %s\n", out.c_str());
        return 1;
    }
    // The standard skin's drawings, by manifest entry: a named skin writes
    // only the pictures its palette changes and finds the rest (sample
    // photos, shapes, the button's mask) in the standard folders.
    std::vector<Canvas> standard;
    for (const SKIN& skin : kSkins) {
        const std::string basic = out + "basic" + skin.suffix + "/", own = out + "skin" + skin.suffix + "/";
        if (!MakeFolder(basic) || !MakeFolder(own)) {
            std::fprintf(stderr, "cannot make the folders of skin \"%s\" under %s\n", skin.suffix, out.c_str());
            return 1;
        }
        const bool named = skin.suffix[0] != 0;
        if (named && !WriteConfig(basic + "config.txt", *skin.palette)) {
            std::fprintf(stderr, "cannot write %sconfig.txt\n", basic.c_str());
            return 1;
        }
        g_palette = *skin.palette;
        for (size_t i = 0; i < std::size(kResourceImages); ++i) {
            const RESOURCE_IMAGE& img = kResourceImages[i];
            Canvas c(img.cellWidth * img.cellCount, img.height);
            if (!Draw(img, c)) {
                std::fprintf(stderr, "no drawing for %s\n", img.name);
                return 1;
            }
            const std::string path = (img.folder == ResourceFolder::Basic ? basic : own) + img.name;
            if (named && c.SamePicture(standard[i])) {
                std::remove(path.c_str()); // left by an older drawing
                continue;
            }
            const bool jpeg = std::strlen(img.name) > 4 && std::strcmp(img.name + std::strlen(img.name) - 4, ".jpg") == 0;
            if (!(jpeg ? c.WriteJpeg(path) : c.WritePng(path))) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            if (!named)
                standard.push_back(std::move(c));
        }
    }
    return 0;
}
