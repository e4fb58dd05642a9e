#include "Transform.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

namespace {

// The program's constants for 2 pi and pi; the transforms keep them so that
// stored results (film look, JPEG optimiser) stay as they were.
constexpr double kTwoPi = 6.2831852;
constexpr double kPi = 3.1415926;
constexpr int kMaxLog2 = 24;
constexpr int kMaxBlockLog2 = 15;

bool ValidLog2(int log2N)
{
    return log2N >= 0 && log2N <= kMaxLog2;
}

// The twiddle factors of a transform of 2^log2N values, made once per size
// and kept: a panel transform makes hundreds of transforms of one size.
const Complex* Twiddles(int log2N)
{
    static std::once_flag made[kMaxLog2 + 1];
    static std::vector<Complex> tables[kMaxLog2 + 1];
    std::call_once(made[log2N], [log2N] {
        const size_t N = size_t(1) << log2N;
        std::vector<Complex>& twiddle = tables[log2N];
        twiddle.resize(N / 2);
        for (size_t k = 0; k < N / 2; ++k)
            twiddle[k] = std::polar(1.0, -kTwoPi * double(k) / double(N));
    });
    return tables[log2N].data();
}

// Radix-2 decimation in frequency, in place; the result lies in bit-reversed
// order.
void DifPasses(Complex* a, int log2N)
{
    const size_t N = size_t(1) << log2N;
    const Complex* twiddle = Twiddles(log2N);
    for (size_t len = N; len >= 2; len >>= 1) {
        const size_t half = len / 2;
        const size_t step = N / len;
        for (size_t s = 0; s < N; s += len) {
            for (size_t k = 0; k < half; ++k) {
                const Complex u = a[s + k];
                const Complex v = a[s + k + half];
                a[s + k] = u + v;
                a[s + k + half] = (u - v) * twiddle[k * step];
            }
        }
    }
}

size_t BitReverse(size_t i, int bits)
{
    size_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (i & 1);
        i >>= 1;
    }
    return r;
}

// Strided gather and scatter of one row or column of the block.
template <class T>
void Gather(const T* base, size_t stride, size_t n, T* line)
{
    for (size_t i = 0; i < n; ++i)
        line[i] = base[i * stride];
}

template <class T>
void Scatter(const T* line, size_t stride, size_t n, T* base)
{
    for (size_t i = 0; i < n; ++i)
        base[i * stride] = line[i];
}

} // namespace

bool FFT_1D(const Complex* in, Complex* out, int log2N)
{
    if (!in || !out || !ValidLog2(log2N))
        return false;
    const size_t N = size_t(1) << log2N;
    if (in != out)
        std::copy(in, in + N, out);
    DifPasses(out, log2N);
    // Into natural order: each pair exchanged once.
    for (size_t i = 0; i < N; ++i) {
        const size_t r = BitReverse(i, log2N);
        if (i < r)
            std::swap(out[i], out[r]);
    }
    return true;
}

bool IFFT_1D(const Complex* in, Complex* out, int log2N)
{
    if (!in || !out || !ValidLog2(log2N))
        return false;
    const size_t N = size_t(1) << log2N;
    for (size_t i = 0; i < N; ++i)
        out[i] = std::conj(in[i]);
    FFT_1D(out, out, log2N);
    for (size_t i = 0; i < N; ++i)
        out[i] = std::conj(out[i]) / double(N);
    return true;
}

bool DCT(const double* in, double* out, int log2N)
{
    if (!in || !out || !ValidLog2(log2N) || log2N == kMaxLog2)
        return false;
    const size_t N = size_t(1) << log2N;
    std::vector<Complex> F(2 * N);
    for (size_t i = 0; i < N; ++i)
        F[i] = in[i];
    FFT_1D(F.data(), F.data(), log2N + 1);
    const double scale = std::sqrt(2.0 / double(N));
    out[0] = F[0].real() / std::sqrt(double(N));
    for (size_t k = 1; k < N; ++k) {
        const double theta = double(k) * kPi / double(2 * N);
        out[k] = scale * (std::cos(theta) * F[k].real() + std::sin(theta) * F[k].imag());
    }
    return true;
}

bool IDCT(const double* in, double* out, int log2N)
{
    if (!in || !out || !ValidLog2(log2N) || log2N == kMaxLog2)
        return false;
    const size_t N = size_t(1) << log2N;
    const double first = in[0];
    std::vector<Complex> G(2 * N);
    for (size_t k = 0; k < N; ++k) {
        const double theta = double(k) * kPi / double(2 * N);
        G[k] = in[k] * Complex(std::cos(theta), std::sin(theta));
    }
    IFFT_1D(G.data(), G.data(), log2N + 1);
    const double scale = std::sqrt(2.0 / double(N));
    const double correction = (std::sqrt(1.0 / double(N)) - scale) * first;
    for (size_t j = 0; j < N; ++j)
        out[j] = double(2 * N) * G[j].real() * scale + correction;
    return true;
}

bool CTransform::Create(int log2Size)
{
    if (log2Size < 0 || log2Size > kMaxBlockLog2)
        return false;
    Free();
    const size_t n = size_t(1) << log2Size;
    m_pData.reset(new (std::nothrow) double[n * n]);
    if (!m_pData)
        return false;
    m_nSize = int32_t(n);
    m_nLog2Size = log2Size;
    return true;
}

void CTransform::Free()
{
    m_pData.reset();
    m_nSize = 0;
    m_nLog2Size = 0;
}

bool CTransform::Dct(bool bForward)
{
    if (!m_pData)
        return false;
    const size_t n = size_t(m_nSize);
    double* block = m_pData.get();
    std::vector<double> line(n);
    auto rows = [&] {
        for (size_t r = 0; r < n; ++r) {
            double* row = block + r * n;
            if (bForward)
                DCT(row, row, m_nLog2Size);
            else
                IDCT(row, row, m_nLog2Size);
        }
    };
    auto columns = [&] {
        for (size_t c = 0; c < n; ++c) {
            Gather(block + c, n, n, line.data());
            if (bForward)
                DCT(line.data(), line.data(), m_nLog2Size);
            else
                IDCT(line.data(), line.data(), m_nLog2Size);
            Scatter(line.data(), n, n, block + c);
        }
    };
    if (bForward) {
        rows();
        columns();
    } else {
        columns();
        rows();
    }
    return true;
}

bool CTransform::FFT(std::vector<Complex>& spectrum) const
{
    const size_t n = size_t(m_nSize);
    if (!m_pData || spectrum.size() != n * n)
        return false;
    for (size_t r = 0; r < n; ++r) {
        Complex* row = spectrum.data() + r * n;
        for (size_t c = 0; c < n; ++c)
            row[c] = m_pData[r * n + c];
        FFT_1D(row, row, m_nLog2Size);
    }
    std::vector<Complex> line(n);
    for (size_t c = 0; c < n; ++c) {
        Gather(spectrum.data() + c, n, n, line.data());
        FFT_1D(line.data(), line.data(), m_nLog2Size);
        Scatter(line.data(), n, n, spectrum.data() + c);
    }
    return true;
}

bool CTransform::IFFT(const std::vector<Complex>& spectrum)
{
    const size_t n = size_t(m_nSize);
    if (!m_pData || spectrum.size() != n * n)
        return false;
    std::vector<Complex> work(spectrum);
    std::vector<Complex> line(n);
    for (size_t c = 0; c < n; ++c) {
        Gather(work.data() + c, n, n, line.data());
        IFFT_1D(line.data(), line.data(), m_nLog2Size);
        Scatter(line.data(), n, n, work.data() + c);
    }
    for (size_t r = 0; r < n; ++r) {
        Complex* row = work.data() + r * n;
        IFFT_1D(row, row, m_nLog2Size);
        for (size_t c = 0; c < n; ++c)
            m_pData[r * n + c] = row[c].real();
    }
    return true;
}
