/*
 * Allocates and copies the doubles of a CVector, reporting failed element allocation as false
 * instead of throwing.
 */
#include "Vector.h"

#include <algorithm>
#include <new>

bool CVector::Create(uint32_t n, const wchar_t* name)
{
    m_pData.reset();
    m_nSize = 0;
    m_strName.assign(name ? name : L"");
    if (m_strName.size() > kMaxName)
        m_strName.resize(kMaxName);
    if (n == 0)
        return true;
    m_pData.reset(new (std::nothrow) double[n]);
    if (!m_pData)
        return false;
    // Set only once the elements exist, so a failed allocation leaves size 0.
    m_nSize = n;
    return true;
}

bool CVector::CopyFrom(const CVector& other)
{
    if (&other == this)
        return true;
    if (m_nSize == 0 && other.m_nSize != 0) {
        m_pData.reset(new (std::nothrow) double[other.m_nSize]);
        if (!m_pData)
            return false;
        m_nSize = other.m_nSize;
    }
    // Sizes must match because existing elements are not reallocated; the name is not copied.
    if (m_nSize != other.m_nSize)
        return false;
    std::copy(other.m_pData.get(), other.m_pData.get() + m_nSize, m_pData.get());
    return true;
}
