#pragma once
#include <wx/string.h>

#include <vector>

#include "STree.h"

class CSearchNode;

// The search page's tree of catalog nodes (CSearchNode). Pictures dropped on
// a tag node, or pasted onto it from the photo grid, get the node's tag in
// their EXIF keywords and a fresh database record, so searches see the tag
// at once. Only tag nodes light up while pictures are dragged over.
class CSSearchTree : public CSTree {
public:
    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    void OnDragOver(wxPoint p) override;
    // Tags the files with the tag of the row under the point; always taken.
    bool OnDropFile(wxPoint p, const wxArrayString& files) override;

    // Tags the picture files with the tag of the row's node; a row outside
    // the tree or a node that is no tag node does nothing. Always true: the
    // outcome is told by message boxes.
    bool DropFiles(int row, const std::vector<wxString>& files);

    // Tests answer the messages themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

private:
    // The tag node of a row, or null.
    const CSearchNode* TagNodeAt(int row) const;

    MessageBox m_pMessageBox = nullptr;
};
