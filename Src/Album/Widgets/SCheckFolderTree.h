#pragma once
#include "QuorinImageList.h"
#include "STree.h"

// The search scope dialog's folder tree: each row shows a check box in
// place of its folder icon, checked when the folder or any folder above it
// is chosen. Clicking the selected row again reports the selection again
// (the dialog flips the check on each click), and no click wave shows.
class CSCheckFolderTree : public CSTree {
public:
    // Cells of the basic resource "checkbox.png" (20 pixels wide).
    enum : int { kUnchecked = 0, kChecked = 1 };

    CSCheckFolderTree();
    // The tree, then the check-box strip; false when it does not load.
    bool OnCreate() override;
    bool DrawItem(int row) override;

    // Whether the node or one of its ancestors is chosen.
    static bool IsCheckedOrInChecked(const CTreeNode* node);

private:
    CQuorinImageList m_checkBoxes;
};
