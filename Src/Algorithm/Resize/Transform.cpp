#include "Transform.h"

#include <algorithm>
#include <cmath>
#include <memory>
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

// The tables of the DCT of lines of N = 2^log2N values, built once per size
// and shared by every thread: the twiddles and the bit reversal of the DFT of
// 2N values through which the DCT runs, and the cosines and sines of the
// DCT's phase. They hold exactly the values that DCT() and IDCT() compute on
// every call, and the passes below do the same arithmetic in the same order,
// so a line comes out with the same bits, without a trigonometric call or an
// allocation per line.
class CDctPlan {
public:
    explicit CDctPlan(int log2N)
        : m_nLog2(log2N + 1), m_nSize(size_t(1) << log2N), m_twiddle(m_nSize), m_reverse(2 * m_nSize),
          m_cos(m_nSize), m_sin(m_nSize)
    {
        const size_t M = 2 * m_nSize;
        for (size_t k = 0; k < M / 2; ++k)
            m_twiddle[k] = std::polar(1.0, -kTwoPi * double(k) / double(M));
        for (size_t i = 0; i < M; ++i)
            m_reverse[i] = BitReverse(i, m_nLog2);
        for (size_t k = 0; k < m_nSize; ++k) {
            const double theta = double(k) * kPi / double(2 * m_nSize);
            m_cos[k] = std::cos(theta);
            m_sin[k] = std::sin(theta);
        }
    }

    // The plan of a size, made on first use.
    static const CDctPlan* For(int log2N)
    {
        static std::once_flag once[kMaxBlockLog2 + 1];
        static std::unique_ptr<CDctPlan> plans[kMaxBlockLog2 + 1];
        std::call_once(once[log2N], [log2N] { plans[log2N].reset(new (std::nothrow) CDctPlan(log2N)); });
        return plans[log2N].get();
    }

    // A work line of 2N values for Forward and Inverse.
    size_t WorkSize() const { return 2 * m_nSize; }

    // As DCT(line, line, log2N).
    void Forward(double* line, Complex* a) const
    {
        const size_t N = m_nSize;
        for (size_t i = 0; i < N; ++i)
            a[i] = line[i];
        for (size_t i = N; i < 2 * N; ++i)
            a[i] = Complex();
        Passes(a);
        const double scale = std::sqrt(2.0 / double(N));
        line[0] = a[m_reverse[0]].real() / std::sqrt(double(N));
        for (size_t k = 1; k < N; ++k) {
            const Complex& f = a[m_reverse[k]];
            line[k] = scale * (m_cos[k] * f.real() + m_sin[k] * f.imag());
        }
    }

    // As IDCT(line, line, log2N).
    void Inverse(double* line, Complex* a) const
    {
        const size_t N = m_nSize;
        const size_t M = 2 * N;
        const double first = line[0];
        for (size_t k = 0; k < N; ++k)
            a[k] = std::conj(line[k] * Complex(m_cos[k], m_sin[k]));
        for (size_t k = N; k < M; ++k)
            a[k] = std::conj(Complex());
        Passes(a);
        const double scale = std::sqrt(2.0 / double(N));
        const double correction = (std::sqrt(1.0 / double(N)) - scale) * first;
        for (size_t j = 0; j < N; ++j) {
            const Complex g = std::conj(a[m_reverse[j]]) / double(M);
            line[j] = double(M) * g.real() * scale + correction;
        }
    }

private:
    // DifPasses on 2N values with the table's twiddles; the products are
    // written out as the compiler forms them for finite values.
    void Passes(Complex* a) const
    {
        const size_t M = 2 * m_nSize;
        for (size_t len = M; len >= 2; len >>= 1) {
            const size_t half = len / 2;
            const size_t step = M / len;
            for (size_t s = 0; s < M; s += len) {
                for (size_t k = 0; k < half; ++k) {
                    const Complex u = a[s + k];
                    const Complex v = a[s + k + half];
                    const Complex& t = m_twiddle[k * step];
                    a[s + k] = u + v;
                    const double dr = u.real() - v.real();
                    const double di = u.imag() - v.imag();
                    const double ac = dr * t.real(), bd = di * t.imag();
                    const double ad = dr * t.imag(), bc = di * t.real();
                    a[s + k + half] = Complex(ac - bd, ad + bc);
                }
            }
        }
    }

    int m_nLog2;
    size_t m_nSize;
    std::vector<Complex> m_twiddle;
    std::vector<size_t> m_reverse;
    std::vector<double> m_cos;
    std::vector<double> m_sin;
};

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
    const CDctPlan* plan = CDctPlan::For(m_nLog2Size);
    if (!plan)
        return false;
    const size_t n = size_t(m_nSize);
    double* block = m_pData.get();
    std::vector<double> line(n);
    std::vector<Complex> work(plan->WorkSize());
    auto transform = [&](double* values) {
        if (bForward)
            plan->Forward(values, work.data());
        else
            plan->Inverse(values, work.data());
    };
    auto rows = [&] {
        for (size_t r = 0; r < n; ++r)
            transform(block + r * n);
    };
    auto columns = [&] {
        for (size_t c = 0; c < n; ++c) {
            Gather(block + c, n, n, line.data());
            transform(line.data());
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
