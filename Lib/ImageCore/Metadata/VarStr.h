#pragma once
#include <cstddef>
#include <memory>
#include <string>

// An owned wide text that may be absent (null), as the metadata summary
// keeps its texts.
class VAR_STR {
public:
    VAR_STR() = default;
    VAR_STR(const VAR_STR& other) { Set(other.Get()); }
    VAR_STR& operator=(const VAR_STR& other)
    {
        if (this != &other)
            Set(other.Get());
        return *this;
    }

    // Null when absent.
    const wchar_t* Get() const { return m_text.get(); }
    bool IsEmpty() const { return !m_text || !m_text[0]; }
    size_t Length() const;
    // A copy of text; null makes the text absent.
    void Set(const wchar_t* text);
    void Set(const std::wstring& text) { Set(text.c_str()); }
    void Free() { m_text.reset(); }

private:
    std::unique_ptr<wchar_t[]> m_text;
};
