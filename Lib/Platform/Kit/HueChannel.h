#pragma once

// One colour channel of the HSL-to-RGB conversions (the kit's 8-bit form and
// the image core's 16-bit form), all values 0..1: with m1 and m2 the two
// levels of the lightness and saturation, the channel at hue h (one third
// turn apart for red, green and blue; wrapped once into 0..1).
inline double HueToChannel(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    if (h > 1)
        h -= 1;
    if (6 * h < 1)
        return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1)
        return m2;
    if (3 * h < 2)
        return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}
