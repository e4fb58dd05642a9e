/*
 * Resolves where skin pictures come from and which colours the interface uses. Init sets the
 * standard folders and default colours, then switches to a named skin only if its config file
 * parses. Later lookups fall back to the standard folder file by file.
 */
#include "QuorinSkin.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include <wx/filefn.h>

#include "PlainName.h"
#include "TextDecoder.h"
#include "WholeFile.h"

namespace {

constexpr uint32_t kDefaultColors[CQuorinSkin::kColorCount] = {
    0xffebebeb, 0xffc0c0c0, 0xff8c8c8c, 0xff404040, 0xffffffff, 0xff000000, 0xff78c8fa,
};

constexpr size_t kMaxConfigChars = 4096;
constexpr size_t kMaxTokenChars = 4;
constexpr int kNumberCount = 9;

// Unpacks the lowest byte first: 0xff78c8fa becomes {0xfa, 0xc8, 0x78, 0xff}.
CPixel8 FromWord(uint32_t argb)
{
    return CPixel8{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}

CPixel8 Grey(long v)
{
    const uint8_t g = uint8_t(v & 0xFF);
    return CPixel8{g, g, g, 255};
}

wxString OwnElseStandard(const wxString& own, const wxString& standard, const wxString& name)
{
    // Equal folders need no disk check; the standard path is returned even if that file does not
    // exist.
    if (own == standard || wxFileExists(own + name))
        return own + name;
    return standard + name;
}

} // namespace

CPixel8 CQuorinSkin::DefaultColor(int index)
{
    return FromWord(kDefaultColors[index]);
}

void CQuorinSkin::Init(const wxString& root, const wchar_t* skinName)
{
    m_strStandardBasic = m_strBasic = root + "basic/";
    m_strStandardSkin = m_strSkin = root + "skin/";
    for (int i = 0; i < kColorCount; ++i)
        m_Colors[i] = DefaultColor(i);
    if (!skinName || !skinName[0])
        return;
    // The name comes from the user's settings: it must stay one folder name.
    const wxString name(skinName);
    // The folders change only after the colours were parsed, so a rejected skin leaves both at
    // their standard values.
    if (IsPlainFileName(name) && ReadConfigFile(root + "basic." + name + "/config.txt")) {
        m_strBasic = root + "basic." + name + "/";
        m_strSkin = root + "skin." + name + "/";
    }
}

wxString CQuorinSkin::BasicFile(const wxString& name) const
{
    return OwnElseStandard(m_strBasic, m_strStandardBasic, name);
}

wxString CQuorinSkin::SkinFile(const wxString& name) const
{
    return OwnElseStandard(m_strSkin, m_strStandardSkin, name);
}

bool CQuorinSkin::ReadConfigFile(const wxString& path)
{
    std::string bytes;
    return ReadWholeFile(path.fn_str(), 1u << 20, bytes) == WholeFileResult::Ok && ParseConfigText(DecodeText(bytes));
}

bool CQuorinSkin::ParseConfigText(std::wstring text)
{
    if (text.size() > kMaxConfigChars)
        text.resize(kMaxConfigChars);

    // Only commas separate: blanks and line breaks belong to the tokens.
    long numbers[kNumberCount];
    size_t pos = 0;
    for (int n = 0; n < kNumberCount; ++n) {
        // A run of commas counts as one separator: "10,,20" yields 10 and 20, with no empty field
        // between.
        while (pos < text.size() && text[pos] == L',')
            ++pos;
        const size_t end = std::min(text.find(L',', pos), text.size());
        if (end - pos > kMaxTokenChars)
            return false;
        // Only the ninth number may run to the end of the text.
        if (end == text.size() && n + 1 < kNumberCount)
            return false;
        const std::wstring token(text, pos, end - pos);
        numbers[n] = std::wcstol(token.c_str(), nullptr, 10);
        pos = end;
    }
    // Colours are stored once all nine numbers are read, so a failed parse changes none. Grey
    // keeps the low byte: 300 becomes 44.
    for (int i = 0; i < 6; ++i)
        m_Colors[i] = Grey(numbers[i]);
    // The last three numbers go in reversed: 10, 20, 30 gives {30, 20, 10, 255}. A sixth number of
    // 0 keeps the accent already set.
    if (numbers[5] != 0)
        m_Colors[6] = CPixel8{uint8_t(numbers[8] & 0xFF), uint8_t(numbers[7] & 0xFF), uint8_t(numbers[6] & 0xFF), 255};
    return true;
}
