/*
 * Builds the menu anew from the current language and skin, so the check marks fit the settings at
 * the time of the call. Labels come from the string table, and language files take consecutive ids
 * in list order. Nothing is carried out here: the main window and the pages recognise a chosen
 * entry by its id alone.
 */
#include "ProgramMenu.h"

#include <wx/string.h>

#include "GlobalData.h"
#include "QuorinApplication.h"
#include "SMenu.h"

namespace {
// These numbers repeat the kCmd values of COrvaneDlg and have to change together with them.
constexpr unsigned kHelp = 21004;
constexpr unsigned kPlugins = 21007;
constexpr unsigned kSettings = 21006;
constexpr unsigned kAbout = 21003;
constexpr unsigned kDefaultSkin = 21010;
constexpr unsigned kBrightSkin = 21011;
constexpr unsigned kDefaultLanguage = 21500;
constexpr unsigned kFirstLanguage = 21501;
constexpr unsigned kLastLanguage = 21599;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

void Separator(CSMenu* menu) { menu->AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR); }

void Item(CSMenu* menu, unsigned id, const wchar_t* text, const wchar_t* shortcut, wxItemKind kind, bool checked)
{
    menu->AddMenuItemI(nullptr, id, text, nullptr, shortcut, nullptr, kind);
    // CheckItem finds the item by its id, so the item must be in the menu first.
    if (checked)
        menu->CheckItem(id, true);
}
} // namespace

void PrepareProgramMenu(CSMenu* menu)
{
    menu->Free(false);
    // Named strings keep the shortcut texts alive, since Item takes raw pointers into them.
    const wxString help = CSMenu::GetTempEndString("Command", L'H');
    const wxString settings = CSMenu::GetTempEndString("Command", L'S');
    const wxString about = CSMenu::GetTempEndString("Command", L'A');
    Item(menu, kHelp, Text("menuHelp"), help.wc_str(), wxITEM_NORMAL, false);
    Separator(menu);
    const CLocalize& localize = g_Data.m_Localize;
    Item(menu, kDefaultLanguage, Text("menuDefaultLanguage"), nullptr, wxITEM_RADIO, localize.GetLanguage().empty());
    unsigned id = kFirstLanguage;
    for (const CLocalize::LOCALIZE_FILE& file : localize.GetFiles()) {
        // The range 21501 to 21599 holds 99 files: the third gets 21503, and those after the 99th
        // are left out.
        if (id > kLastLanguage)
            break;
        Item(menu, id, file.name.c_str(), nullptr, wxITEM_RADIO,
             localize.GetLanguage().CmpNoCase(wxString(file.name)) == 0);
        ++id;
    }
    Separator(menu);
    // Any skin name other than "bright" checks the dark entry.
    const bool bright = wxString(g_Data.GetSkinName()) == "bright";
    Item(menu, kDefaultSkin, Text("menuDarkSkin"), nullptr, wxITEM_RADIO, !bright);
    Item(menu, kBrightSkin, Text("menuBrightSkin"), nullptr, wxITEM_RADIO, bright);
    Separator(menu);
    Item(menu, kPlugins, Text("menuPlugins"), nullptr, wxITEM_NORMAL, false);
    Item(menu, kSettings, Text("menuSettings"), settings.wc_str(), wxITEM_NORMAL, false);
    Item(menu, kAbout, Text("menuAbout"), about.wc_str(), wxITEM_NORMAL, false);
}
