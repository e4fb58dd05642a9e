#pragma once
#include <string>

#include <wx/string.h>

#include "Pixel.h"

// The skin: where the toolkit's own images and the named images are loaded
// from, and the seven interface colours:
//   0 main text, 1 secondary text, 2 dim text and lines, 3 dark lines,
//   4 bright text, 5 background of views and lists, 6 accent.
class CQuorinSkin {
public:
    static constexpr int kColorCount = 7;

    // Standard folders and colours; a named skin replaces them only when its
    // name is a plain folder name and its "config.txt" is valid. `root` ends
    // with "/".
    void Init(const wxString& root, const wchar_t* skinName);

    // Reads nine comma-separated numbers into the colours; false (colours
    // unchanged) for a missing or malformed file.
    bool ReadConfigFile(const wxString& path);
    // The same for the decoded text of such a file.
    bool ParseConfigText(std::wstring text);

    const wxString& GetBasicFolder() const { return m_strBasic; }
    const wxString& GetSkinFolder() const { return m_strSkin; }
    // The file of that name in the basic or the skin folder. A named skin
    // carries only the files that make its look: whatever it lacks (the
    // string table, sample photos, pictures alike in every skin) comes from
    // the standard folder of the same kind.
    wxString BasicFile(const wxString& name) const;
    wxString SkinFile(const wxString& name) const;
    CPixel8 GetColor(int index) const { return m_Colors[index]; }

    static CPixel8 DefaultColor(int index);

private:
    wxString m_strSkin;
    wxString m_strBasic;
    wxString m_strStandardSkin;
    wxString m_strStandardBasic;
    CPixel8 m_Colors[kColorCount] = {};
};
