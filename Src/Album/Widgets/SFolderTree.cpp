/*
 * Marks the row under a drag, moves dropped files into that row's folder and draws picture counts
 * over folder icons. The hover row is swapped in one step with its old value, so a repaint is
 * asked for only when the row changes.
 */
#include "SFolderTree.h"

#include <string>
#include <vector>

#include "DroppedFiles.h"
#include "FolderNode.h"
#include "QuorinApplication.h"

void CSFolderTree::OnDragOver(wxPoint p)
{
    if (OverScrollBar(p))
        return;
    const int row = GetItemUnderPoint(p);
    if (row != m_nHover.exchange(row))
        m_bRedrawAll = true;
}

bool CSFolderTree::OnDropFile(wxPoint p, const wxArrayString& files)
{
    if (OverScrollBar(p))
        return false;
    const int row = GetItemUnderPoint(p);
    const auto* node = static_cast<const CFolderNode*>(GetRow(row).node);
    if (row < 0 || !node)
        return false;
    CDroppedFiles::MoveIntoFolder(node->GetPath(), files);
    return true;
}

std::wstring CSFolderTree::CountText(int count)
{
    if (count <= 0)
        return L"";
    return count < 100 ? std::to_wstring(count) : L"+";
}

void CSFolderTree::OnShowExtraItemInfo(int row, int rowTop)
{
    const TREE_ITEM_FLAT& item = m_rows[size_t(row)];
    const auto* node = static_cast<const CFolderNode*>(item.node);
    if (!node || node->m_nKind != CFolderNode::kKindFolder || !item.hasIcon)
        return;
    const std::wstring text = CountText(node->m_nPictureCount);
    if (text.empty())
        return;
    // Two digits start 3 pixels further left than a single character: 42 goes to iconX + 3, while
    // 7 and "+" go to iconX + 6.
    const int x = item.iconX + (text.size() == 2 ? kTwoDigitsX : kOneDigitX);
    g_App.m_ImageResource.PutDigi(&m_canvas, text.c_str(), x, rowTop + kDigitsTop, g_App.m_Skin.GetColor(kCountColour),
                                  false);
}
