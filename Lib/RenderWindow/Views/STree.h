#pragma once
#include <atomic>
#include <vector>

#include "MoveOverSprite.h"
#include "SScrollBar.h"
#include "TreeNode.h"

// One visible row of a tree view.
struct TREE_ITEM_FLAT {
    CTreeNode* node = nullptr;
    // Ancestors of the node (1 for the root's children).
    int level = 0;
    bool hasIcon = false;
    bool hasExpandIcon = false;
    // Where the node icon starts, just after the expand icon.
    int iconX = 0;
    // From here on the row reacts to the pointer.
    int hitStartX = 0;
    // The last hover drawing found the whole name on the canvas.
    bool nameVisible = true;
    int textX = 0;
    // Top of the name on the canvas, not below 0.
    int textTop = 0;
};

// A tree of nodes as a scrolling column of rows: each visible node one row,
// indented by its depth, with an expand mark when it has children, its icon
// and its name; one selected row whose highlight glides to its place. The
// tree never changes the nodes: expanding flips the node's flag and tells the
// owner (message 2), who fills the children and calls UpdateTable. An owner
// may take a press on a row before the tree does (OnDirectCallback 881).
class CSTree : public CMoveOverSprite {
public:
    // The owner's chance to take a press on a row: a = row, b = ((y in the
    // row) << 16) + x. True takes the click.
    static constexpr unsigned kPressCallback = 881;
    static constexpr unsigned kScrollBarId = 9;
    static constexpr int kIndent = 12;
    // Name text size over the default.
    static constexpr int kNameSizeExtra = 3;

    // Called after each row is drawn (a property list draws its values).
    virtual void OnShowExtraItemInfo(int row, int rowTop);
    // Draws a row; true when it lies below the canvas (drawing stops).
    virtual bool DrawItem(int row);

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    // The root itself is not shown; its children are the first level.
    void SetRoot(CTreeNode* root);
    CTreeNode* GetRoot() const { return m_pRoot; }
    // Lists the rows again from the root through the expanded nodes.
    void UpdateTable();
    // Selects a row (-1 none), reporting a change as message 3.
    void SelectItem(int row, bool ensureVisible, bool animate);
    // The row showing the node, else no selection (without scrolling).
    void SelectItem(CTreeNode* node, bool ensureVisible);
    CTreeNode* GetCurSelNode();
    int GetCurSel() const { return m_nSelected; }
    int GetItemUnderPoint(wxPoint p) const;
    // Whether the point lies on the shown scroll bar (drops there go to no row).
    bool OverScrollBar(wxPoint p) const;
    int GetItemYPos(int row) const { return row * m_nRowHeight - m_nScrollOffset; }
    // Flips the row's node open or shut and tells the owner (message 2).
    void ExpandItem(int row);
    // Scrolls a row that is out of view to the middle.
    void EnsureItemVisible(int row);
    void UpdateScrollBar();
    // A selection band in content coordinates.
    void DrawHighlightTag(int y, int strength, int height);
    // Not owned; null icons draw no marks.
    void SetExpanIcon(const CQuorinImage8* expanded, const CQuorinImage8* collapsed);
    int GetRowCount() const;
    TREE_ITEM_FLAT GetRow(int row) const;

    // A selecting click shows the window's click wave.
    bool m_bClickWave = true;
    int m_nRowHeight = 20;
    // Draw the band; also makes selecting the selected row again do nothing.
    bool m_bShowSelection = true;
    // A click below the rows clears the selection.
    bool m_bEmptyClickClears = false;
    CSScrollBar m_scrollBar;
    std::atomic<int> m_nScrollOffset{0};
    std::atomic<int> m_nHover{-1};
    std::atomic<int> m_nExpandHover{-1};

protected:
    // Appends the rows of a node's children, recursing through the expanded
    // ones; a collapsed node's descendants drop their name pictures.
    void AddChildToTable(CTreeNode* node);
    // Renders a node's name when it has no picture yet (under the mutex).
    bool RenderName(CTreeNode* node);
    int ContentHeight() const { return GetRowCount() * m_nRowHeight; }

    CTreeNode* m_pRoot = nullptr;
    // Changed under the sprite's mutex.
    std::vector<TREE_ITEM_FLAT> m_rows;
    const CQuorinImage8* m_pExpandedIcon = nullptr;
    const CQuorinImage8* m_pCollapsedIcon = nullptr;
    std::atomic<int> m_nSelected{-1};
    // Top of the selection band in content coordinates, and where its glide
    // began (under the mutex).
    int m_nHighlightY = -100;
    int m_nHighlightStart = -100;
    int m_nOffsetAtPress = 0;
    wxPoint m_ptPress;
    bool m_bPressed = false;
};
