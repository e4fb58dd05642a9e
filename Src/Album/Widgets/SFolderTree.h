#pragma once
#include "STree.h"

// The folder page's tree of folders: each folder row carries the number of
// pictures directly in it over its icon ("+" from 100 on), and pictures
// dropped on a row are moved into that folder (never over a file of the same
// name). The nodes are CFolderNode; the owner lists them.
class CSFolderTree : public CSTree {
public:
    // Where the count goes over the icon.
    static constexpr int kDigitsTop = 7;
    static constexpr int kOneDigitX = 6;
    static constexpr int kTwoDigitsX = 3;
    static constexpr int kCountColour = 5;

    // The row under the point becomes the hover row.
    void OnDragOver(wxPoint p) override;
    // Moves the dropped pictures into the row's folder; false outside the
    // rows or over the scroll bar.
    bool OnDropFile(wxPoint p, const wxArrayString& files) override;
    void OnShowExtraItemInfo(int row, int rowTop) override;

    // The count's text as the row shows it: "" for none, the number below
    // 100, else "+".
    static std::wstring CountText(int count);
};
