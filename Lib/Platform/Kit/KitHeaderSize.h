#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Random access to a file's bytes: n bytes at offset into out; false when
// they are not all there.
using KitReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;

// The picture size a file's header declares, read without decoding and
// without any pixel memory, so that listing a folder of photos costs a few
// bytes per file: JPEG, PNG, GIF, BMP, TIFF, PCX and TGA, in the sides the
// kit's decoder would give (a TIFF turned upright, a GIF frame on its
// screen). The format is told by the first bytes, else taken from
// `fallback` (usually the format by the file's name). A damaged, cut or
// unknown header gives false and both sides 0.
class CKitHeaderSize {
public:
    static bool FromFile(const char* path, int fallback, unsigned* width, unsigned* height);
    static bool FromData(const uint8_t* data, size_t size, int fallback, unsigned* width, unsigned* height);

private:
    static bool Read(const KitReadAt& read, uint64_t size, int fallback, unsigned* width, unsigned* height);
};
