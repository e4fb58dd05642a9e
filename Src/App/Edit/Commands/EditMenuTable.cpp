/*
 * Builds the editor's menus, mostly from constant row tables. PrepareMenu empties the caller's
 * menu, finds the table for the type and lets Fill turn its rows into items, going one level down
 * into sub-menus that the caller supplies. The program and blend menus have no table and are built
 * by their own functions. Enabled and checked states are set by id, so each is applied after its
 * item has been added. Nothing is kept between calls: a menu shows the state at the time it was
 * filled.
 */
#include "EditMenuTable.h"

#include <iterator>

#include <wx/string.h>

#include "BlendModeMenu.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "SMenu.h"

namespace {

// One row of a menu. A row without id and caption is a separator; a row
// with a sub-menu (an index into the caller's array) has no id of its own.
struct MENU_ROW {
    unsigned id;
    wchar_t key;       // typed while the menu is open; 0 none
    const char* caption;
    int icon;          // cell of the menu icon strip; -1 none
    const char* tip;   // null none
    // Fill tests this against the layer count once per call, so the row is not updated while the
    // menu stays open.
    bool oneLayer;     // enabled only without a document or with one layer
    // The index serves twice: it picks the caller's menu and the row list in MENU_TABLE::subs, so
    // both must use the same order.
    int sub;           // -1 none
    wchar_t command;   // shortcut label "Command" + this letter; 0 none
    const char* label; // shortcut label: the text of this key alone; null none
};

constexpr MENU_ROW Row(unsigned id, wchar_t key, const char* caption, int icon = -1, const char* tip = nullptr)
{
    return {id, key, caption, icon, tip, false, -1, 0, nullptr};
}
// These rows take no key letter; the flag makes Fill grey them out when the document's layer count
// is not one.
constexpr MENU_ROW OneLayer(unsigned id, const char* caption, int icon = -1, const char* tip = nullptr)
{
    return {id, 0, caption, icon, tip, true, -1, 0, nullptr};
}
// The id is 0 as for a separator, but the caption is set, and Fill tells the two apart by the
// caption alone.
constexpr MENU_ROW Parent(int sub, wchar_t key, const char* caption)
{
    return {0, key, caption, -1, nullptr, false, sub, 0, nullptr};
}
// The key typed in the open menu and the letter in the shortcut label are separate: "menuSelNone"
// answers to N but is labelled with D.
constexpr MENU_ROW Shortcut(unsigned id, wchar_t key, const char* caption, wchar_t command)
{
    return {id, key, caption, -1, nullptr, false, -1, command, nullptr};
}
constexpr MENU_ROW Labelled(unsigned id, wchar_t key, const char* caption, const char* label)
{
    return {id, key, caption, -1, nullptr, false, -1, 0, label};
}
// The null caption is what marks it; Fill looks at no other field before adding the separator.
constexpr MENU_ROW kSeparator = {0, 0, nullptr, -1, nullptr, false, -1, 0, nullptr};

constexpr MENU_ROW kTransform[] = {
    Row(10002, 'R', "menuRotateRight"),
    Row(10003, 'L', "menuRotateLeft"),
    Row(10005, 'H', "menuFlipH"),
    Row(10006, 'V', "menuFlipV"),
    OneLayer(10004, "menuRotateFree"),
    kSeparator,
    OneLayer(10007, "menuBarrel", 1),
    Row(10001, 'T', "menuCrop", 5),
    OneLayer(10008, "menuFreeCrop", 2, "mtipFreeCrop"),
    Row(10012, 0, "menuShape", 4, "mtipShape"),
    kSeparator,
    Row(10009, 'S', "menuImageSize", 3),
    Row(10010, 'C', "menuExtendCavas"),
    OneLayer(10011, "menuContentResize", -1, "mtipCAR"),
};

constexpr MENU_ROW kExposure[] = {
    Row(11001, 'L', "menuExAutoLevel", 6, "mtipautolevelgamma"),
    Row(11002, 'C', "menuExAutoContrast", 7, "mtipautocontrastgamma"),
    Row(11011, 0, "menuExAutoLevel16", 6, "mtipautolevel"),
    Row(11012, 0, "menuExAutoContrast16", 7, "mtipautocontrast"),
    kSeparator,
    Row(11003, 'M', "menuExSpot", 9),
    Row(11000, 'V', "menuExVisual", 8),
    kSeparator,
    Row(11004, 0, "menuExBricon"),
    Row(11006, 0, "menuExBW", -1, "mtipBW"),
    Row(11008, 0, "menuEnhanceDynamic", -1, "mtipEnhanceDynamic"),
    kSeparator,
    Row(11007, 'F', "menuFilm", 10, "mtipPhotoAdjust"),
    Row(11005, 'P', "menuExCurve", 11, "mtipCurve"),
};

constexpr MENU_ROW kColor[] = {
    Row(12001, 'A', "menuColorAuto"),
    Row(12003, 'C', "menuColorClick", 9, "mtipWB"),
    Row(12002, 'V', "menuColorVisual", 8),
    Row(12005, 0, "menuColorEnhance", -1, "mtipVivid"),
    kSeparator,
    Row(12008, 0, "menuColorAdjust", -1, "mtipAdjustColor"),
    Row(12006, 0, "menuColorMix", -1, "mtipColorMixer"),
    kSeparator,
    Row(11007, 'F', "menuFilm", 10, "mtipPhotoAdjust"),
    Row(12004, 'H', "menuColorCurve", 12, "mtipHSBCurve"),
    Row(12007, 'T', "menuColorTone", 13, "mtipTone"),
};

// The Parent indexes 0, 1 and 2 stand for kSharpening, kBlur and kStyle, in the order kTables
// lists them for this menu. Ids that also appear in other menus, such as 11008 and 10012, are the
// same commands offered twice.
constexpr MENU_ROW kEnhancement[] = {
    Row(13001, 'N', "menuNoiseReduction", 14, "mtipNR"),
    Row(13015, 'R', "menuSmartErase", 20, "mtipSmartErase"),
    Row(13016, 0, "menuDefog", 18, "mtipDefog"),
    Row(11008, 0, "menuEnhanceDynamic", -1, "mtipEnhanceDynamic"),
    Row(13017, 0, "menuAntipurple", -1, "mtipPurple"),
    Row(13018, 0, "menuDescreen", -1, "mtipdescreen"),
    kSeparator,
    Row(13002, 'S', "menuDBSkin", 15, "mtipCleanskin"),
    Row(10012, 0, "menuDBShape"),
    Row(13003, 0, "menuDBClear"),
    Row(13014, 0, "menuDBRedeye"),
    kSeparator,
    Parent(0, 'P', "menuShapen"),
    Parent(1, 'B', "menuBlur"),
    Parent(2, 'Y', "menuStyle"),
    kSeparator,
    Row(13011, 0, "menuStarlight", 16),
    Row(13012, 0, "menuGradient", 17),
    Row(13010, 0, "menuDiffuse", 21),
    kSeparator,
    Row(13013, 0, "menuFilters", 19),
};

constexpr MENU_ROW kSharpening[] = {
    Row(13004, 0, "menuShapen", -1, "mtipSharpen"),
    Row(13006, 0, "menuEdgeShrink", -1, "mtipSharpenEdge"),
    Row(13019, 0, "menuShapenTexture", -1, "mtipSharpenTexture"),
    Row(13005, 'P', "menuAdvSharpen"),
};

constexpr MENU_ROW kBlur[] = {
    Row(13007, 0, "menuBlur", -1, "mtipblur"),
    Row(13008, 'B', "menuAdvBlur", -1, "mtipGaussBlur"),
    Row(13009, 'L', "menuLensBlur", -1, "mtipLensBlur"),
};

constexpr MENU_ROW kStyle[] = {
    Row(13031, 0, "menuaddsomething"),
    Row(13032, 0, "menupaintstyle"),
};

// Rows after the first only with a selection.
constexpr MENU_ROW kSelection[] = {
    Shortcut(16001, 'A', "menuSelAll", 'A'),
    Shortcut(16003, 'N', "menuSelNone", 'D'),
    Shortcut(16002, 'I', "menuSelInverse", 'I'),
    kSeparator,
    Parent(0, 'M', "munuSelModify"),
    Row(16004, 'F', "selfeather"),
    Labelled(16009, 'R', "menudelSel", "Del"),
    Row(16005, 0, "selinpaint"),
    kSeparator,
    Row(22004, 0, "menuCopy"),
    Row(16010, 0, "sel2mask"),
};

constexpr MENU_ROW kModifySelection[] = {
    Row(16006, 'E', "menuSelExpand"),
    Row(16007, 'S', "menuSelShrink"),
    Row(16008, 'D', "menuSelEdge"),
};

constexpr MENU_ROW kFile[] = {
    Row(20001, 'S', "menuSave", 24),
    Row(20002, 'P', "menuPrint", 25),
};

constexpr MENU_ROW kEdit[] = {
    Row(22001, 'U', "menuUndo", 26),
    Row(22002, 'R', "menuRedo", 27),
    Row(22003, 0, "menuApplyonothers", 28),
    kSeparator,
    Row(22004, 0, "menuCopy"),
    Row(22005, 0, "menuPaste"),
};

constexpr MENU_ROW kMasking[] = {
    Row(23001, 0, "maskBlue"),
    Row(23002, 0, "maskInout"),
    kSeparator,
    Row(23012, 0, "menuloadlayer"),
    Row(23013, 0, "menuduplayer"),
};

struct ROWS {
    const MENU_ROW* begin;
    const MENU_ROW* end;
};

// The array's length is deduced, so a row can be added to a table without updating a count.
template <size_t N> constexpr ROWS Rows(const MENU_ROW (&rows)[N]) { return {rows, rows + N}; }

struct MENU_TABLE {
    int type;
    ROWS rows;
    // The rows of the caller's sub-menus, by index.
    ROWS subs[3];
};

// An empty range: begin equals end, so a loop over it ends at once.
constexpr ROWS kNone = {nullptr, nullptr};

// MENU_PROGRAM and MENU_BLEND are absent because PrepareMenu handles them before it searches here.
// A type found in neither place leaves the menu empty.
constexpr MENU_TABLE kTables[] = {
    {MENU_TRANSFORM, Rows(kTransform), {kNone, kNone, kNone}},
    {MENU_EXPOSURE, Rows(kExposure), {kNone, kNone, kNone}},
    {MENU_COLOR, Rows(kColor), {kNone, kNone, kNone}},
    {MENU_ENHANCEMENT, Rows(kEnhancement), {Rows(kSharpening), Rows(kBlur), Rows(kStyle)}},
    {MENU_SELECTION, Rows(kSelection), {Rows(kModifySelection), kNone, kNone}},
    {MENU_FILE, Rows(kFile), {kNone, kNone, kNone}},
    {MENU_EDIT, Rows(kEdit), {kNone, kNone, kNone}},
    {MENU_MASKING, Rows(kMasking), {kNone, kNone, kNone}},
};

// Program menu ids.
constexpr unsigned kHelp = 21004;
constexpr unsigned kDarkSkin = 21010;
constexpr unsigned kBrightSkin = 21011;
constexpr unsigned kSettings = 21006;
constexpr unsigned kPluginFolder = 21007;
constexpr unsigned kAbout = 21003;
// Edit menu ids whose state follows the history or the clipboard.
constexpr unsigned kUndo = 22001;
constexpr unsigned kRedo = 22002;
constexpr unsigned kApplyOnOthers = 22003;
constexpr unsigned kPaste = 22005;
constexpr unsigned kFirstBlend = 23000;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

void AddSeparator(CSMenu* menu) { menu->AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR); }

// The menu takes the key as text, so the single character is made into a zero-terminated string;
// key 0 becomes a null pointer, not an empty string.
void AddItem(CSMenu* menu, unsigned id, wchar_t key, const wchar_t* caption, const CQuorinImage8* icon,
             const wchar_t* shortcut, CSMenu* sub, wxItemKind kind)
{
    const wchar_t letter[2] = {key, 0};
    menu->AddMenuItemI(key ? letter : nullptr, id, caption, icon, shortcut, sub, kind);
}

// Appends rows to a menu that must already be empty. The recursive call passes null for both
// sub-menu arguments, so a Parent row placed inside a sub-menu would be skipped; the present
// sub-menu tables hold none.
void Fill(CSMenu* menu, ROWS rows, const ROWS* subRows, CSMenu** subMenus, const COVDoc* doc)
{
    // Without a document these rows stay enabled, while a document with no layers at all greys
    // them out just as one with several does.
    const bool oneLayer = !doc || doc->m_rgpLayers.size() == 1;
    for (const MENU_ROW* row = rows.begin; row != rows.end; ++row) {
        if (!row->caption) {
            AddSeparator(menu);
            continue;
        }
        CSMenu* sub = nullptr;
        // A parent row for which the caller gave no menu is left out altogether, so no entry
        // appears that opens nothing.
        if (row->sub >= 0) {
            sub = subMenus ? subMenus[row->sub] : nullptr;
            if (!sub)
                continue;
            // PrepareMenu empties only the top menu. Without this, each opening would append the
            // sub-menu's rows to those of the time before.
            sub->Free(false);
            Fill(sub, subRows[row->sub], nullptr, nullptr, doc);
        }
        // The text is held in a local string so that the pointer handed to AddItem stays valid
        // during the call. A Labelled row passes a blank as its end letter, leaving the key's name
        // alone.
        const wxString shortcut = row->command ? CSMenu::GetTempEndString("Command", row->command)
                                  : row->label ? CSMenu::GetTempEndString(row->label, L' ')
                                               : wxString();
        AddItem(menu, row->id, row->key, Text(row->caption), MenuIcon(row->icon),
                shortcut.empty() ? nullptr : shortcut.wc_str(), sub, wxITEM_NORMAL);
        if (row->tip)
            menu->SetItemTip(int(row->id), Text(row->tip));
        if (row->oneLayer && !oneLayer)
            menu->EnableItem(row->id, false);
    }
}

// Looks only for a sample buffer, not at its values, so a selection whose samples are all zero
// still counts as one.
bool HasSelection(const COVDoc& doc) { return doc.m_Channel.GetBuffer() && doc.m_Channel.m_nbyteSize > 0; }

// Steps count from 0, and step 0 has nothing before it to undo. With 3 steps and the current one
// 1, undo (1 > 0) and redo (1 < 2) are both on; at step 2 redo is off. Without a history the
// counts are 0 and 0, and 0 < -1 turns redo off as well.
void FillEdit(CSMenu* menu, const EDIT_MENU_STATE& state)
{
    const COVHistory* history = state.history;
    const int step = history ? history->GetCurStep() : 0;
    const int count = history ? history->GetStepCount() : 0;
    menu->EnableItem(kUndo, step > 0);
    menu->EnableItem(kRedo, step < count - 1);
    menu->EnableItem(kApplyOnOthers, history && history->HasAutomatableStep());
    menu->EnableItem(kPaste, state.canPaste);
}

void FillProgram(CSMenu* menu, const CGlobalData& settings)
{
    // The item has to be in the menu before it can be checked, as CheckItem finds it by id.
    const auto radio = [menu](unsigned id, const wchar_t* caption, bool checked) {
        AddItem(menu, id, 0, caption, nullptr, nullptr, nullptr, wxITEM_RADIO);
        if (checked)
            menu->CheckItem(id, true);
    };
    AddItem(menu, kHelp, 'H', Text("menuHelp"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    AddSeparator(menu);
    const CLocalize& localize = settings.m_Localize;
    // An empty language name means that no language file is chosen, which is the default
    // language's entry.
    radio(CLocalize::kDefaultLanguageId, Text("defaultLang"), localize.GetLanguage().empty());
    // A language's id carries just its position in GetFiles(): the first file gets the first id,
    // the third gets that id plus 2.
    unsigned id = CLocalize::kFirstLanguageId;
    for (const CLocalize::LOCALIZE_FILE& file : localize.GetFiles()) {
        // Files beyond the reserved id range are left out, so that their ids cannot run into those
        // of other commands.
        if (id > CLocalize::kLastLanguageId)
            break;
        radio(id++, file.name.c_str(), localize.GetLanguage().CmpNoCase(wxString(file.name)) == 0);
    }
    AddSeparator(menu);
    // The dark skin is stored as an empty name. A name other than "bright", compared without
    // regard to case, checks neither entry.
    const wxString skin(settings.GetSkinName());
    radio(kDarkSkin, Text("menuDark"), skin.empty());
    menu->SetItemTip(int(kDarkSkin), Text("menuDarkTip"));
    radio(kBrightSkin, Text("menuBright"), skin.CmpNoCase("bright") == 0);
    AddSeparator(menu);
    AddItem(menu, kPluginFolder, 0, Text("pluginfolder"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    AddItem(menu, kSettings, 'S', Text("menuSettings"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    AddItem(menu, kAbout, 'A', Text("menuAbout"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
}

} // namespace

// Rows without an icon pass -1, which the first test turns into null before the cast to an
// unsigned index. While the strip holds no images, every cell gives null.
const CQuorinImage8* MenuIcon(int cell)
{
    return cell >= 0 && size_t(cell) < g_MenuImage.m_images.size() ? g_MenuImage.m_images[size_t(cell)] : nullptr;
}

void PrepareMenu(CSMenu* menu, int type, CSMenu** subMenus, const COVDoc* doc, const EDIT_MENU_STATE& state)
{
    if (!menu)
        return;
    menu->Free(false);
    switch (type) {
    case MENU_PROGRAM:
        // FillProgram needs a settings object, so the program's own stand in when the caller gives
        // none.
        FillProgram(menu, state.settings ? *state.settings : g_Data);
        return;
    case MENU_BLEND:
        FillBlendModeMenu(*menu, kFirstBlend, -1);
        return;
    default:
        break;
    }
    for (const MENU_TABLE& table : kTables) {
        if (table.type != type)
            continue;
        // This is a copy of the range, so it can be shortened for the selection menu while the
        // constant table stays whole. The cut relies on "select all" being the first row of
        // kSelection.
        ROWS rows = table.rows;
        // Without a selection only its first row.
        if (type == MENU_SELECTION && (!doc || !HasSelection(*doc)))
            rows.end = rows.begin + 1;
        Fill(menu, rows, table.subs, subMenus, doc);
        // Runs after Fill because it switches items by id, and they must exist by then.
        if (type == MENU_EDIT)
            FillEdit(menu, state);
        return;
    }
}
