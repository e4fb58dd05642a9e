/*
 * Converts images between the exchange file's sRGB samples and the working pixels, one row at a
 * time. Load undoes the gamma and then changes the primaries; Save takes the opposite path and
 * always writes four channels. Both directions use two lookup tables that are built on first use
 * and not changed afterwards. Failures return false and put their reason in the caller's string if
 * there is one.
 */
#include "PluginExchange.h"

#include <unistd.h>

#include <vector>

#include "AtomicFile.h"
#include "ColorSpace.h"
#include "ExchangeFile.h"
#include "QuorinImage16.h"

namespace {

using Table = std::vector<uint16_t>;

uint16_t Through(double (*curve)(double), uint16_t v)
{
    // Truncated toward zero, then clamped.
    return ClampWord(int(curve(v / 65535.0) * 65535.0));
}

const Table& MakeTable(double (*curve)(double), Table& table)
{
    // One entry for each 16-bit value, so a uint16_t index needs no range check. The loop counter
    // is an int because a uint16_t would wrap to 0 before reaching 65536.
    table.resize(65536);
    for (int v = 0; v < 65536; ++v)
        table[size_t(v)] = Through(curve, uint16_t(v));
    return table;
}

const Table& ToLinear()
{
    static Table table;
    // Initialising this static fills the table exactly once, even when several threads arrive
    // together; later calls just return it. The table must be declared first so that it exists
    // when it is filled. ToGamma works the same way.
    static const Table& ready = MakeTable(&CColorSpace::GammaToLine, table);
    return ready;
}

const Table& ToGamma()
{
    static Table table;
    static const Table& ready = MakeTable(&CColorSpace::LineToGamma, table);
    return ready;
}

} // namespace

uint16_t CPluginExchange::GammaToLine(uint16_t v)
{
    return ToLinear()[v];
}

uint16_t CPluginExchange::LineToGamma(uint16_t v)
{
    return ToGamma()[v];
}

CPixel16 CPluginExchange::Gamma16ToARGB(uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    const Table& linear = ToLinear();
    const int R = linear[r], G = linear[g], B = linear[b];
    // sRGB primaries to Adobe RGB primaries, in linear light.
    CPixel16 p;
    // The weights of each sum add up to just over 1, so white stays 65535 and the clamp catches
    // any excess. Full red alone, (65535, 0, 0), becomes (46867, 0, 0). Green needs no mixing.
    p.r = ClampWord(int(R * 0.715146 + G * 0.284856));
    p.g = uint16_t(G);
    p.b = ClampWord(int(G * 0.041166 + B * 0.958839));
    p.a = a;
    return p;
}

CPixel16 CPluginExchange::aRGBToGamma16(CPixel16 pixel)
{
    // The primaries are changed while the values are still linear; the gamma table must come after
    // that. Both tables truncate, so a value may not survive a round trip exactly.
    CColorSpace::PixelTosRGB16(pixel);
    const Table& gamma = ToGamma();
    pixel.r = gamma[pixel.r];
    pixel.g = gamma[pixel.g];
    pixel.b = gamma[pixel.b];
    return pixel;
}

bool CPluginExchange::Load(const wxString& path, CQuorinImage16* image, int* channels, wxString* why)
{
    auto fail = [why](const wxString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!image)
        return fail("no image to read into");
    // Kept in a variable because the same converted name is needed again for the unlink at the
    // end.
    const wxScopedCharBuffer name = path.fn_str();
    CExchangeFile file;
    const CExchangeFile::Status status = file.Open(name.data());
    if (status != CExchangeFile::Status::Ok)
        return fail(CExchangeFile::Describe(status));
    const EXCHANGE_HEADER header = file.GetHeader();
    if (!image->Create(unsigned(header.nWidth), unsigned(header.nHeight)))
        return fail("not enough memory for the exchanged image");
    const int c = header.byChannels;
    std::vector<uint16_t> row(size_t(header.nWidth) * c);
    for (int y = 0; y < header.nHeight; ++y) {
        // A failed read leaves the image created but only partly filled, so callers must not use
        // it after false.
        if (!file.ReadRow(row.data()))
            return fail(CExchangeFile::Describe(CExchangeFile::Status::Read));
        CPixel16* out = image->GetRow(unsigned(y));
        const uint16_t* s = row.data();
        // The source pointer advances by the file's channel count, 3 or 4 samples per pixel.
        for (int x = 0; x < header.nWidth; ++x, s += c)
            out[x] = Gamma16ToARGB(s[0], s[1], s[2], c == 4 ? s[3] : 65535);
    }
    file.Close();
    unlink(name.data());
    if (channels)
        *channels = c;
    return true;
}

bool CPluginExchange::Save(const wxString& path, const CQuorinImage16* image, wxString* why)
{
    auto fail = [why](const wxString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The sides are checked while unsigned, before they are narrowed to int32_t for the header.
    if (!image || !image->GetBuffer() || image->m_nWidth > unsigned(CExchangeFile::kMaxSide) ||
        image->m_nHeight > unsigned(CExchangeFile::kMaxSide))
        return fail("the result cannot be held by an exchange file");
    EXCHANGE_HEADER header;
    header.nWidth = int32_t(image->m_nWidth);
    header.nHeight = int32_t(image->m_nHeight);
    header.byChannels = 4;
    CAtomicFile file;
    uint8_t head[CExchangeFile::kHeaderBytes];
    CExchangeFile::EncodeHeader(header, head);
    if (!file.Open(path.fn_str()) || !file.Write(head, sizeof head))
        return fail(file.GetError());
    // One row's buffers serve the whole image: 6000 pixels need 24000 samples and 48000 bytes.
    std::vector<uint16_t> samples(size_t(header.nWidth) * 4);
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (unsigned y = 0; y < image->m_nHeight; ++y) {
        const CPixel16* in = image->GetRow(y);
        for (unsigned x = 0; x < image->m_nWidth; ++x) {
            const CPixel16 p = aRGBToGamma16(in[x]);
            uint16_t* s = &samples[size_t(x) * 4];
            s[0] = p.r;
            s[1] = p.g;
            s[2] = p.b;
            s[3] = p.a;
        }
        CExchangeFile::EncodeSamples(samples.data(), samples.size(), bytes.data());
        if (!file.Write(bytes.data(), bytes.size()))
            return fail(file.GetError());
    }
    // The returns before this point leave without a commit, so the path does not receive a partial
    // result.
    if (!file.Commit())
        return fail(file.GetError());
    return true;
}
