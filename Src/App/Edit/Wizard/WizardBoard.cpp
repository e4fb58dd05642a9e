/*
 * Keeps the wizard's tiles, choices and commands in constant tables and answers from them where
 * each item lies, whether it is shown and what picking it runs. A tile names its choices by a
 * first id and a count, and FindRow links those ids to their rows. The numbering carries meaning:
 * tile ids are multiples of ten and a tile's choices follow directly, which IsShown relies on.
 * Layout lists tiles and choices together, and IsShown tells which of them are visible for the
 * open group.
 */
#include "WizardBoard.h"

namespace {

using A = CWizardBoard::ACTION;

using AT = CWizardBoard::PICTURE_AT;

// A new tile needs an id that is a multiple of ten, with its choices numbered from the next id on
// and a row for each in kChoices; Layout leaves out a choice without a row.
const std::vector<CWizardBoard::TILE> kTiles = {
    {10, 0, 0, 4, 3, "EXPOSURE.jpg", AT::kTop, "wzExposure", {"wzUnderExposure", "wzNarrowDynamic"}, 16, 11, 3,
     nullptr},
    {20, 0, 3, 4, 3, "COLOR.jpg", AT::kTop, "wzColor", {"wzTemp", "wzColorBias"}, 16, 21, 3, nullptr},
    {30, 0, 6, 6, 2, "CONTRASTY.jpg", AT::kLeft, "wzSharpen", {"wzSpBlur", "wzSpFoggy"}, 20, 31, 3, nullptr},
    {40, 4, 0, 4, 2, "noise.jpg", AT::kRight, "wzNoise", {"wzDescreen", "wzHighISO"}, 20, 41, 2, nullptr},
    {50, 4, 2, 4, 4, "LENSERROR.jpg", AT::kTop, "wzDistort", {"wzBarrel", "wzPerspective", "wzPurple", "wzChromatic"},
     20, 51, 4, nullptr},
    {60, 8, 0, 4, 4, "PORTRAIT.jpg", AT::kTop, "wzPortrait", {"wzSkinClean", "wzRemoveSpot", "wzRedeye", "wzShape"},
     20, 61, 4, nullptr},
    {70, 6, 6, 2, 2, "VIVIDCOLOR.jpg", AT::kSmall, "wzVividColor", {}, 0, 0, 0, nullptr},
    {80, 8, 4, 2, 2, "inpaint.jpg", AT::kSmall, "wzObject", {}, 0, 0, 0, "smarerasewizardtip"},
    {90, 10, 6, 2, 2, "instantfilter.png", AT::kSmall, "wzInstantFilter", {}, 0, 0, 0, nullptr},
};

// Where a choice lies. The three choices of the exposure and colour tiles
// share the tile's width and step down 10 pixels each (x = index x 4 cells
// / 3, y = the tile's top + 10 x index); the others are 2 x 2 cells at a
// cell position.
struct PLACE {
    bool staggered;
    int column; // the index when staggered
    int row;
};

// The command counts only for kCommand; choice 32 has an action of its own and carries 0.
struct CHOICE_ROW {
    CWizardBoard::CHOICE choice;
    PLACE place;
    A action;
    unsigned command;
};

const CHOICE_ROW kChoices[] = {
    {{11, "wzExClick", 0}, {true, 0, 0}, A::kCommand, 11003},
    {{12, "wzExVisual", 1}, {true, 1, 0}, A::kCommand, 11000},
    {{13, "wxExDynamic", 2}, {true, 2, 0}, A::kCommand, 11008},
    {{21, "WhiteBalance", 0}, {true, 0, 3}, A::kCommand, 12003},
    {{22, "VisualChanges", 1}, {true, 1, 3}, A::kCommand, 12002},
    {{23, "menuColorAuto", 3}, {true, 2, 3}, A::kCommand, 12001},
    {{31, "dlgspSharpenPixel", 10}, {false, 0, 6}, A::kCommand, 13004},
    {{32, "dlgspSharenContrast", 11}, {false, 2, 6}, A::kSharpenContrast, 0},
    {{33, "hisDefog", 12}, {false, 4, 6}, A::kCommand, 13016},
    {{41, "hisNR", 8}, {false, 4, 0}, A::kCommand, 13001},
    {{42, "hisDescreen", 9}, {false, 6, 0}, A::kCommand, 13018},
    {{51, "Free Rotate", 4}, {false, 4, 2}, A::kCommand, 10004},
    {{52, "Correct Barrel Distort", 5}, {false, 6, 2}, A::kCommand, 10007},
    {{53, "menuFreeCrop", 6}, {false, 4, 4}, A::kCommand, 10008},
    {{54, "hisPurpleFringe", 7}, {false, 6, 4}, A::kCommand, 13017},
    {{61, "dlgSkin", 16}, {false, 8, 0}, A::kCommand, 13002},
    {{62, "wzEraseSpot", 15}, {false, 10, 0}, A::kCommand, 13003},
    {{63, "wzChangeShape", 14}, {false, 8, 2}, A::kCommand, 10012},
    {{64, "wzRemoveRedeye", 13}, {false, 10, 2}, A::kCommand, 13014},
};

// The tiles that are choices themselves: the vivid colour, the object
// removal (smart erase of the selection, else the repair brush) and the
// instant filters.
struct TILE_COMMAND {
    unsigned id;
    unsigned command;
    unsigned withSelection;
};
// Tile 80 gives 13003 without a selection and 13015 with one. The other two repeat their number,
// so a selection makes no difference to them.
constexpr TILE_COMMAND kTileCommands[] = {
    {70, 12005, 12005},
    {80, 13003, 13015},
    {90, 13013, 13013},
};

// The staggered choices stand 10 pixels apart and leave 20 of the tile's
// height.
constexpr int kStaggerStep = 10;
// Equals two steps, so that the third choice ends level with the tile: with cells 60 high the tile
// is 180 and each choice 160, and the third starts 20 down.
constexpr int kStaggerShorter = 20;

// Null for an id without a row, tile ids included. The pointer leads into the constant table, so
// it stays valid and callers may keep it.
const CHOICE_ROW* FindRow(unsigned id)
{
    for (const CHOICE_ROW& row : kChoices)
        if (row.choice.id == id)
            return &row;
    return nullptr;
}

wxRect ChoiceRect(const PLACE& place, int cw, int ch)
{
    if (place.staggered) {
        // Multiplied before dividing to lose less: cells 70 wide give 93, so three choices cover
        // 279 of the tile's 280 pixels.
        const int third = 4 * cw / 3;
        return wxRect(place.column * third, place.row * ch + kStaggerStep * place.column, third,
                      3 * ch - kStaggerShorter);
    }
    return wxRect(place.column * cw, place.row * ch, 2 * cw, 2 * ch);
}

} // namespace

const std::vector<CWizardBoard::TILE>& CWizardBoard::Tiles() { return kTiles; }

const CWizardBoard::CHOICE* CWizardBoard::FindChoice(unsigned id)
{
    const CHOICE_ROW* row = FindRow(id);
    return row ? &row->choice : nullptr;
}

std::vector<CWizardBoard::ITEM> CWizardBoard::Layout(wxSize panel)
{
    // Whole pixels per cell; a remainder stays unused at the right and bottom of the panel.
    const int cw = panel.x / kColumns, ch = panel.y / kRows;
    std::vector<ITEM> items;
    for (const TILE& tile : kTiles) {
        // A tile comes before its choices, whose rectangles lie over its own. The flag tells the
        // two kinds apart.
        items.push_back({tile.id, wxRect(tile.column * cw, tile.row * ch, tile.width * cw, tile.height * ch), false});
        for (int i = 0; i < tile.choiceCount; ++i) {
            const CHOICE_ROW* row = FindRow(tile.firstChoice + unsigned(i));
            if (row)
                items.push_back({row->choice.id, ChoiceRect(row->place, cw, ch), true});
        }
    }
    return items;
}

std::vector<unsigned> CWizardBoard::GroupList()
{
    std::vector<unsigned> ids;
    for (const TILE& tile : kTiles) {
        // Tiles without choices are commands themselves and form no group.
        if (tile.choiceCount == 0)
            continue;
        ids.push_back(tile.id);
        for (int i = 0; i < tile.choiceCount; ++i)
            ids.push_back(tile.firstChoice + unsigned(i));
    }
    return ids;
}

bool CWizardBoard::IsShown(unsigned id, int group)
{
    const bool tile = id % 10 == 0;
    const bool inGroup = group > 0 && id / 10 == unsigned(group);
    // A group is numbered by its tile's id divided by ten. With group 1 open, tile 10 gives way to
    // 11, 12 and 13, while tile 20 stays and 21 stays hidden. With group 0 or below, just the
    // tiles show.
    return tile != inGroup;
}

bool CWizardBoard::OpensGroup(unsigned id)
{
    for (const TILE& tile : kTiles)
        if (tile.id == id)
            return tile.choiceCount > 0;
    return false;
}

CWizardBoard::COMMAND CWizardBoard::CommandOf(int choice, bool hasSelection)
{
    // Must come before the cast, which would turn a negative choice into a large id.
    if (choice < 0)
        return {ACTION::kNone, 0};
    const unsigned id = unsigned(choice);
    for (const TILE_COMMAND& tile : kTileCommands)
        if (tile.id == id)
            return {ACTION::kCommand, hasSelection ? tile.withSelection : tile.command};
    // Tiles that open a group are in neither table, so they end as kNone, as unknown ids do.
    const CHOICE_ROW* row = FindRow(id);
    return row ? COMMAND{row->action, row->command} : COMMAND{ACTION::kNone, 0};
}
