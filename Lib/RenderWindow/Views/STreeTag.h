#pragma once
#include <memory>
#include <string>
#include <vector>

#include "MessageSprite.h"
#include "SMenu.h"
#include "TreeNode.h"

// One tag of a tag bar: a node of the path with its rendered name.
struct _ONE_TAG_ {
    CTreeNode* node = nullptr;
    CQuorinImage8 nameBmp;
    // Name width + 10, possibly shortened to make the path fit.
    int width = 0;
    // Set when drawn.
    int x = 0;
    // 0..160: the hover and press highlight.
    int alpha = 0;
};

// A breadcrumb bar for a tree: the path from the root to the current node
// as tags separated by chevrons. A click on an ancestor asks to go there
// (message 91); resting on a tag prepares a menu of that node's siblings.
class CSTreeTag : public CMessageSprite {
public:
    static constexpr int kTagPadding = 10;
    static constexpr int kMaxAlpha = 160;
    static constexpr int kHoverAlpha = 100;
    static constexpr int kAlphaStep = 10;
    static constexpr unsigned kMenuId = 100;

    // The text of a tag: the node's name, or a blank for none.
    virtual std::wstring GetNodeName(CTreeNode* node);

    bool OnCreate() override;
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    // Drops the tags; with all also the sibling menu, then the sprite.
    void Free(bool all) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    void SetCurNode(CTreeNode* node);
    CTreeNode* GetCurNode() const { return m_pCurNode; }
    // Builds the tags from the current node up to the root and decides how
    // many show.
    void UpdateTagShow();
    // The shown tag under p, or -1.
    int GetTagUnderPoint(wxPoint p) const;
    // Fills the sibling menu of a tag's node (the others in their order, a
    // separator, the node itself) with this bar as owner; false when the
    // node has no siblings.
    bool PrepareSiblingMenu(int index);

    CSMenu m_menu;
    // The parent whose children the sibling menu lists.
    CTreeNode* m_pMenuNode = nullptr;
    // From the current node (index 0) up to the root; changed under the
    // sprite's mutex.
    std::vector<std::unique_ptr<_ONE_TAG_>> m_tags;
    int m_nShown = 0;
    int m_nHover = -1;
    int m_nPressed = -1;

private:
    void UpdateAlphaOfTag();
    void DrawTag(const _ONE_TAG_& tag, bool chevron);

    CTreeNode* m_pCurNode = nullptr;
};
