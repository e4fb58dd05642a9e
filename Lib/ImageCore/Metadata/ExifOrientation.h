#pragma once
#include <cstddef>
#include <cstdint>

// Sets the orientation tag (274) of a JPEG's EXIF to 1 (normal) in place,
// changing those two bytes only, so that every other tag and marker stays as
// it was byte for byte. Returns how many orientation tags were set (0 when
// the file has no EXIF or no orientation tag); damaged segments are left
// alone.
int SetJpegOrientationNormal(uint8_t* jpeg, size_t size);
