#include "EditCommandTable.h"

#include <iterator>

namespace {

using A = EDIT_ACTION;

// Sorted by id, ranges not overlapping.
constexpr EDIT_COMMAND kCommands[] = {
    {10001, 10001, A::kSelectTool, 5},   // crop
    {10002, 10003, A::kDirectOp, 0},     // quarter turns
    {10004, 10004, A::kDialog, 0},       // free rotation
    {10005, 10006, A::kDirectOp, 0},     // flips
    {10007, 10007, A::kDialog, 0},       // barrel distortion
    {10008, 10008, A::kSelectTool, 6},   // free crop
    {10009, 10011, A::kDialog, 0},       // image size, canvas size, content-aware resize
    {10012, 10012, A::kSelectTool, 7},   // shape change
    {11000, 11000, A::kDialog, 0},       // visual variations, mode 0
    {11001, 11002, A::kDirectOp, 0},     // auto level, auto contrast
    {11003, 11008, A::kDialog, 0},       // spot metering .. dynamic range
    {11011, 11012, A::kDirectOp, 0},     // 16-bit auto level and contrast
    {12001, 12001, A::kDirectOp, 0},     // automatic white balance
    {12002, 12008, A::kDialog, 0},       // visual variations mode 1 .. colour adjust
    {13001, 13002, A::kDialog, 0},       // noise reduction, skin
    {13003, 13003, A::kSelectTool, 8},   // repair
    {13004, 13004, A::kDirectOp, 0},     // sharpen
    {13005, 13005, A::kDialog, 0},       // sharpen dialog
    {13006, 13007, A::kDirectOp, 0},     // edge shrink, blur
    {13008, 13013, A::kDialog, 0},       // blur .. instant filters
    {13014, 13014, A::kSelectTool, 9},   // red eye
    {13015, 13015, A::kDirectOp, 0},     // smart erase
    {13016, 13018, A::kDialog, 0},       // defog, purple fringe, descreen
    {13019, 13019, A::kDirectOp, 0},     // texture sharpen
    {13020, 13021, A::kDialog, 0},       // anti-shake, deblurring
    {13031, 13032, A::kDialog, 0},       // add noise, sketch
    {16001, 16998, A::kToView, 0},       // selection commands
    {18001, 18001, A::kViewPanel, 13},   // wizard
    {18002, 18002, A::kViewPanel, 12},   // photo information
    {20001, 20001, A::kViewPanel, 11},   // save
    {20002, 20002, A::kViewPanel, 22},   // print
    {21001, 21001, A::kProgram, 0},      // close this page
    {21003, 21004, A::kProgram, 0},      // about, help
    {21006, 21006, A::kProgram, 0},      // settings
    {21007, 21007, A::kRevealPlugins, 0},
    {21010, 21011, A::kProgram, 0},      // default and bright skins
    {21500, 21599, A::kProgram, 0},      // languages
    {22001, 22001, A::kHistoryPane, 1},  // undo
    {22002, 22002, A::kHistoryPane, 2},  // redo
    {22003, 22003, A::kHistoryPane, 3},  // automation batch
    {22004, 22005, A::kClipboard, 0},    // copy, paste
    {23001, 23001, A::kExtraction, 0},   // chroma key
    {23002, 23002, A::kExtraction, 1},   // inside/outside or stroke
    {23012, 23013, A::kLayersPane, 0},   // load as layer, duplicate layer
};

} // namespace

const EDIT_COMMAND* CEditCommandTable::Find(unsigned id)
{
    for (const EDIT_COMMAND& c : kCommands)
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

const EDIT_COMMAND* CEditCommandTable::Begin() { return std::begin(kCommands); }

const EDIT_COMMAND* CEditCommandTable::End() { return std::end(kCommands); }
