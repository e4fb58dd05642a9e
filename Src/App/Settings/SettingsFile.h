#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// One favourite folder as "config-pro.dat" stores it: 32-bit characters,
// NUL-terminated within their arrays, and 512 reserved bytes written as zero.
struct _FAV_FOLDER_ {
    static constexpr size_t kNameChars = 32;
    static constexpr size_t kPathChars = 1024;
    static constexpr size_t kReservedBytes = 512;
    uint32_t szName[kNameChars] = {};
    uint32_t szPath[kPathChars] = {};
    uint8_t reserved[kReservedBytes] = {};
};
static_assert(sizeof(_FAV_FOLDER_) == 4736, "the stored favourite record is 4736 bytes");

// One folder that the photo scanner indexes.
struct _SEARCH_PATH_ {
    static constexpr size_t kPathChars = 1024;
    uint32_t szPath[kPathChars] = {};
};
static_assert(sizeof(_SEARCH_PATH_) == 4096, "the stored search-folder record is 4096 bytes");

// What "config-pro.dat" holds.
struct SETTINGS_CONTENT {
    static constexpr size_t kMaxFavourites = 256;
    // The album folder field holds 1024 characters with its terminator.
    static constexpr size_t kMaxAlbumChars = 1023;
    static constexpr size_t kMaxSearchFolders = 65535;
    std::vector<_FAV_FOLDER_> favourites;
    wxString album;
    std::vector<_SEARCH_PATH_> search;
};

// Fills a stored character array from a text, cut to the array less its
// terminator; the rest stays zero.
void StoreChars(uint32_t* chars, size_t capacity, const wxString& text);
// The text of a stored character array up to its terminator (or its end);
// values that are no Unicode scalar become U+FFFD.
wxString LoadChars(const uint32_t* chars, size_t capacity);

// The file's bytes (little-endian, no padding): version byte 1, favourite
// count (u16) and records, album folder length (u16) and characters (u32, no
// terminator), search-folder count (u16) and records. Counts beyond the
// limits above are cut to them.
std::string EncodeSettings(const SETTINGS_CONTENT& content);

// Reads the bytes back. False for a damaged file: shorter than its header,
// more than 256 favourites, a favourite record cut short, an album folder
// length missing, of 1024 characters or more, or cut short; `out` then holds
// nothing and `why` says what was wrong. A search-folder list cut short keeps
// the records before the cut.
bool DecodeSettings(const std::string& bytes, SETTINGS_CONTENT& out, wxString* why);

// The largest file a valid content can give; longer files hold junk after it.
constexpr size_t kMaxSettingsBytes = 1 + 2 + SETTINGS_CONTENT::kMaxFavourites * sizeof(_FAV_FOLDER_) + 2
                                     + 4 * SETTINGS_CONTENT::kMaxAlbumChars + 2
                                     + SETTINGS_CONTENT::kMaxSearchFolders * sizeof(_SEARCH_PATH_);
