#pragma once
#include <cwchar>
#include <string>

#include "SearchCondition.h"

// An attribute condition of the given kind, operands and words.
inline COMP_ITEM Item(int kind, int a = 0, int b = 0, const wchar_t* text = L"")
{
    COMP_ITEM it;
    it.kind = kind;
    it.a = a;
    it.b = b;
    std::wcsncpy(it.text, text, COMP_ITEM::kTextChars);
    return it;
}

// An item's words as a string.
inline std::wstring TextOf(const COMP_ITEM& it)
{
    wchar_t t[COMP_ITEM::kTextChars + 1];
    it.GetText(t);
    return t;
}

