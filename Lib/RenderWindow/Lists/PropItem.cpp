/*
 * Keeps a property row's value as text and checks each change before it is stored. Typed text goes
 * through SetValueFromText, which parses it by the row's kind, and a picked choice through
 * SetChoice; both end in SetValueText, which drops the rendered picture. ParseEnumString must fill
 * the choices before SetChoice or GetChoiceText can find one.
 */
#include "PropItem.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <iterator>
#include <string>

#include "CheckRational.h"
#include "QuorinMemory.h"
#include "RationalText.h"

namespace {
constexpr size_t kEnumTextLimit = CPropItem::kEnumTextSize - 1;
} // namespace

CPropItem::~CPropItem() { CPropItem::Free(); }

void CPropItem::Free()
{
    m_choices.clear();
    m_valueBmp.Free();
    CTreeNode::Free();
}

int CPropItem::ParseEnumString(const wchar_t* text)
{
    m_choices.clear();
    std::wstring s = text ? text : L"";
    if (s.size() > kEnumTextLimit)
        s.resize(kEnumTextLimit);
    // "Low^1|High^5" gives the entries "Low^1" and "High^5"; start moves from 0 to 6 and then past
    // the end. Entries before one without a caret are kept, and a value without digits reads as 0.
    for (size_t start = 0; start < s.size();) {
        size_t bar = s.find(L'|', start);
        if (bar == std::wstring::npos)
            bar = s.size();
        const std::wstring entry = s.substr(start, bar - start);
        const size_t caret = entry.find(L'^');
        if (caret == std::wstring::npos)
            break;
        ENUM_ITEM choice;
        CopyCut(choice.text, ENUM_ITEM::kTextSize, entry.substr(0, caret).c_str());
        choice.value = int32_t(std::wcstol(entry.c_str() + caret + 1, nullptr, 10));
        m_choices.push_back(choice);
        start = bar + 1;
    }
    return int(m_choices.size());
}

const wchar_t* CPropItem::GetChoiceText() const
{
    const auto it = std::find_if(m_choices.begin(), m_choices.end(),
                                 [this](const ENUM_ITEM& c) { return c.value == m_nChoice; });
    return it == m_choices.end() ? nullptr : it->text;
}

void CPropItem::SetValueText(const wchar_t* text)
{
    CopyCut(m_szValue, kValueSize, text);
    m_valueBmp.Free();
}

CPropItem::Commit CPropItem::SetValueFromText(const wchar_t* text)
{
    const std::wstring typed = text ? std::wstring(text).substr(0, kValueSize - 1) : std::wstring();
    switch (m_nKind) {
    case kUnsigned:
    case kSigned: {
        errno = 0;
        const long value = std::wcstol(typed.c_str(), nullptr, 10);
        const wchar_t first = typed.empty() ? 0 : typed[0];
        // wcstol returns 0 for "0" and for text without digits alike, so the first character
        // decides: "abc" is refused here, while "0" and an empty text go on to the range check as
        // 0.
        if (!typed.empty() && first != L'+' && first != L'-' && first != L'0' && value == 0)
            return Commit::NotANumber;
        // A number too large for wcstol comes back clamped and is out of
        // range like any other.
        if (errno == ERANGE || value < m_nMin || value > m_nMax)
            return Commit::OutOfRange;
        // The parsed number is stored, not the typed text, so "007" becomes "7".
        SetValueText(wxString::Format("%ld", value).wc_str());
        break;
    }
    case kRational: {
        double value = 0;
        if (!CheckRational(typed.c_str(), &value))
            return Commit::NotANumber;
        SetValueText(RationalText(value).wc_str());
        break;
    }
    case kText:
        SetValueText(typed.c_str());
        break;
    // Choice rows end here too; their value changes through SetChoice, which keeps m_nChoice and
    // the text in step.
    default:
        return Commit::Refused;
    }
    m_bHasValue = 1;
    return Commit::Stored;
}

bool CPropItem::SetChoice(int32_t value)
{
    const auto it = std::find_if(m_choices.begin(), m_choices.end(),
                                 [value](const ENUM_ITEM& c) { return c.value == value; });
    if (it == m_choices.end())
        return false;
    m_nChoice = value;
    SetValueText(it->text);
    m_bHasValue = 1;
    return true;
}
