// The 8 x 8 DCT pair of the JPEG optimiser: the accurate integer method
// (Loeffler, Ligtenberg and Moschytz) with 13-bit constants, at the true scale
// of the standard's formula.
#include <algorithm>

#include "JpegOptimize.h"

namespace {

constexpr int kConstBits = 13;
// The first pass leaves its results four times too large to keep two fraction bits; the second
// pass takes them out again.
constexpr int kPass1Bits = 2;

// The cosine constants times 2^13, rounded.
constexpr int64_t k0_298631336 = 2446;
constexpr int64_t k0_390180644 = 3196;
constexpr int64_t k0_541196100 = 4433;
constexpr int64_t k0_765366865 = 6270;
constexpr int64_t k0_899976223 = 7373;
constexpr int64_t k1_175875602 = 9633;
constexpr int64_t k1_501321110 = 12299;
constexpr int64_t k1_847759065 = 15137;
constexpr int64_t k1_961570560 = 16069;
constexpr int64_t k2_053119869 = 16819;
constexpr int64_t k2_562915447 = 20995;
constexpr int64_t k3_072711026 = 25172;

// Rounds x / 2^n half up (an arithmetic shift rounds toward minus infinity).
inline int64_t Descale(int64_t x, int n)
{
    // n must be at least 1. Descale(5, 1) gives 3 and Descale(-5, 1) gives -2.
    return (x + (int64_t(1) << (n - 1))) >> n;
}

// One forward pass over eight values; `shift` is the descaling of the odd
// and the rotated even outputs, `dcShift` that of outputs 0 and 4 (negative:
// a left shift).
void Forward8(const int64_t* in, int inStep, int64_t* out, int outStep, int shift, int dcShift)
{
    // Mirrored inputs are paired: the even outputs need only the sums, the odd outputs only the
    // differences.
    const int64_t tmp0 = in[0] + in[7 * inStep], tmp7 = in[0] - in[7 * inStep];
    const int64_t tmp1 = in[inStep] + in[6 * inStep], tmp6 = in[inStep] - in[6 * inStep];
    const int64_t tmp2 = in[2 * inStep] + in[5 * inStep], tmp5 = in[2 * inStep] - in[5 * inStep];
    const int64_t tmp3 = in[3 * inStep] + in[4 * inStep], tmp4 = in[3 * inStep] - in[4 * inStep];
    const int64_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const int64_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    // Multiplies instead of shifting left, since shifting a negative value left was undefined
    // before C++20.
    const auto dc = [dcShift](int64_t v) { return dcShift < 0 ? v * (int64_t(1) << -dcShift) : Descale(v, dcShift); };
    out[0] = dc(tmp10 + tmp11);
    out[4 * outStep] = dc(tmp10 - tmp11);
    // One product shared by outputs 2 and 6, so their rotation takes three multiplications instead
    // of four.
    const int64_t z = (tmp12 + tmp13) * k0_541196100;
    out[2 * outStep] = Descale(z + tmp13 * k0_765366865, shift);
    out[6 * outStep] = Descale(z - tmp12 * k1_847759065, shift);
    // The odd outputs share these five products; each then adds one product of its own and two of
    // the sums.
    const int64_t z1 = -(tmp4 + tmp7) * k0_899976223;
    const int64_t z2 = -(tmp5 + tmp6) * k2_562915447;
    const int64_t z5 = (tmp4 + tmp6 + tmp5 + tmp7) * k1_175875602;
    const int64_t z3 = -(tmp4 + tmp6) * k1_961570560 + z5;
    const int64_t z4 = -(tmp5 + tmp7) * k0_390180644 + z5;
    out[7 * outStep] = Descale(tmp4 * k0_298631336 + z1 + z3, shift);
    out[5 * outStep] = Descale(tmp5 * k2_053119869 + z2 + z4, shift);
    out[3 * outStep] = Descale(tmp6 * k3_072711026 + z2 + z3, shift);
    out[outStep] = Descale(tmp7 * k1_501321110 + z1 + z4, shift);
}

// One inverse pass over eight values.
void Inverse8(const int64_t* in, int inStep, int64_t* out, int outStep, int shift)
{
    int64_t z2 = in[2 * inStep], z3 = in[6 * inStep];
    int64_t z1 = (z2 + z3) * k0_541196100;
    const int64_t even2 = z1 - z3 * k1_847759065;
    const int64_t even3 = z1 + z2 * k0_765366865;
    // Inputs 0 and 4 have no cosine factor, so they are scaled by 2^13 to match the products they
    // are added to.
    const int64_t even0 = (in[0] + in[4 * inStep]) * (int64_t(1) << kConstBits);
    const int64_t even1 = (in[0] - in[4 * inStep]) * (int64_t(1) << kConstBits);
    const int64_t tmp10 = even0 + even3, tmp13 = even0 - even3;
    const int64_t tmp11 = even1 + even2, tmp12 = even1 - even2;
    // Read from the highest odd frequency down; the sums below rely on this assignment.
    int64_t tmp0 = in[7 * inStep], tmp1 = in[5 * inStep], tmp2 = in[3 * inStep], tmp3 = in[inStep];
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    int64_t z4 = tmp1 + tmp3;
    const int64_t z5 = (z3 + z4) * k1_175875602;
    tmp0 *= k0_298631336;
    tmp1 *= k2_053119869;
    tmp2 *= k3_072711026;
    tmp3 *= k1_501321110;
    z1 *= -k0_899976223;
    z2 *= -k2_562915447;
    z3 = z3 * -k1_961570560 + z5;
    z4 = z4 * -k0_390180644 + z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;
    // Outputs k and 7 - k share the even part and differ in the sign of the odd part.
    out[0] = Descale(tmp10 + tmp3, shift);
    out[7 * outStep] = Descale(tmp10 - tmp3, shift);
    out[outStep] = Descale(tmp11 + tmp2, shift);
    out[6 * outStep] = Descale(tmp11 - tmp2, shift);
    out[2 * outStep] = Descale(tmp12 + tmp1, shift);
    out[5 * outStep] = Descale(tmp12 - tmp1, shift);
    out[3 * outStep] = Descale(tmp13 + tmp0, shift);
    out[4 * outStep] = Descale(tmp13 - tmp0, shift);
}

} // namespace

// No 128 is subtracted from the samples, so coefficient 0 is eight times the block's mean, which
// QuantBlock relies on. A block of 200s gives 6400 in the row pass and 1600 after the column pass.
// rowStride counts ints, and the result is in zigzag order.
void CDct(const int* block, short* coefficients, int rowStride)
{
    int64_t rows[64], natural[64];
    for (int y = 0; y < 8; ++y) {
        int64_t in[8];
        for (int x = 0; x < 8; ++x)
            in[x] = block[y * rowStride + x];
        Forward8(in, 1, rows + 8 * y, 1, kConstBits - kPass1Bits, -kPass1Bits);
    }
    // The integer method yields eight times the standard's values; the
    // column pass removes that factor with three more bits.
    for (int x = 0; x < 8; ++x)
        Forward8(rows + x, 8, natural + x, 8, kConstBits + kPass1Bits + 3, kPass1Bits + 3);
    // Position 2 of the zigzag, for instance, reads natural[8], the first column of the second
    // row. Clamping comes before the narrowing to short, which could otherwise wrap.
    for (int j = 0; j < 64; ++j)
        coefficients[j] = short(std::clamp<int64_t>(natural[CJpegOptimize::kNaturalOrder[j]], -32768, 32767));
}

void idct(const short* coefficients, unsigned char* block, int rowStride)
{
    int64_t natural[64], columns[64];
    // The table names each of the 64 places once, so `natural` is completely filled.
    for (int j = 0; j < 64; ++j)
        natural[CJpegOptimize::kNaturalOrder[j]] = coefficients[j];
    for (int x = 0; x < 8; ++x)
        Inverse8(natural + x, 8, columns + x, 8, kConstBits - kPass1Bits);
    // Here the last shift also removes the factor of eight: a lone coefficient 0 of 1600 becomes
    // 6400 after the columns and 200 in each sample. No 128 is added, matching CDct, and overshoot
    // is clamped.
    for (int y = 0; y < 8; ++y) {
        int64_t out[8];
        Inverse8(columns + 8 * y, 1, out, 1, kConstBits + kPass1Bits + 3);
        for (int x = 0; x < 8; ++x)
            block[y * rowStride + x] = (unsigned char)std::clamp<int64_t>(out[x], 0, 255);
    }
}
