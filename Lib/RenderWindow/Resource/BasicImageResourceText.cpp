// Text rendering of CBasicImageResource: glyphs are drawn white on black into
// one shared bitmap and copied out as coverage.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "BasicImageResource.h"
#include "EscapeString.h"

namespace {

constexpr int kTextBitmapSide = 1024;
// DrawText takes this row as the top of the text. Starting halfway down leaves 512 rows above for
// faces whose negative offset moves the copied area up.
constexpr int kBaseline = kTextBitmapSide / 2;
constexpr size_t kMaxLineChars = kMaxDisplayLineChars;
constexpr size_t kMaxMultiLineChars = 4095;
constexpr size_t kMaxPieceChars = 255;

// Vertical placement of faces whose glyphs sit away from the usual line:
// offset = mul * h / div (truncating), h the measured text height.
struct FaceOffsetEntry {
    const wchar_t* face;
    int mul;
    int div;
};
constexpr FaceOffsetEntry kFaceOffsets[] = {
    {L"STIXIntegralsD", 2, 1},        {L"STIXIntegralsUpD", 2, 1},     {L"STIXSizeTwoSym", 2, 1},
    {L"STIXNonUnicode", 1, 2},        {L"STIXSizeOneSym", 1, 1},       {L"Diwan Kufi", 1, 2},
    {L"STIXSizeFourSym", 2, 1},       {L"STIXSizeThreeSym", 4, 1},     {L"Academy Engraved LET", -1, 1},
    {L"Adobe Caslon Pro", -1, 1},     {L"Adobe Garamond Pro", -1, 1},  {L"Adobe Hebrew", -1, 1},
    {L"Al Bayan", 1, 4},              {L"Al Nile", -1, 4},             {L"Al Tarikh", -2, 1},
    {L"Apple Braille", -1, 1},        {L"Apple Symbols", -3, 2},       {L"Arial Hebrew", -1, 1},
    {L"Baskerville Old Face", -1, 1}, {L"Bauhaus 93", -1, 1},          {L"Birch Std", -1, 1},
    {L"Beirut", -1, 1},               {L"Chaparral Pro", -1, 1},       {L"Charlemagne Std", -3, 2},
    {L"Courier New", -1, 2},          {L"Corsiva Hebrew", -2, 1},      {L"DIN Condensed", -1, 1},
    {L"Damascus", -2, 1},             {L"Farah", -1, 1},               {L"Farisi", 1, 1},
    {L"GB18030 Bitmap", 1, 1},        {L"Giddyup Std", -1, 1},         {L"Gujarati Sangam MN", -1, 1},
    {L"DecoType Naskh", 3, 2},        {L"HeadLineA", -1, 1},           {L"Hei", -1, 2},
    {L"Helvetica", -1, 10},           {L"Helvetica CY", -1, 1},
};

bool IsBreakChar(wchar_t c)
{
    // Letters, digits, the punctuation from '!' to '/' and the range 0x7F to 0x200 hold a word
    // together; above 0x200 a line may break before any character.
    return c <= 0x20 || c > 0x200 || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

} // namespace

// Exact name match; an unlisted face gets 0. A negative result moves the copied area up: Courier
// New at h = 15 gives -15 / 2 = -7.
int CBasicImageResource::FaceOffset(const wxString& face, int h) const
{
    for (const FaceOffsetEntry& e : kFaceOffsets) {
        if (face == e.face)
            return e.mul * h / e.div;
    }
    return 0;
}

bool CBasicImageResource::PrepareTextContext()
{
    wxMutexLocker lock(m_TextLock);
    auto bitmap = std::make_unique<wxBitmap>(kTextBitmapSide, kTextBitmapSide, wxBITMAP_SCREEN_DEPTH);
    if (!bitmap->IsOk())
        return false;
    auto dc = std::make_unique<wxMemoryDC>();
    dc->SelectObject(*bitmap);
    if (!dc->IsOk())
        return false;
    // The members change only once both objects are usable, so a failed call leaves the earlier
    // ones in place.
    m_pTextBitmap = std::move(bitmap);
    m_pDC = std::move(dc);
    return true;
}

bool CBasicImageResource::StringToBitmap(const wchar_t* text, CQuorinImage8* bmp, const wchar_t* fontName, int size,
                                         int maxWidth, bool* truncated, bool bold)
{
    wxASSERT(bmp);
    wxMutexLocker lock(m_TextLock);
    // Empty text needs no drawing context: it gives a clear column, one pixel wide and size rows
    // high, which keeps room for a blank line in MultiLineStringToBitmap.
    if (!text || !text[0]) {
        if (!bmp->Create(1, unsigned(std::max(size, 0))))
            return false;
        std::memset(bmp->GetBuffer(), 0, bmp->m_nbyteSize);
        if (truncated)
            *truncated = false;
        return true;
    }
    wxFont font(wxFontInfo(size ? size : GetDefaultFontSize())
                    .FaceName(fontName ? fontName : GetDefaultFontName())
                    .Family(wxFONTFAMILY_DEFAULT)
                    .AntiAliased()
                    .Bold(bold));
    return StringToBitmapFromFont(font, text, bmp, maxWidth, truncated, true);
}

bool CBasicImageResource::StringToBitmapFromFont(wxFont font, const wchar_t* text, CQuorinImage8* bmp, int maxWidth,
                                                 bool* truncated, bool allowShrink)
{
    wxASSERT(bmp);
    std::wstring work(text ? text : L"");
    if (work.size() > kMaxLineChars)
        work.resize(kMaxLineChars);
    // Copied before SetPixelSize alters the font, because the shrinking retry below starts from
    // the font as it was passed, bold included.
    const wxFont given = font;
    // Interface sizes are design sizes in which a point is one pixel, the
    // way the layouts were drawn; a screen's resolution must not enlarge
    // text beyond the room the layouts give it.
    const int points = std::max(font.GetPointSize() - 2, 1);
    font.SetPixelSize(wxSize(0, points));

    wxMutexLocker lock(m_TextLock);
    if (!m_pDC)
        return false;
    wxMemoryDC& dc = *m_pDC;
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(work, &w, &h);
    // A measurement out of range is replaced by a 32 x 32 cell, so that the output bitmap gets a
    // sane size.
    if (w < 0 || h < 0 || w >= 65536 || h >= 65536)
        w = h = 32;
    if (truncated)
        *truncated = false;

    // A text exactly maxWidth wide already counts as too long; a maxWidth of 0 turns the limit
    // off.
    if (maxWidth > 0 && w >= maxWidth) {
        // The retry happens at most once: size 20 gives points = 18 and retries at 13, where
        // points is 11 and this test fails. It restarts from the full text, which may still be cut
        // there.
        if (allowShrink && points > GetDefaultFontSize()) {
            dc.SetFont(wxNullFont);
            wxFont smaller = given;
            smaller.SetPointSize(GetDefaultFontSize());
            return StringToBitmapFromFont(smaller, text, bmp, maxWidth, truncated, allowShrink);
        }
        if (truncated)
            *truncated = true;
        if (maxWidth >= 32) {
            bool fitted = false;
            // Tries ever shorter prefixes, starting two characters short to make room for the
            // dots. Stopping at k = 1 also keeps the unsigned counter from wrapping.
            for (size_t k = work.size() >= 2 ? work.size() - 2 : 0; k >= 1; --k) {
                const wxString cut = wxString(work.substr(0, k)) + "..";
                wxCoord cw = 0, ch = 0;
                dc.GetTextExtent(cut, &cw, &ch);
                if (cw < maxWidth) {
                    work = cut.ToStdWstring();
                    w = cw;
                    h = ch;
                    fitted = true;
                    break;
                }
            }
            // Not even one character plus the dots fits, so a blank is drawn in a bitmap of the
            // size of the dots alone.
            if (!fitted) {
                dc.GetTextExtent("..", &w, &h);
                work = L" ";
            }
        } else {
            work = L"..";
        }
    }

    // The -1 here and the + 2 below add one row above and one below the measured height. For
    // Helvetica at h = 15, top is -1 - 1 = -2 and outH is 17, so rows 510 to 526 are copied.
    const int top = -1 + FaceOffset(font.GetFaceName(), h);
    const int outH = h + 2;
    dc.SetBackground(*wxBLACK_BRUSH);
    // The bitmap is shared by all calls and still holds the previous text, which would otherwise
    // show up in the copy.
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(work, 0, kBaseline);
    dc.SetFont(wxNullFont);

    if (!bmp->Create(unsigned(std::max(w, 1)), unsigned(outH)))
        return false;
    std::memset(bmp->GetBuffer(), 0, bmp->m_nbyteSize);
    // Only the part of the request that lies on the text bitmap is copied;
    // the rest of the coverage stays empty.
    const wxRect want(0, kBaseline + top, std::max(w, 1), outH);
    const wxRect have = want.Intersect(wxRect(0, 0, kTextBitmapSide, kTextBitmapSide));
    if (have.IsEmpty())
        return true;
    const wxImage image = dc.GetAsBitmap(&have).ConvertToImage();
    if (!image.IsOk())
        return false;
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < have.height; ++y) {
        // When the wanted area starts above the text bitmap, the rows shift down to match: want.y
        // = -20 gives have.y = 0, and copying starts at output row 20.
        CPixel8* row = bmp->GetRow(unsigned(have.y - want.y + y)) + (have.x - want.x);
        for (int x = 0; x < have.width; ++x) {
            // wxImage packs three bytes per pixel; white on black makes them equal, so the red one
            // serves as coverage.
            const uint8_t c = rgb[(size_t(y) * unsigned(have.width) + unsigned(x)) * 3];
            row[x] = CPixel8{c, c, c, c};
        }
    }
    return true;
}

bool CBasicImageResource::MultiLineStringToBitmap(CQuorinImage8* bmp, const wchar_t* text, int width,
                                                  const wchar_t* fontName, int size)
{
    wxASSERT(bmp);
    if (!text || !text[0]) {
        if (!bmp->Create(1, 1))
            return false;
        std::memset(bmp->GetBuffer(), 0, bmp->m_nbyteSize);
        return true;
    }
    if (size == 0)
        size = GetDefaultFontSize();
    if (!fontName)
        fontName = GetDefaultFontName();
    std::wstring source(text);
    if (source.size() > kMaxMultiLineChars + 1)
        source.resize(kMaxMultiLineChars);

    // Held for the whole layout, since measuring and rendering share one context; StringToBitmap
    // takes it again, which the recursive mutex allows.
    wxMutexLocker lock(m_TextLock);
    if (!m_pDC)
        return false;
    std::vector<std::unique_ptr<CQuorinImage8>> pieces;
    // A maxWidth of 0 means that a piece is neither shrunk nor cut with dots here; the wrapping
    // below has to keep it narrow enough.
    auto render = [&](const std::wstring& piece) {
        auto img = std::make_unique<CQuorinImage8>();
        if (!StringToBitmap(piece.c_str(), img.get(), fontName, size, 0, nullptr, true))
            return false;
        pieces.push_back(std::move(img));
        return true;
    };

    // Escapes are resolved first, so a backslash followed by n in the text becomes a real line
    // break for the split.
    const std::vector<std::wstring> lines = SplitDisplayLines(EscapeString(source));
    if (width <= 0) {
        for (const std::wstring& line : lines) {
            if (!render(line))
                break;
        }
    } else {
        // Measures at size pixels, while StringToBitmapFromFont draws at size - 2, so pieces
        // normally come out a little narrower than measured.
        wxFont measure(wxFontInfo(wxSize(0, size)).FaceName(fontName).Bold());
        for (const std::wstring& line : lines) {
            size_t pos = 0;
            // The body runs at least once, so an empty line still adds its blank piece.
            do {
                const std::wstring rest = line.substr(pos);
                size_t take = rest.size();
                size_t lastBreak = 0;
                // Selected anew for each piece, because rendering the previous one leaves the
                // context without this font.
                m_pDC->SetFont(measure);
                for (size_t i = 2; i < rest.size(); ++i) {
                    wxCoord w = 0, h = 0;
                    m_pDC->GetTextExtent(rest.substr(0, i), &w, &h);
                    if (w >= width) {
                        // Cuts before the last break character, or inside the word if there was
                        // none. As i starts at 2, take is at least 1 and the loop advances. If
                        // "hello world" gets too wide at i = 9, lastBreak is 5: the pieces are
                        // "hello" and " world", whose leading blank is dropped.
                        take = lastBreak ? lastBreak : i - 1;
                        break;
                    }
                    if (IsBreakChar(rest[i]))
                        lastBreak = i;
                }
                m_pDC->SetFont(wxNullFont);
                take = std::min(take, kMaxPieceChars);
                std::wstring piece = rest.substr(0, take);
                if (!piece.empty() && piece[0] == L' ')
                    piece.erase(0, 1);
                render(piece);
                // Advances by the length before the blank was erased, or characters would be drawn
                // twice.
                pos += take;
            } while (pos < line.size());
        }
    }
    // A text of one lone backslash resolves to nothing and leaves no pieces; StackImages must not
    // get an empty list.
    return pieces.empty() || StackImages(pieces, bmp);
}
