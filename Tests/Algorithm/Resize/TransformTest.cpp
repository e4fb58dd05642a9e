/*
 * Checks the one-dimensional FFT and DCT, their inverses and the block transforms of CTransform
 * against slow sums written from the definitions. Lengths are powers of two and are passed as
 * their base-2 logarithm. Most tests take seeded random data, transform it, compare with the
 * reference and often invert it again. CTransform needs Create before its transforms; Dct then
 * works in place on its buffer, while FFT reads the buffer into a separate spectrum and IFFT
 * writes the buffer back from one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Transform.h"

namespace {

const double kPi = std::acos(-1.0);

// The transforms run with 6.2831852 and 3.1415926 in place of 2 pi and pi;
// against sums taken with the true constants they agree to about this much
// per unit of input magnitude, per stage.
constexpr double kConstantSlack = 2e-7;

std::vector<Complex> RandomComplex(size_t n, unsigned seed)
{
    // A fixed seed repeats the same data on every run. The order in which the two u(rng) arguments
    // below are evaluated is up to the compiler, but the reference is computed from the same
    // vector, so that does not matter.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Complex> v(n);
    for (Complex& c : v)
        c = Complex(u(rng), u(rng));
    return v;
}

std::vector<double> RandomReal(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    // The range of 100 reappears as the factor 100 in the DCT tolerance.
    std::uniform_real_distribution<double> u(-100, 100);
    std::vector<double> v(n);
    for (double& d : v)
        d = u(rng);
    return v;
}

// sign -1 gives the forward transform and +1 the inverse without its 1 / N, which the caller
// applies. Reducing k * n modulo N drops whole turns and keeps the angle small: for N = 8, k = 3,
// n = 5 the product 15 becomes 7, that is 7/8 of a turn.
std::vector<Complex> DirectDft(const std::vector<Complex>& x, double sign)
{
    const size_t N = x.size();
    std::vector<Complex> X(N);
    for (size_t k = 0; k < N; ++k)
        for (size_t n = 0; n < N; ++n)
            X[k] += x[n] * std::polar(1.0, sign * 2 * kPi * double((k * n) % N) / double(N));
    return X;
}

// Orthonormal DCT-II.
std::vector<double> DirectDct(const std::vector<double>& x)
{
    const size_t N = x.size();
    std::vector<double> X(N);
    for (size_t k = 0; k < N; ++k) {
        double s = 0;
        for (size_t n = 0; n < N; ++n)
            s += x[n] * std::cos(kPi * double(k) * (2.0 * double(n) + 1) / (2.0 * double(N)));
        // The smaller factor for k = 0 makes all basis vectors unit length, so the inverse needs
        // no extra scaling. A constant c gives c * N * sqrt(1 / N) = c * sqrt(N) at k = 0.
        X[k] = s * std::sqrt((k == 0 ? 1.0 : 2.0) / double(N));
    }
    return X;
}

double MaxAbs(const std::vector<double>& v)
{
    double m = 0;
    for (double d : v)
        m = std::max(m, std::fabs(d));
    return m;
}

} // namespace

TEST(Transform, FftMatchesTheDirectSumAndInverts)
{
    for (int log2N : {0, 1, 3, 6, 9, 10}) {
        SCOPED_TRACE(log2N);
        const size_t N = size_t(1) << log2N;
        const std::vector<Complex> x = RandomComplex(N, unsigned(log2N) + 1);
        std::vector<Complex> X(N);
        ASSERT_TRUE(FFT_1D(x.data(), X.data(), log2N));
        const std::vector<Complex> ref = DirectDft(x, -1);
        // Grows with the length and the number of stages: about 2.3e-3 for N = 1024. The + 1 keeps
        // it above zero for N = 1, where log2N is 0.
        const double tol = kConstantSlack * double(N) * (log2N + 1);
        for (size_t k = 0; k < N; ++k)
            ASSERT_NEAR(std::abs(X[k] - ref[k]), 0, tol) << "frequency " << k;

        // Works on a copy because X is still needed as input to the inverse reference below. That
        // reference starts from the computed X, not from ref, so errors of the forward pass do not
        // count against the inverse.
        std::vector<Complex> back(X);
        ASSERT_TRUE(IFFT_1D(back.data(), back.data(), log2N)) << "in place";
        const std::vector<Complex> refBack = DirectDft(X, +1);
        for (size_t n = 0; n < N; ++n) {
            ASSERT_NEAR(std::abs(back[n] - refBack[n] / double(N)), 0, tol) << n;
            ASSERT_NEAR(std::abs(back[n] - x[n]), 0, 1e-6) << n;
        }
    }
    EXPECT_FALSE(FFT_1D(nullptr, nullptr, 3));
    // A valid buffer, so that the negative length exponent is the only reason left to refuse.
    Complex one(1, 0);
    EXPECT_FALSE(FFT_1D(&one, &one, -1));
}

TEST(Transform, DctMatchesTheDirectSumAndInverts)
{
    // 1024 is beyond the sizes that fixed work buffers would have allowed.
    for (int log2N : {0, 1, 3, 8, 10}) {
        SCOPED_TRACE(log2N);
        const size_t N = size_t(1) << log2N;
        const std::vector<double> x = RandomReal(N, 7 + unsigned(log2N));
        std::vector<double> X(N), back(N);
        ASSERT_TRUE(DCT(x.data(), X.data(), log2N));
        const std::vector<double> ref = DirectDct(x);
        const double tol = kConstantSlack * 100 * double(N) * (log2N + 2);
        for (size_t k = 0; k < N; ++k)
            ASSERT_NEAR(X[k], ref[k], tol) << k;
        ASSERT_TRUE(IDCT(X.data(), back.data(), log2N));
        for (size_t n = 0; n < N; ++n)
            ASSERT_NEAR(back[n], x[n], tol) << n;
    }
}

TEST(Transform, DctOfAConstantIsItsDcTerm)
{
    for (int log2N : {2, 5, 8}) {
        const size_t N = size_t(1) << log2N;
        std::vector<double> x(N, 3.5), X(N);
        ASSERT_TRUE(DCT(x.data(), X.data(), log2N));
        // Rounding here is the constant's: a few parts in 10^7 of the input.
        EXPECT_NEAR(X[0], 3.5 * std::sqrt(double(N)), 1e-9);
        // With the constant term cleared, MaxAbs sees only the terms that should be zero. For N =
        // 256 the constant term is 3.5 * 16 = 56 and the rest must stay below 1.12e-5.
        X[0] = 0;
        EXPECT_LT(MaxAbs(X), 3.5 * std::sqrt(double(N)) * kConstantSlack) << N;
    }
}

TEST(Transform, BlockDctRoundTrip)
{
    CTransform t;
    ASSERT_FALSE(t.Dct(true)) << "no block yet";
    ASSERT_TRUE(t.Create(8));
    ASSERT_EQ(t.GetSize(), 256);
    const std::vector<double> x = RandomReal(256 * 256, 3);
    std::copy(x.begin(), x.end(), t.GetBuffer());
    ASSERT_TRUE(t.Dct(true));
    // The forward pass is the separable DCT: row 0, column 0 holds the sum
    // over the block divided by the side.
    double sum = 0;
    // Each pass scales its constant term by 1 / sqrt(256) = 1 / 16, so rows and columns together
    // divide the sum by 256.
    for (double d : x)
        sum += d;
    EXPECT_NEAR(t.GetBuffer()[0], sum / 256, 1e-6);
    ASSERT_TRUE(t.Dct(false));
    // Inputs up to 100: the inexact pi leaves errors of a few 10^-6.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(t.GetBuffer()[i], x[i], 1e-4) << i;
}

TEST(Transform, BlockDctGivesTheBitsOfTheLineTransforms)
{
    // The block transform runs on tables built once per size; it must give
    // exactly what DCT() and IDCT() give line by line: rows then columns
    // forward, columns then rows back.
    for (int log2 = 0; log2 <= 8; ++log2) {
        const size_t n = size_t(1) << log2;
        const std::vector<double> x = RandomReal(n * n, unsigned(40 + log2));
        for (bool forward : {true, false}) {
            // The expected result, built from line transforms only. For the inverse, the same
            // random numbers simply serve as coefficients.
            std::vector<double> plain = x;
            auto line = [&](double* v) {
                if (forward)
                    DCT(v, v, log2);
                else
                    IDCT(v, v, log2);
            };
            auto rows = [&] {
                for (size_t r = 0; r < n; ++r)
                    line(plain.data() + r * n);
            };
            auto columns = [&] {
                // The line transforms take contiguous values, but neighbours in a column lie n
                // apart, so each column is gathered, transformed and scattered back.
                std::vector<double> column(n);
                for (size_t c = 0; c < n; ++c) {
                    for (size_t r = 0; r < n; ++r)
                        column[r] = plain[r * n + c];
                    line(column.data());
                    for (size_t r = 0; r < n; ++r)
                        plain[r * n + c] = column[r];
                }
            };
            // Either order gives the same result in exact arithmetic, but rounding differs, so the
            // order has to follow the block transform for the bits to agree.
            if (forward) {
                rows();
                columns();
            } else {
                columns();
                rows();
            }
            CTransform t;
            ASSERT_TRUE(t.Create(log2));
            std::copy(x.begin(), x.end(), t.GetBuffer());
            ASSERT_TRUE(t.Dct(forward));
            // A bytewise comparison is stricter than ==: it also tells 0.0 from -0.0.
            ASSERT_EQ(0, std::memcmp(plain.data(), t.GetBuffer(), n * n * sizeof(double)))
                << "side " << n << (forward ? " forward" : " inverse");
        }
    }
}

TEST(Transform, BlockFftOfAUnitImpulseIsFlat)
{
    CTransform t;
    ASSERT_TRUE(t.Create(4));
    const int n = t.GetSize();
    std::fill(t.GetBuffer(), t.GetBuffer() + n * n, 0.0);
    // At position (0, 0) every frequency has the factor 1, and all other samples are 0, so each
    // sum is exactly 1 and can be compared without a tolerance.
    t.GetBuffer()[0] = 1;
    std::vector<Complex> spectrum(size_t(n * n));
    ASSERT_TRUE(t.FFT(spectrum));
    for (const Complex& c : spectrum) {
        EXPECT_EQ(c.real(), 1.0);
        EXPECT_EQ(c.imag(), 0.0);
    }
    // Overwrites the impulse, so that the check below cannot pass on values left from before IFFT.
    // The inverse includes the division by n * n: 256 ones add up to 256 at the origin and come
    // out as 1.
    std::fill(t.GetBuffer(), t.GetBuffer() + n * n, 9.0);
    ASSERT_TRUE(t.IFFT(spectrum));
    for (int i = 0; i < n * n; ++i)
        EXPECT_NEAR(t.GetBuffer()[i], i == 0 ? 1.0 : 0.0, 1e-12);
    std::vector<Complex> wrong(size_t(n * n - 1));
    EXPECT_FALSE(t.FFT(wrong));
    EXPECT_FALSE(t.IFFT(wrong));
}

TEST(Transform, BlockFftMatchesTheTwoDimensionalSum)
{
    CTransform t;
    ASSERT_TRUE(t.Create(3));
    const int n = 8;
    const std::vector<double> x = RandomReal(size_t(n * n), 11);
    std::copy(x.begin(), x.end(), t.GetBuffer());
    std::vector<Complex> spectrum(size_t(n * n));
    ASSERT_TRUE(t.FFT(spectrum));
    // v is the row and u the column of the spectrum. The modulo by n removes whole turns, as in
    // DirectDft: u = 3, xx = 5, v = 2, y = 6 give 27, which becomes 3, or 3/8 of a turn.
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            Complex ref;
            for (int y = 0; y < n; ++y)
                for (int xx = 0; xx < n; ++xx)
                    ref += x[size_t(y * n + xx)] *
                           std::polar(1.0, -2 * kPi * double((u * xx + v * y) % n) / double(n));
            ASSERT_NEAR(std::abs(spectrum[size_t(v * n + u)] - ref), 0, 5e-3) << u << "," << v;
        }
}
