// The editing wizard's board without a window: where its tiles and choices
// lie, which of them a group shows, and what each choice asks of the edit
// page.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "EditCommandTable.h"
#include "WizardBoard.h"

namespace {

using ACTION = CWizardBoard::ACTION;

// On a 600 x 400 panel a cell is 50 x 50; the staggered choices are 66
// (200 / 3) wide and 130 (150 - 20) high.
const std::map<unsigned, wxRect> kRects600x400 = {
    {10, {0, 0, 200, 150}},     {11, {0, 0, 66, 130}},      {12, {66, 10, 66, 130}},   {13, {132, 20, 66, 130}},
    {20, {0, 150, 200, 150}},   {21, {0, 150, 66, 130}},    {22, {66, 160, 66, 130}},  {23, {132, 170, 66, 130}},
    {30, {0, 300, 300, 100}},   {31, {0, 300, 100, 100}},   {32, {100, 300, 100, 100}}, {33, {200, 300, 100, 100}},
    {40, {200, 0, 200, 100}},   {41, {200, 0, 100, 100}},   {42, {300, 0, 100, 100}},
    {50, {200, 100, 200, 200}}, {51, {200, 100, 100, 100}}, {52, {300, 100, 100, 100}},
    {53, {200, 200, 100, 100}}, {54, {300, 200, 100, 100}},
    {60, {400, 0, 200, 200}},   {61, {400, 0, 100, 100}},   {62, {500, 0, 100, 100}},
    {63, {400, 100, 100, 100}}, {64, {500, 100, 100, 100}},
    {70, {300, 300, 100, 100}}, {80, {400, 200, 100, 100}}, {90, {500, 300, 100, 100}},
};

TEST(WizardBoard, TilesAndChoicesLieOnTheirCellsOfA600By400Panel)
{
    const std::vector<CWizardBoard::ITEM> items = CWizardBoard::Layout(wxSize(600, 400));
    ASSERT_EQ(items.size(), kRects600x400.size());
    for (const CWizardBoard::ITEM& item : items) {
        const auto expected = kRects600x400.find(item.id);
        ASSERT_NE(expected, kRects600x400.end()) << item.id;
        EXPECT_EQ(item.rect, expected->second) << item.id;
        EXPECT_EQ(item.choice, item.id % 10 != 0) << item.id;
    }
    // Made in the order the group list follows: each tile, then its choices.
    std::vector<unsigned> order;
    for (const CWizardBoard::ITEM& item : items)
        order.push_back(item.id);
    EXPECT_EQ(order, (std::vector<unsigned>{10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 50, 51, 52, 53,
                                            54, 60, 61, 62, 63, 64, 70, 80, 90}));

    // No two tiles share a cell, and the tiles leave exactly the cells
    // (8, 6) and (10, 4), each 2 x 2, empty.
    int covered[8][12] = {};
    for (const CWizardBoard::TILE& tile : CWizardBoard::Tiles())
        for (int r = tile.row; r < tile.row + tile.height; ++r)
            for (int c = tile.column; c < tile.column + tile.width; ++c)
                ++covered[r][c];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) {
            const bool empty = (c >= 8 && c < 10 && r >= 6) || (c >= 10 && r >= 4 && r < 6);
            EXPECT_EQ(covered[r][c], empty ? 0 : 1) << c << ", " << r;
        }

    // Cells are whole pixels: a panel of 605 x 407 lays out as 600 x 400.
    const std::vector<CWizardBoard::ITEM> rounded = CWizardBoard::Layout(wxSize(605, 407));
    for (size_t i = 0; i < rounded.size(); ++i)
        EXPECT_EQ(rounded[i].rect, items[i].rect) << rounded[i].id;
}

TEST(WizardBoard, AGroupShowsItsChoicesInPlaceOfItsTile)
{
    const std::vector<unsigned> group = CWizardBoard::GroupList();
    EXPECT_EQ(group, (std::vector<unsigned>{10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41, 42, 50, 51, 52,
                                            53, 54, 60, 61, 62, 63, 64}));
    const std::vector<unsigned> shownWithNone = {10, 20, 30, 40, 50, 60};
    const std::vector<unsigned> shownWithLens = {10, 20, 30, 40, 51, 52, 53, 54, 60};
    for (const auto& [open, shown] : {std::pair{0, shownWithNone}, {5, shownWithLens}}) {
        std::vector<unsigned> visible;
        for (unsigned id : group)
            if (CWizardBoard::IsShown(id, open))
                visible.push_back(id);
        EXPECT_EQ(visible, shown) << "group " << open;
    }
    for (unsigned id : {10u, 20u, 30u, 40u, 50u, 60u})
        EXPECT_TRUE(CWizardBoard::OpensGroup(id)) << id;
    for (unsigned id : {11u, 32u, 64u, 70u, 80u, 90u, 0u, 99u})
        EXPECT_FALSE(CWizardBoard::OpensGroup(id)) << id;
}

struct CHOICE_CASE {
    int choice;
    bool selection;
    ACTION action;
    unsigned command;
};

TEST(WizardBoard, EveryChoiceBecomesItsCommand)
{
    const CHOICE_CASE cases[] = {
        {11, false, ACTION::kCommand, 11003}, {12, false, ACTION::kCommand, 11000},
        {13, false, ACTION::kCommand, 11008}, {21, false, ACTION::kCommand, 12003},
        {22, false, ACTION::kCommand, 12002}, {23, false, ACTION::kCommand, 12001},
        {31, false, ACTION::kCommand, 13004}, {32, false, ACTION::kSharpenContrast, 0},
        {33, false, ACTION::kCommand, 13016}, {41, false, ACTION::kCommand, 13001},
        {42, false, ACTION::kCommand, 13018}, {51, false, ACTION::kCommand, 10004},
        {52, false, ACTION::kCommand, 10007}, {53, false, ACTION::kCommand, 10008},
        {54, false, ACTION::kCommand, 13017}, {61, false, ACTION::kCommand, 13002},
        {62, false, ACTION::kCommand, 13003}, {63, false, ACTION::kCommand, 10012},
        {64, false, ACTION::kCommand, 13014}, {70, false, ACTION::kCommand, 12005},
        {90, false, ACTION::kCommand, 13013},
        // The object tile: the smart erase needs a selection, else the
        // repair brush.
        {80, false, ACTION::kCommand, 13003}, {80, true, ACTION::kCommand, 13015},
        // A selection changes no other choice.
        {32, true, ACTION::kSharpenContrast, 0}, {62, true, ACTION::kCommand, 13003},
        // No choice, a tile that only opens a group, an unknown id.
        {-1, false, ACTION::kNone, 0}, {10, false, ACTION::kNone, 0}, {99, true, ACTION::kNone, 0},
    };
    for (const CHOICE_CASE& c : cases) {
        const CWizardBoard::COMMAND command = CWizardBoard::CommandOf(c.choice, c.selection);
        EXPECT_EQ(command.action, c.action) << c.choice << (c.selection ? " with" : " without") << " a selection";
        EXPECT_EQ(command.id, c.command) << c.choice;
        // Every command the wizard posts is one the edit page acts on.
        if (command.action == ACTION::kCommand) {
            EXPECT_NE(CEditCommandTable::Find(command.id), nullptr) << command.id;
        }
    }
    // Each choice button has its own tip and one of the 17 icons.
    for (const CWizardBoard::ITEM& item : CWizardBoard::Layout(wxSize(840, 480)))
        if (item.choice) {
            const CWizardBoard::CHOICE* choice = CWizardBoard::FindChoice(item.id);
            ASSERT_NE(choice, nullptr) << item.id;
            EXPECT_NE(choice->tip, nullptr);
            EXPECT_GE(choice->iconCell, 0);
            EXPECT_LT(choice->iconCell, 17);
        }
}

} // namespace
