/*
 * Measures and replaces the owned text; the copy is finished before the old buffer goes, so Set
 * accepts its own text.
 */
#include "VarStr.h"

#include <cwchar>

size_t VAR_STR::Length() const
{
    return m_text ? std::wcslen(m_text.get()) : 0;
}

void VAR_STR::Set(const wchar_t* text)
{
    if (!text) {
        m_text.reset();
        return;
    }
    const size_t n = std::wcslen(text) + 1;
    std::unique_ptr<wchar_t[]> copy(new wchar_t[n]);
    std::wmemcpy(copy.get(), text, n);
    m_text = std::move(copy);
}
