#pragma once
#include <string>
#include <vector>

#include <wx/string.h>

class CGlobalData;

// The languages on top of the base string table: the language files
// "basic/Localize/<name>.txt" below the resource root (the base table's
// format, only the keys they translate). At start-up TryTranslate overwrites
// the base texts with those of the chosen language; a new choice is stored
// and takes effect at the next start.
class CLocalize {
public:
    static constexpr size_t kPathChars = 511;
    static constexpr size_t kNameChars = 255;
    // Language menu ids: the base texts, then one per file.
    static constexpr unsigned kDefaultLanguageId = 21500;
    static constexpr unsigned kFirstLanguageId = 21501;
    static constexpr unsigned kLastLanguageId = 21599;

    struct LOCALIZE_FILE {
        std::wstring path;
        std::wstring name;
    };

    // The program-wide message box (text, icon, button set, check box).
    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    // The settings object whose profile holds the choice.
    explicit CLocalize(CGlobalData* owner) : m_pOwner(owner) {}

    // Start-up: the chosen language ("Program"/"Language", per-user profile,
    // else the shared one; only a plain name counts) replaces the base texts.
    // False only when its file exists and cannot be read as a string table.
    bool TryTranslate();
    // Lists the language files (plain files, links skipped) once.
    void EnumAllFiles();
    // Overwrites the texts of the global table's keys that the file
    // translates; false when the file cannot be read as a string table.
    static bool ReplaceWithFile(const wchar_t* path);
    // Stores a new choice (empty: the base texts) and tells the user:
    // "restartTosee" when the profile holds it, else "unexpect".
    void ChangeLanguage(const wchar_t* name);
    // A language menu command: 21500 the base texts, 21501 + i file i; ids
    // beyond the list do nothing. False for ids outside 21500..21599.
    bool OnLanguageCommand(unsigned id);

    const wxString& GetLanguage() const { return m_strLanguage; }
    const std::vector<LOCALIZE_FILE>& GetFiles() const { return m_files; }
    // Tests answer the message box themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

private:
    void Tell(const wchar_t* key);

    CGlobalData* m_pOwner;
    wxString m_strLanguage;
    std::vector<LOCALIZE_FILE> m_files;
    bool m_bEnumerated = false;
    MessageBox m_pMessageBox = nullptr;
};
