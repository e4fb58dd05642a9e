#pragma once
#include <cstdint>

class CQuorinImage16;

// Lookup curves of 65,536 16-bit entries (entry i is the output for input i)
// built from a few parameters, applied to one component of an image, and kept
// compactly as 132 knots inside stored steps.
class CCurveFactory {
public:
    // Entries of a curve table and values of a compact curve record.
    static constexpr int kCurveSize = 65536;
    static constexpr int kRecordSize = 132;

    // Curve kinds, the low byte of MakeCurve's type.
    enum {
        CURVE_LINE = 1,
        CURVE_GAMMA = 2,
        CURVE_CONTRAST = 3,
        CURVE_SINE_CONTRAST = 4,
        CURVE_LEVELS = 5,
        CURVE_LEVELS_DISPLAY = 6,
    };
    // With this bit the table becomes the identity before the kind is applied.
    static constexpr int kStartFromIdentity = 0x100;

    // Fills or transforms the table by kind; p1 is the gain, exponent or low
    // level, p2 (truncated) the soft range or high level. Other kinds change
    // nothing.
    void MakeCurve(uint16_t* curve, int type, double p1, double p2, void* reserved = nullptr);
    // Gain k; the top n inputs blend back to the identity, 65535 stays 65535.
    void MakeLineCurve(uint16_t* curve, double k, int n);
    // Gain k around the middle, softened over the outer n values.
    void MakeContrastCurve(uint16_t* curve, double k, int n);
    void MakeSinConCurve(uint16_t* curve, double k);
    // 0 below lo, 65535 from hi, a straight line between.
    void MakeLevelCurve(uint16_t* curve, int lo, int hi);
    // The same levels taken in sRGB-encoded terms: lo and hi are encoded, the
    // line between them drawn there and decoded again.
    void MakeLevelCurve8(uint16_t* curve, int lo, int hi);

    // Component 0 blue .. 3 alpha of every pixel of dst becomes the curve's
    // value for that component of the same pixel of src (of dst itself when
    // src is null). Nothing happens when src has fewer pixels than dst or the
    // component does not exist.
    void ApplyCurve(const uint16_t* curve, CQuorinImage16* dst, int component, const CQuorinImage16* src);
    // Blue, green and red of every pixel of dst become their own curve's
    // value for the same pixel of src, alpha src's alpha, in one pass; dst is
    // made src's size. Without src dst is mapped in place. False when dst
    // cannot be made or an image is empty.
    bool ApplyCurves(const uint16_t* blue, const uint16_t* green, const uint16_t* red, CQuorinImage16* dst,
                     const CQuorinImage16* src);

    void CompressCurve(const uint16_t* curve, uint16_t* record);
    void DecompressCurve(uint16_t* curve, const uint16_t* record);
    // Input of knot i of the compact record.
    static int KnotInput(int i);
};

// Value at x of the cubic through (x0, y0) with slope m0 and (x1, y1) with
// slope m1; x0 and x1 must differ.
double hermite(double x0, double x1, double y0, double y1, double m0, double m1, double x);
