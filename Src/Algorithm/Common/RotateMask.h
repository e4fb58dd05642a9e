#pragma once

class CChannel8;

// dst becomes src turned by angle radians about its centre pixel
// (width / 2, height / 2): every destination pixel samples the source
// bilinearly at the position turned back, positions outside the mask taking
// the nearest edge value. False when dst cannot be made or src has no
// samples; src and dst must differ.
bool RotateMask(const CChannel8* src, CChannel8* dst, double angle);
