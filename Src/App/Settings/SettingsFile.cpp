/*
 * Turns the settings into a flat byte string and back, and copies text in and out of fixed
 * character arrays. Numbers are written and read byte by byte, so neither the machine's byte order
 * nor struct padding affects the format. Encoding and decoding must visit the fields in the same
 * order, since nothing in the bytes marks where a field starts. Decoding goes through one
 * bounds-checked reader whose position moves only after a successful read.
 */
#include "SettingsFile.h"

#include <algorithm>

namespace {

constexpr uint8_t kVersion = 1;

void PutU16(std::string& out, size_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutChars(std::string& out, const uint32_t* chars, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        PutU32(out, chars[i]);
}

// Reads little-endian numbers from the bytes, never past their end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool U8(uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = uint8_t(m_bytes[m_pos++]);
        return true;
    }
    bool U16(size_t& v)
    {
        if (Left() < 2)
            return false;
        // The low byte comes first: 0x34 0x12 reads as 0x1234.
        v = size_t(uint8_t(m_bytes[m_pos])) | size_t(uint8_t(m_bytes[m_pos + 1])) << 8;
        m_pos += 2;
        return true;
    }
    bool Chars(uint32_t* chars, size_t count)
    {
        // Dividing what is left, instead of multiplying count, cannot overflow. With 7 bytes left,
        // one character fits and two are refused.
        if (Left() / 4 < count)
            return false;
        for (size_t i = 0; i < count; ++i, m_pos += 4) {
            uint32_t v = 0;
            for (int b = 0; b < 4; ++b)
                v |= uint32_t(uint8_t(m_bytes[m_pos + size_t(b)])) << (8 * b);
            chars[i] = v;
        }
        return true;
    }
    bool Bytes(uint8_t* out, size_t count)
    {
        if (Left() < count)
            return false;
        std::copy_n(m_bytes.data() + m_pos, count, reinterpret_cast<char*>(out));
        m_pos += count;
        return true;
    }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
};

// Surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF are not characters on their own.
bool IsScalar(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

} // namespace

void StoreChars(uint32_t* chars, size_t capacity, const wxString& text)
{
    std::fill_n(chars, capacity, 0u);
    size_t i = 0;
    // Stops one short of the capacity so that the last element stays zero: an array of 32 takes 31
    // characters.
    for (auto it = text.begin(); it != text.end() && i + 1 < capacity; ++it)
        chars[i++] = uint32_t(wxUniChar(*it).GetValue());
}

wxString LoadChars(const uint32_t* chars, size_t capacity)
{
    wxString text;
    for (size_t i = 0; i < capacity && chars[i] != 0; ++i)
        text += wxUniChar(IsScalar(chars[i]) ? chars[i] : 0xFFFDu);
    return text;
}

std::string EncodeSettings(const SETTINGS_CONTENT& content)
{
    std::string out;
    out.push_back(char(kVersion));
    // Cut before the count is written, so the count always matches the records that follow.
    const size_t favourites = std::min(content.favourites.size(), SETTINGS_CONTENT::kMaxFavourites);
    PutU16(out, favourites);
    for (size_t i = 0; i < favourites; ++i) {
        const _FAV_FOLDER_& f = content.favourites[i];
        PutChars(out, f.szName, _FAV_FOLDER_::kNameChars);
        PutChars(out, f.szPath, _FAV_FOLDER_::kPathChars);
        // Zeros are written whatever the record's reserved array holds.
        out.append(_FAV_FOLDER_::kReservedBytes, '\0');
    }
    // Collected first because the length goes out ahead of the characters.
    std::vector<uint32_t> album;
    for (auto it = content.album.begin(); it != content.album.end() && album.size() < SETTINGS_CONTENT::kMaxAlbumChars;
         ++it)
        album.push_back(uint32_t(wxUniChar(*it).GetValue()));
    PutU16(out, album.size());
    PutChars(out, album.data(), album.size());
    const size_t search = std::min(content.search.size(), SETTINGS_CONTENT::kMaxSearchFolders);
    PutU16(out, search);
    for (size_t i = 0; i < search; ++i)
        PutChars(out, content.search[i].szPath, _SEARCH_PATH_::kPathChars);
    return out;
}

bool DecodeSettings(const std::string& bytes, SETTINGS_CONTENT& out, wxString* why)
{
    out = SETTINGS_CONTENT();
    auto damaged = [&](const char* reason) {
        // Favourites may already have been filled in by now; clearing again keeps a failed decode
        // from handing out half a result.
        out = SETTINGS_CONTENT();
        if (why)
            *why = reason;
        return false;
    };
    Reader in(bytes);
    uint8_t version;
    size_t count;
    if (!in.U8(version) || !in.U16(count))
        return damaged("shorter than its header");
    // Checked before the resize, so a bad count cannot ask for more than 256 records of 4736
    // bytes.
    if (count > SETTINGS_CONTENT::kMaxFavourites)
        return damaged("more than 256 favourite folders");
    out.favourites.resize(count);
    for (_FAV_FOLDER_& f : out.favourites) {
        if (!in.Chars(f.szName, _FAV_FOLDER_::kNameChars) || !in.Chars(f.szPath, _FAV_FOLDER_::kPathChars)
            || !in.Bytes(f.reserved, _FAV_FOLDER_::kReservedBytes))
            return damaged("a favourite folder cut short");
        // Forces a terminator into arrays the file filled to the end; a name of 32 stored
        // characters keeps its first 31.
        f.szName[_FAV_FOLDER_::kNameChars - 1] = 0;
        f.szPath[_FAV_FOLDER_::kPathChars - 1] = 0;
        std::fill_n(f.reserved, _FAV_FOLDER_::kReservedBytes, uint8_t(0));
    }
    size_t length;
    if (!in.U16(length))
        return damaged("no album folder length");
    if (length > SETTINGS_CONTENT::kMaxAlbumChars)
        return damaged("an album folder of 1024 characters or more");
    // The extra zero element terminates the text and keeps the buffer non-empty for a length of 0.
    std::vector<uint32_t> album(length + 1, 0u);
    if (!in.Chars(album.data(), length))
        return damaged("the album folder cut short");
    out.album = LoadChars(album.data(), album.size());
    size_t search;
    // Bytes that end after the album folder are accepted and give no search folders.
    if (!in.U16(search))
        return true;
    // The list grows only by records really read, so a count of 65535 followed by two whole
    // records gives two.
    for (size_t i = 0; i < search; ++i) {
        _SEARCH_PATH_ p;
        if (!in.Chars(p.szPath, _SEARCH_PATH_::kPathChars))
            break;
        p.szPath[_SEARCH_PATH_::kPathChars - 1] = 0;
        out.search.push_back(p);
    }
    return true;
}
