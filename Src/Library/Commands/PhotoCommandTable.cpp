/*
 * Answers what the photo menus contain and which entries are usable, from one constant table. A
 * menu builder walks Rows, drops rows that IsShown rejects, and passes each row's rule to
 * IsEnabled with the same STATE; Find leads from a command id back to its row. Nothing here keeps
 * state, so the answers depend only on the arguments.
 */
#include "PhotoCommandTable.h"

#include <iterator>

namespace {
using T = CPhotoCommandTable;
using SHOWN = T::SHOWN;
using RULE = T::RULE;

// Reused between the groups, so id 0 occurs several times in the table.
constexpr T::ROW kSeparator = {0, nullptr, nullptr, nullptr, SHOWN::ALWAYS, RULE::ALWAYS};

// The order here is the menu order, and ids do not follow it. kPaste and kPasteTag have opposite
// views, so one of the two is shown at a time.
constexpr T::ROW kRows[] = {
    {T::kView, "AlbumView", nullptr, nullptr, SHOWN::ALWAYS, RULE::ONE_PHOTO},
    {T::kExtract, "albumDorvex", nullptr, nullptr, SHOWN::ALWAYS, RULE::ONE_PHOTO},
    {T::kEdit, "AlbumEdit", nullptr, nullptr, SHOWN::ALWAYS, RULE::ONE_PHOTO},
    {T::kBatchPrint, "menuBatchPrint", nullptr, nullptr, SHOWN::ALWAYS, RULE::SOME_PHOTOS},
    kSeparator,
    {T::kBatch, "Batch", nullptr, nullptr, SHOWN::ALWAYS, RULE::SOME_PHOTOS},
    {T::kRotateLeft, "LLRL", nullptr, nullptr, SHOWN::ALWAYS, RULE::SOME_PHOTOS},
    {T::kRotateRight, "LLRR", nullptr, nullptr, SHOWN::ALWAYS, RULE::SOME_PHOTOS},
    {T::kRotateByExif, "Rotate as Exif", nullptr, nullptr, SHOWN::ALWAYS, RULE::ALWAYS},
    kSeparator,
    {T::kRename, "AlbumRename", nullptr, nullptr, SHOWN::ALWAYS, RULE::ANY_ITEM},
    {T::kDelete, "AlbumDelete", nullptr, nullptr, SHOWN::ALWAYS, RULE::ANY_ITEM},
    {T::kCopy, "FileCopy", "menucopy.png", nullptr, SHOWN::ALWAYS, RULE::ANY_ITEM},
    {T::kCut, "FileCut", "menucut.png", nullptr, SHOWN::ALWAYS, RULE::ANY_ITEM},
    {T::kPaste, "FilePaste", "menupaste.png", nullptr, SHOWN::FOLDER_VIEW, RULE::CLIPBOARD_FILES},
    {T::kPasteTag, "FilePasteTag", "menupaste.png", nullptr, SHOWN::SEARCH_VIEW, RULE::TAG_AND_FILES},
    kSeparator,
    {T::kMultiNoise, "menuMultiNr", nullptr, nullptr, SHOWN::ALWAYS, RULE::TWO_OR_MORE_PHOTOS},
    {T::kMultiHdr, "menuMultiHDR", nullptr, nullptr, SHOWN::ALWAYS, RULE::TWO_OR_THREE_PHOTOS},
    {T::kMultiStereo, "menuMulti3D", nullptr, nullptr, SHOWN::ALWAYS, RULE::TWO_PHOTOS},
    kSeparator,
    {T::kAddTag, "AddTag", nullptr, nullptr, SHOWN::ALWAYS, RULE::ONE_PHOTO},
    {T::kProperty, "Property", nullptr, nullptr, SHOWN::ALWAYS, RULE::ONE_PHOTO},
    {T::kNewFolder, "menuNewFolder", nullptr, nullptr, SHOWN::FOLDER_VIEW, RULE::ALWAYS},
    {T::kRefresh, "Refresh", nullptr, L"F5", SHOWN::ALWAYS, RULE::ALWAYS},
};
} // namespace

const CPhotoCommandTable::ROW* CPhotoCommandTable::Rows(size_t& count)
{
    count = std::size(kRows);
    return kRows;
}

const CPhotoCommandTable::ROW* CPhotoCommandTable::Find(unsigned id)
{
    // Without this test, id 0 would match the first separator.
    if (id == 0)
        return nullptr;
    for (const ROW& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool CPhotoCommandTable::IsShown(const ROW& row, const STATE& state)
{
    switch (row.shown) {
    case SHOWN::FOLDER_VIEW:
        return state.folderView;
    case SHOWN::SEARCH_VIEW:
        return !state.folderView;
    case SHOWN::ALWAYS:
        break;
    }
    return true;
}

bool CPhotoCommandTable::IsEnabled(RULE rule, const STATE& state)
{
    switch (rule) {
    case RULE::ALWAYS:
        return true;
    case RULE::ONE_PHOTO:
        // Selected folders are not looked at by the photo rules: one photo plus one folder still
        // passes here.
        return state.photos == 1;
    case RULE::SOME_PHOTOS:
        return state.photos >= 1;
    case RULE::ANY_ITEM:
        // With no photos and two folders the sum is 2, so renaming, deleting, copying and cutting
        // are enabled while the photo rules fail.
        return state.photos + state.folders >= 1;
    case RULE::CLIPBOARD_FILES:
        // The view is tested again although IsShown handles it, so the rule also holds for a
        // caller that shows the command in both views.
        return state.folderView && state.clipboardFiles;
    case RULE::TAG_AND_FILES:
        return !state.folderView && state.tagNodeChosen && state.clipboardFiles;
    case RULE::TWO_OR_MORE_PHOTOS:
        return state.photos >= 2;
    case RULE::TWO_OR_THREE_PHOTOS:
        // Three photos enable kMultiNoise and kMultiHdr but not kMultiStereo; four leave only
        // kMultiNoise of these.
        return state.photos == 2 || state.photos == 3;
    case RULE::TWO_PHOTOS:
        return state.photos == 2;
    }
    // Reached only by a value outside the enumeration, which stays disabled.
    return false;
}
