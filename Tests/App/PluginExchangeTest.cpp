// The exchange file on the application's side: its bytes, the colour
// conversions in both directions, and files that must be refused and kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <wx/filefn.h>

#include "PluginExchange.h"
#include "QuorinImage16.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The nine header bytes: width in 0 to 3, height in 4 to 7, channel count in 8. They are copied
// one by one because a struct of the same fields could carry padding. The integers take the
// machine's byte order, which agrees with Append on a little-endian machine.
std::string Header(int32_t w, int32_t h, uint8_t c)
{
    std::string bytes(9, '\0');
    std::memcpy(&bytes[0], &w, 4);
    std::memcpy(&bytes[4], &h, 4);
    bytes[8] = char(c);
    return bytes;
}

// Samples go in low byte first: 0x1234 becomes 34 12.
void Append(std::string& bytes, std::initializer_list<uint16_t> samples)
{
    for (const uint16_t v : samples) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    }
}

// The read's result is dropped, so a failed read shows up only through the comparison of the
// bytes. The limit of 1 MiB is far above the files written here.
std::string ReadBytes(const wxString& path)
{
    std::string bytes;
    ReadWholeFile(path.fn_str(), 1 << 20, bytes);
    return bytes;
}

// The sRGB decoding curve and the primaries map as real numbers, without any
// truncation: what the integer conversions approximate.
double Decode(double v) { return v < 0.0404499 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// Red mixes red and green, blue mixes green and blue, and green passes unchanged. Each pair adds
// up to 1 within rounding, so a grey stays the same grey.
constexpr double kRR = 0.715146, kRG = 0.284856, kBG = 0.041166, kBB = 0.958839;

TEST(PluginExchange, WritesTheResultAsFourChannelRowsOfSrgbSamples)
{
    TempFolder folder;
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(2, 2));
    CPixel16* p = image.GetBuffer();
    p[0] = CPixel16{0, 0, 0, 0};                 // b, g, r, a
    p[1] = CPixel16{65535, 65535, 65535, 65535};
    p[2] = CPixel16{30000, 20000, 10000, 4321};  // worked out by hand below
    p[3] = CPixel16{14027, 14027, 14027, 65535}; // the grey of sRGB 32768
    const wxString path = folder.Path() + "result";
    wxString why;
    ASSERT_TRUE(CPluginExchange::Save(path, &image, &why)) << why;

    // Linear (10000, 20000, 30000): red 10000 - 10000 x 0.39832 = 6016,
    // blue 30000 + 10000 x 0.0429289 = 30429, then the sRGB curve.
    // White encodes as 65534: 1.055 - 0.055 is just below 1 in doubles, and
    // the result is truncated.
    std::string expected = Header(2, 2, 4);
    // The file order is red, green, blue, alpha, while CPixel16 holds blue first. So p[2] comes
    // out with its red, 21956, in front and its blue, 46618, third. Alpha 4321 is copied without
    // the curve.
    Append(expected, {0, 0, 0, 0, 65534, 65534, 65534, 65535});
    Append(expected, {21956, 38561, 46618, 4321, 32767, 32767, 32767, 65535});
    // Comparing the whole string also fixes the length: 9 header bytes and 4 pixels of 8 bytes, 41
    // in all, with nothing after the rows.
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(PluginExchange, ReadsSrgbSamplesIntoTheWorkingSpaceAndDeletesTheFile)
{
    TempFolder folder;
    std::string bytes = Header(2, 1, 4);
    Append(bytes, {50000, 30000, 10000, 777, 32768, 32768, 32768, 0});
    const wxString path = folder.Write("exchange", bytes);
    CQuorinImage16 image;
    int channels = 0;
    wxString why;
    ASSERT_TRUE(CPluginExchange::Load(path, &image, &channels, &why)) << why;
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(image.m_nWidth, 2u);
    ASSERT_EQ(image.m_nHeight, 1u);
    // Red is 35580 * 0.715146 + 11600 * 0.284856 = 28749.2 and blue is 11600 * 0.041166 + 1324 *
    // 0.958839 = 1747.03, both cut to whole numbers.
    const CPixel16 a = image.GetBuffer()[0], b = image.GetBuffer()[1];
    // Linear 35580, 11600, 1324 through the primaries map.
    EXPECT_EQ(a.r, 28749);
    EXPECT_EQ(a.g, 11600);
    EXPECT_EQ(a.b, 1747);
    EXPECT_EQ(a.a, 777);
    EXPECT_EQ(b.r, 14027);
    EXPECT_EQ(b.g, 14027);
    EXPECT_EQ(b.b, 14027);
    EXPECT_EQ(b.a, 0);
    // A successful load uses the file up; the refusal test below checks that a failed one leaves
    // it in place.
    EXPECT_FALSE(wxFileExists(path));
}

TEST(PluginExchange, ThreeChannelsAreOpaque)
{
    TempFolder folder;
    std::string bytes = Header(1, 2, 3);
    Append(bytes, {0, 0, 0, 65535, 65535, 65535});
    const wxString path = folder.Write("exchange", bytes);
    CQuorinImage16 image;
    int channels = 0;
    // The reason pointer may be null, here on success and further down on failure. The missing
    // alpha is filled with 65535, not left at zero, which would make the picture invisible.
    ASSERT_TRUE(CPluginExchange::Load(path, &image, &channels, nullptr));
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(image.GetBuffer()[0].a, 65535);
    EXPECT_EQ(image.GetBuffer()[1].r, 65535);
    EXPECT_EQ(image.GetBuffer()[1].a, 65535);
}

TEST(PluginExchange, GreysTruncateOnBothWays)
{
    const struct {
        uint16_t in, out;
    } cases[] = {{32768, 32767}, {65535, 65534}, {0, 0}};
    // Equal samples isolate the rounding, since the primaries map leaves greys alone. 32768
    // becomes 14027 in the working space and comes back as 32767: cutting down on both ways can
    // lose a step but never gain one.
    for (const auto& c : cases) {
        const CPixel16 working = CPluginExchange::Gamma16ToARGB(c.in, c.in, c.in, 65535);
        const CPixel16 back = CPluginExchange::aRGBToGamma16(working);
        EXPECT_EQ(back.r, c.out) << c.in;
        EXPECT_EQ(back.g, c.out) << c.in;
        EXPECT_EQ(back.b, c.out) << c.in;
    }
}

TEST(PluginExchange, TheMapsAreTheSrgbToAdobeRgbPrimaries)
{
    // The primaries map from the two spaces' published RGB-to-XYZ matrices
    // (D65): Adobe RGB^-1 x sRGB.
    const double s[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}};
    const double a[3][3] = {{0.5767309, 0.1855540, 0.1881852},
                            {0.2973769, 0.6273491, 0.0752741},
                            {0.0270343, 0.0706872, 0.9911085}};
    // The determinant, expanded along the first row; the inverse below divides by it.
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the next two indexes in a cycle gives each cofactor its sign without a
            // separate factor. Rows come from j and columns from i, which is the transposition the
            // inverse needs. For i = j = 0 this is a[1][1] * a[2][2] - a[1][2] * a[2][1].
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    double m[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += inv[i][k] * s[k][j];
    // Rows are the outputs red, green and blue, columns the inputs. The zeros are checked as well:
    // they are the terms the conversion leaves out, and they must be negligible within the same
    // tolerance.
    const double used[3][3] = {{kRR, kRG, 0}, {0, 1, 0}, {0, kBG, kBB}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m[i][j], used[i][j], 1e-4) << i << "," << j;
}

TEST(PluginExchange, EachWayLandsWithinOneStepOfTheExactConversion)
{
    int checked = 0;
    // The steps give 24 reds, 20 greens and 16 blues, 7680 combinations from 0 up to 62813, 62263
    // and 61485. A changed step also changes the count expected at the end.
    for (int r = 0; r < 65536; r += 2731)
        for (int g = 0; g < 65536; g += 3277)
            for (int b = 0; b < 65536; b += 4099) {
                // Into the working space: each of the two truncations (the
                // curve, then the map) costs at most one step.
                const CPixel16 w = CPluginExchange::Gamma16ToARGB(uint16_t(r), uint16_t(g), uint16_t(b), 9);
                const double R = Decode(r / 65535.0) * 65535, G = Decode(g / 65535.0) * 65535,
                             B = Decode(b / 65535.0) * 65535;
                const double exact[3] = {R * kRR + G * kRG, G, G * kBG + B * kBB};
                const uint16_t got[3] = {w.r, w.g, w.b};
                for (int i = 0; i < 3; ++i) {
                    // The weights add up to slightly more than 1, so the exact value is capped at
                    // the largest sample.
                    const double e = std::min(exact[i], 65535.0);
                    // Truncation can only lower a value, so nothing may lie above the exact one;
                    // 1e-6 absorbs the noise of the doubles. An exact 100.7 allows 100 and 99 but
                    // not 101 or 98.
                    EXPECT_LE(got[i], e + 1e-6) << r << " " << g << " " << b << " channel " << i;
                    EXPECT_GT(got[i], e - 2) << r << " " << g << " " << b << " channel " << i;
                }
                EXPECT_EQ(w.a, 9);

                // And back from a working pixel: the encoded sample is the
                // highest one not above the exact value, within one linear step.
                CPixel16 in{uint16_t(b), uint16_t(g), uint16_t(r), 9};
                const CPixel16 e = CPluginExchange::aRGBToGamma16(in);
                // Here r, g and b are taken as linear working samples. Strong colours leave the
                // range and are clamped: red 0 with green 32770 would give -13053 and becomes 0,
                // red 62813 with green 0 would give 87832 and becomes 65535.
                const double lin[3] = {std::clamp(r + (r - g) * 0.39832, 0.0, 65535.0), double(g),
                                       std::clamp(b + (b - g) * 0.0429289, 0.0, 65535.0)};
                const uint16_t enc[3] = {e.r, e.g, e.b};
                for (int i = 0; i < 3; ++i) {
                    EXPECT_LE(Decode(enc[i] / 65535.0) * 65535, lin[i] + 1e-6) << r << " " << g << " " << b;
                    // 65535 has no next sample to compare with. For the others, the next sample up
                    // must decode to more than the exact value less one step, or the encoding was
                    // too low.
                    if (enc[i] < 65535) {
                        EXPECT_GT(Decode((enc[i] + 1) / 65535.0) * 65535, lin[i] - 1) << r << " " << g << " " << b;
                    }
                }
                EXPECT_EQ(e.a, 9);
                ++checked;
            }
    EXPECT_EQ(checked, 24 * 20 * 16);
}

TEST(PluginExchange, DamagedAndHostileFilesAreRefusedAndKept)
{
    std::string good = Header(2, 2, 3);
    Append(good, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The header asks for 2 * 2 * 4 samples, 32 bytes, but only the 24 bytes of three channels
    // follow.
    std::string fourChannelsShort = Header(2, 2, 4);
    Append(fourChannelsShort, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Each row is meant to break one rule. The two- and five-channel files carry the right number
    // of bytes for their headers, so only the channel count can refuse them. The first four
    // letters of the text file, read as a little-endian width, give 1918985540.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut", good.substr(0, 8)},
        {"zero width", Header(0, 2, 3)},
        {"negative height", Header(2, -2, 3)},
        {"side past the limit", Header(40000, 1, 3)},
        {"pixels past the limit", Header(32767, 32767, 4)},
        {"two channels", Header(1, 1, 2) + std::string(4, '\0')},
        {"five channels", Header(1, 1, 5) + std::string(10, '\0')},
        {"rows cut short", good.substr(0, good.size() - 1)},
        {"bytes beyond the rows", good + "x"},
        {"fewer samples than the channels need", fourChannelsShort},
        {"a user's text file", "Dear diary, today I ran the filter on the wrong file.\n"},
    };
    TempFolder folder;
    int checked = 0;
    for (const auto& c : cases) {
        const wxString path = folder.Write("exchange", c.bytes);
        CQuorinImage16 image;
        wxString why;
        EXPECT_FALSE(CPluginExchange::Load(path, &image, nullptr, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        // The bytes are read again after the refusal, because the path may name a file that is not
        // an exchange file at all and must survive.
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name << ": the file was changed or deleted";
        ++checked;
    }
    EXPECT_EQ(checked, 12);

    CQuorinImage16 image;
    EXPECT_FALSE(CPluginExchange::Load(folder.Path() + "missing", &image, nullptr, nullptr));
    // A link is not followed, and neither it nor its target is deleted.
    const wxString target = folder.Write("target", good);
    const wxString link = folder.Path() + "link";
    ASSERT_EQ(symlink(target.fn_str(), link.fn_str()), 0);
    EXPECT_FALSE(CPluginExchange::Load(link, &image, nullptr, nullptr));
    EXPECT_TRUE(wxFileExists(link));
    EXPECT_EQ(ReadBytes(target), good);
    EXPECT_FALSE(CPluginExchange::Load(folder.Path(), &image, nullptr, nullptr)) << "a folder";
}

TEST(PluginExchange, WritingReplacesALinkInsteadOfFollowingIt)
{
    TempFolder folder;
    const wxString target = folder.Write("someone-elses-file", "keep me");
    const wxString path = folder.Path() + "exchange";
    ASSERT_EQ(symlink(target.fn_str(), path.fn_str()), 0);
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(1, 1));
    image.GetBuffer()[0] = CPixel16{1, 2, 3, 4};
    ASSERT_TRUE(CPluginExchange::Save(path, &image, nullptr));
    EXPECT_EQ(ReadBytes(target), "keep me");
    // 17 bytes, a header and one pixel of four samples. With the target still holding its own
    // text, the path can no longer be a link to it.
    EXPECT_EQ(ReadBytes(path).size(), 9u + 8);
}

} // namespace
