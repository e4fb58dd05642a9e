#pragma once
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

class CMpoTemplate;
class CQuorinImage8;

// Writes a two-image Multi-Picture (MPO) stereo file: each picture encoded
// as JPEG (quality 92), its JFIF segment turned into APP1, the template's MP
// segment after it, then the encoded stream from its first quantisation
// table on. Image 2's offset counts from image 1's MP endian field (file
// offset 28).
class CMpoFile {
public:
    static constexpr int kQuality = 92;
    // The MP endian field of image 1 in the file.
    static constexpr uint32_t kEndianOffset = 28;

    // The offset of the first 0xFF 0xDB (quantisation table) in a JPEG
    // stream; false when there is none.
    static bool GetFrameData(const uint8_t* data, size_t length, size_t* offset);

    // Writes left and right into path through a temporary file that
    // replaces path only when every byte was written. False, leaving path
    // as it was, when an encoding fails, a stream does not start with the
    // 20-byte JFIF head the layout expects or has no quantisation table,
    // the file would pass 4 GB, or any write fails.
    static bool Save(const wxString& path, const CMpoTemplate& templ, const CQuorinImage8& left,
                     const CQuorinImage8& right);
};
