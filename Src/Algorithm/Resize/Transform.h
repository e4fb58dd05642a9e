#pragma once
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

using Complex = std::complex<double>;

// One square block of doubles, row by row, whose side is a power of two,
// transformed in place by the orthonormal two-dimensional DCT or into and out
// of a spectrum by the two-dimensional discrete Fourier transform. A spectrum
// holds n x n values, entry v * n + u holding horizontal frequency u and
// vertical frequency v. Work buffers are sized to the block, so any side that
// memory allows may be transformed.
class CTransform {
public:
    CTransform() = default;
    ~CTransform() { Free(); }
    CTransform(const CTransform&) = delete;
    CTransform& operator=(const CTransform&) = delete;

    // Replaces the block by an uninitialised one of side 2^log2Size; false
    // for a side outside 1..32768 or when memory runs out.
    bool Create(int log2Size);
    void Free();

    // Forward: DCT of every row, then of every column; inverse: every
    // column, then every row. False without a block.
    bool Dct(bool bForward);
    // The DFT of the real block into a spectrum that the caller has sized to
    // n x n: rows first, then columns. False for another size.
    bool FFT(std::vector<Complex>& spectrum) const;
    // The inverse: columns, then rows; the real parts become the block.
    bool IFFT(const std::vector<Complex>& spectrum);

    double* GetBuffer() const { return m_pData.get(); }
    int GetSize() const { return m_nSize; }

private:
    std::unique_ptr<double[]> m_pData;
    int32_t m_nSize = 0;
    int32_t m_nLog2Size = 0;
};

// One-dimensional orthonormal DCT-II of N = 2^log2N values and its inverse
// (DCT-III), computed through a DFT of length 2N. in and out may be the same
// array. False for log2N outside 0..24.
bool DCT(const double* in, double* out, int log2N);
bool IDCT(const double* in, double* out, int log2N);
// One-dimensional DFT (twiddles e^(-i 6.2831852 k / N)) and its inverse
// (divided by N) of N = 2^log2N values; in and out may be the same array.
bool FFT_1D(const Complex* in, Complex* out, int log2N);
bool IFFT_1D(const Complex* in, Complex* out, int log2N);
