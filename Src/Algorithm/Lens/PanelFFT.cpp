/*
 * Transforms a square panel by running a radix-2 FFT over its rows and columns. Create must
 * succeed first, as it builds the tables Transform uses. Passes go through the shared m_rgLine, so
 * one object cannot serve two threads at once.
 */
#include "PanelFFT.h"

#include <cmath>
#include <new>

bool CPanelFFT::Create(int log2Side)
{
    if (log2Side < 0 || log2Side > 12)
        return false;
    const int n = 1 << log2Side;
    try {
        m_rgReverse.assign(size_t(n), 0);
        m_rgTwiddle.assign(size_t(n / 2 + 1), Complex());
        m_rgLine.assign(size_t(n), Complex());
    } catch (const std::bad_alloc&) {
        m_nSide = 0;
        return false;
    }
    for (int i = 0; i < n; ++i) {
        int r = 0;
        // Mirrors the index bits: with 3 bits, 1 becomes 4 and 3 becomes 6. The butterflies need
        // this input order to leave their output in natural order.
        for (int b = 0; b < log2Side; ++b)
            r |= ((i >> b) & 1) << (log2Side - 1 - b);
        m_rgReverse[size_t(i)] = r;
    }
    for (int k = 0; k <= n / 2; ++k)
        m_rgTwiddle[size_t(k)] = std::polar(1.0, -2 * M_PI * k / n);
    m_nSide = n;
    return true;
}

void CPanelFFT::Transform(Complex* data, size_t stride, bool inverse)
{
    const int n = m_nSide;
    Complex* line = m_rgLine.data();
    for (int i = 0; i < n; ++i)
        line[m_rgReverse[size_t(i)]] = data[size_t(i) * stride];
    for (int len = 2; len <= n; len <<= 1) {
        const int half = len / 2;
        // One table serves all stages: for side 8 and length 4 the step is 2, so k = 1 takes entry
        // 2, a quarter turn.
        const int step = n / len;
        for (int start = 0; start < n; start += len)
            for (int k = 0; k < half; ++k) {
                const Complex w = inverse ? std::conj(m_rgTwiddle[size_t(k * step)]) : m_rgTwiddle[size_t(k * step)];
                const Complex a = line[start + k];
                const Complex b = line[start + k + half] * w;
                line[start + k] = a + b;
                line[start + k + half] = a - b;
            }
    }
    for (int i = 0; i < n; ++i)
        data[size_t(i) * stride] = line[i];
}

void CPanelFFT::Forward(const double* panel, std::vector<Complex>& spectrum)
{
    const size_t n = size_t(m_nSide);
    spectrum.resize(n * n);
    for (size_t i = 0; i < n * n; ++i)
        spectrum[i] = Complex(panel[i], 0);
    for (size_t r = 0; r < n; ++r)
        Transform(spectrum.data() + r * n, 1, false);
    for (size_t c = 0; c < n; ++c)
        Transform(spectrum.data() + c, n, false);
}

void CPanelFFT::Inverse(std::vector<Complex>& spectrum, double* panel)
{
    const size_t n = size_t(m_nSide);
    for (size_t c = 0; c < n; ++c)
        Transform(spectrum.data() + c, n, true);
    for (size_t r = 0; r < n; ++r)
        Transform(spectrum.data() + r * n, 1, true);
    // Neither direction scales inside Transform, so the whole factor falls here: 1/16384 for side
    // 128. The spectrum is overwritten on the way.
    const double scale = 1.0 / double(n * n);
    for (size_t i = 0; i < n * n; ++i)
        panel[i] = spectrum[i].real() * scale;
}
