#pragma once
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

// A named vector of doubles: the residual, direction, product, solution and
// right-hand side of the conjugate-gradient solver.
class CVector {
public:
    static constexpr size_t kMaxName = 32;

    CVector() = default;
    CVector(const CVector&) = delete;
    CVector& operator=(const CVector&) = delete;

    // Releases the old elements and allocates n new ones, not cleared (none
    // for n = 0); keeps at most kMaxName characters of the name. False when
    // memory runs out (the vector is then empty).
    bool Create(uint32_t n, const wchar_t* name);
    // Copies the elements of a vector of the same size; an empty vector
    // takes the source's size first. False between different sizes or when
    // memory runs out.
    bool CopyFrom(const CVector& other);

    double& operator[](uint32_t i)
    {
        assert(i < m_nSize);
        return m_pData[i];
    }
    double operator[](uint32_t i) const
    {
        assert(i < m_nSize);
        return m_pData[i];
    }
    double* Data() { return m_pData.get(); }
    const double* Data() const { return m_pData.get(); }
    const std::wstring& Name() const { return m_strName; }

    uint32_t m_nSize = 0;

private:
    std::unique_ptr<double[]> m_pData;
    std::wstring m_strName;
};
