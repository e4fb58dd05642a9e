#pragma once
#include <complex>
#include <memory>
#include <vector>

// The two-dimensional discrete Fourier transform of square panels of doubles
// whose side is a power of two, and its inverse, normalised so that the
// inverse of the forward transform gives the panel back. A spectrum holds
// side x side values, entry v * side + u for horizontal frequency u and
// vertical frequency v. One object per thread: it keeps its work buffers.
class CPanelFFT {
public:
    using Complex = std::complex<double>;

    // Prepares for panels of side 2^log2Side (1 .. 4096); false otherwise or
    // when memory runs out.
    bool Create(int log2Side);
    int GetSide() const { return m_nSide; }

    // panel: side x side values row by row; spectrum: sized by the call.
    void Forward(const double* panel, std::vector<Complex>& spectrum);
    // The real parts of the inverse become the panel.
    void Inverse(std::vector<Complex>& spectrum, double* panel);

private:
    // In place on n values `stride` apart.
    void Transform(Complex* data, size_t stride, bool inverse);

    int m_nSide = 0;
    std::vector<int> m_rgReverse;
    std::vector<Complex> m_rgTwiddle;
    std::vector<Complex> m_rgLine;
};
