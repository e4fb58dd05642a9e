#pragma once
#include "STree.h"

// A one-level list on the tree view: plain rows of text (and an icon) held
// by a hidden root of its own, drawn without indent inside a faint border.
class CFlatSimpleList : public CSTree {
public:
    // Appends a row; the list shows its own rows unless another root is set.
    // The new row's index.
    int AddItem(const wchar_t* text, CQuorinImage8* icon);
    // Drops every row.
    void ResetContents();
    bool RenderBaseLayer(unsigned now) override;

    CTreeNode m_hiddenRoot;
};
