/*
 * Shows the document's history as a list and turns clicks into moves through it. UpdateList copies
 * the history into the rows, while ProcessMessage carries the list's and bar's messages the other
 * way, to OnSelectRow and OnButton, which restore a step or start a batch. Row numbers and step
 * indexes are the same numbers, so the rows must stay in history order. The edit page has to be
 * set before these methods do anything with the history.
 */
#include "HistoryPage.h"

#include <algorithm>
#include <cwchar>

#include "AutomationBatch.h"
#include "BasicImageResource.h"
#include "EditPage.h"
#include "ImageSize.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "Tool.h"
#include "ToolText.h"

namespace {

constexpr int kChildZ = 2;
constexpr unsigned char kPushButton = 1;
constexpr size_t kMarkCell = 3;

struct BAR_BUTTON {
    unsigned id;
    int y;
    const char* tip;
    size_t cell;
};
// Each button is a square of the bar's width, so the y values step by 30; the last number is the
// icon's cell in the strip.
constexpr BAR_BUTTON kButtons[] = {
    {CSHistoryPage::kUndo, 0, "hisundo", 0},
    {CSHistoryPage::kRedo, 30, "hisredo", 1},
    {CSHistoryPage::kBatch, 60, "hisrobot", 2},
};

} // namespace

CSHistoryPage::CSHistoryPage(const wchar_t* title) : CSTabPage(title) {}

bool CSHistoryPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    m_icons.Free();
    // The strip must reach the mark's cell, which lies behind the three button icons; a shorter
    // one fails the creation before the cell is read.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("history.png").wc_str(), kIconCell)
        || m_icons.m_images.size() <= kMarkCell)
        return false;
    // The automation mark is the top-left corner of its cell.
    const CQuorinImage8& cell = *m_icons.m_images[kMarkCell];
    if (!m_autoMark.Create(kMarkSide, kMarkSide))
        return false;
    for (unsigned y = 0; y < kMarkSide; ++y)
        std::copy_n(cell.GetRow(y), kMarkSide, m_autoMark.GetRow(y));
    const int w = m_rect.width, h = m_rect.height;
    // The list keeps a width of at least 1 even when the pane is narrower than the bar.
    if (!m_list.Create(this, nullptr, kListId, wxRect(kBarWidth, 0, std::max(w - kBarWidth, 1), h), kChildZ))
        return false;
    m_children.push_back(&m_list);
    if (!m_bar.Create(this, nullptr, kBarId, wxRect(0, 0, kBarWidth, h), kChildZ))
        return false;
    m_children.push_back(&m_bar);
    m_bar.m_bOpaque = false;
    return AddButtons();
}

bool CSHistoryPage::AddButtons()
{
    for (const BAR_BUTTON& b : kButtons) {
        // A cell missing from the strip gives a button without an icon instead of an index past
        // the end.
        const CQuorinImage8* icon = b.cell < m_icons.m_images.size() ? m_icons.m_images[b.cell] : nullptr;
        if (!m_bar.AddItem(b.id, wxRect(0, b.y, kBarWidth, kBarWidth), kPushButton, nullptr, ToolText(b.tip), icon))
            return false;
    }
    return true;
}

void CSHistoryPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_bar.MoveSprite(0, 0, kBarWidth, h);
    m_list.MoveSprite(kBarWidth, 0, std::max(w - kBarWidth, 1), h);
    UpdateRectangle(wxRect(), true);
}

// Compares the rows with the steps from the top, keeps the matching run and rebuilds the rest.
// With rows A, B, C and steps A, B, D, keep becomes 2, row C is deleted and D is appended.
void CSHistoryPage::UpdateList()
{
    if (!m_pPage)
        return;
    const COVHistory& history = m_pPage->m_history;
    const int count = history.GetStepCount();
    // The mark is one shared image, so comparing its address with a row's icon tells whether the
    // row is marked as the step requires.
    auto markOf = [&](const HIS_HEAD& step) { return step.bAutomation ? &m_autoMark : nullptr; };
    // Rows still showing their step keep their rendered captions: a long
    // history is not drawn anew for every step.
    size_t keep = 0;
    {
        // The rows are compared and cut under the list's mutex; the block ends before the list's
        // own methods are called.
        wxMutexLocker lock(m_list.m_mutex);
        std::vector<CTreeNode*>& rows = m_list.m_hiddenRoot.m_childs;
        auto same = [&](size_t i) {
            const HIS_HEAD& step = history.GetStep(int(i));
            const wchar_t* name = rows[i]->GetName();
            return rows[i]->m_pIcon == markOf(step) && name && std::wcscmp(name, step.szCaption) == 0;
        };
        while (keep < rows.size() && int(keep) < count && same(keep))
            ++keep;
        // With no matching row nothing is deleted here, since ResetContents below clears the list
        // as a whole.
        if (keep > 0) {
            for (size_t i = keep; i < rows.size(); ++i)
                delete rows[i];
            rows.resize(keep);
        }
    }
    if (keep == 0)
        m_list.ResetContents();
    else
        m_list.UpdateTable();
    bool automatable = false;
    for (int i = 0; i < count; ++i) {
        const HIS_HEAD& step = history.GetStep(i);
        // Kept rows are visited as well, because the batch button depends on the whole history and
        // not just on the added steps.
        automatable |= step.bAutomation != 0;
        if (i >= int(keep))
            m_list.AddItem(step.szCaption, markOf(step));
    }
    m_list.m_nCurrent = history.GetCurStep();
    m_list.SelectItem(history.GetCurStep(), true, false);
    m_bar.EnableItem(kBatch, automatable);
    m_list.UpdateRectangle(wxRect(), true);
}

void CSHistoryPage::OnButton(unsigned id)
{
    if (!m_pPage)
        return;
    COVHistory& history = m_pPage->m_history;
    const int current = history.GetCurStep();
    switch (id) {
    case kUndo:
    case kRedo:
        {
            // At step 4 of 6 undo restores 3 and redo restores 5. At step 0 undo aims at -1 and is
            // dropped, though the tool is still deselected below.
            const int target = current + (id == kUndo ? -1 : 1);
            if (target >= 0 && target < history.GetStepCount())
                history.Restore(target, true);
        }
        break;
    case kBatch:
        OnMakingBatch();
        break;
    default:
        return;
    }
    m_pPage->SelectTool(nullptr);
}

// Restoring the step that is already current is skipped, which also absorbs the list's report when
// UpdateList selects that row.
void CSHistoryPage::OnSelectRow(int row)
{
    if (!m_pPage || row < 0 || row == m_pPage->m_history.GetCurStep())
        return;
    m_pPage->m_history.Restore(row, true);
    if (!IsToolsHistory(row))
        m_pPage->SelectTool(nullptr);
}

bool CSHistoryPage::IsToolsHistory(int index) const
{
    if (!m_pPage || index < 0 || index >= m_pPage->m_history.GetStepCount())
        return false;
    CPreviewObject* object = m_pPage->m_view.GetObject();
    // The type test must precede the cast below: an object under kToolType is not treated as a
    // CTool.
    if (!object || object->GetToolType() < CPreviewObject::kToolType)
        return false;
    return static_cast<CTool*>(object)->GetId() == m_pPage->m_history.GetStep(index).nStepID;
}

// Collects the automatable steps, asks what is needed, makes a scheme and runs it on the flattened
// document. Any refusal or failure on the way ends the method before the batch runs.
void CSHistoryPage::OnMakingBatch()
{
    if (!m_pPage)
        return;
    const COVHistory& history = m_pPage->m_history;
    std::vector<AUTOMATION_STEP> steps;
    bool mixed = false;
    for (int i = 0; i < history.GetStepCount(); ++i) {
        const HIS_HEAD& step = history.GetStep(i);
        // A step that cannot be replayed counts only after the first automatable one: plain then
        // automatable leaves mixed false, automatable then plain sets it.
        if (!step.bAutomation) {
            // Steps that cannot be replayed between replayable ones.
            mixed |= !steps.empty();
            continue;
        }
        const unsigned char* param = history.GetStepParam(i);
        // The parameters are copied into the step's own vector, so the batch does not depend on
        // the history's buffer.
        AUTOMATION_STEP copy{step, {}};
        if (param && step.nParamLen > 0)
            copy.param.assign(param, param + step.nParamLen);
        steps.push_back(std::move(copy));
        if (step.nStepID != kImageSizeStep)
            continue;
        // The question writes the whole record, however short the stored one.
        std::vector<uint8_t>& record = steps.back().param;
        record.resize(std::max(record.size(), sizeof(IMAGESIZE_PARAM)));
        if (!m_pBatch || !m_pBatch->AskImageSizeType(record.data()))
            return;
    }
    if (steps.empty()) {
        m_pPage->Ask(L"NoAutomation", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    }
    // Only a plain Yes goes on.
    if (mixed && m_pPage->Ask(L"NoAutomationwarning", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES)
        return;
    if (!m_pBatch || !m_pBatch->MakeScheme(steps))
        return;
    CQuorinImage16 photo;
    {
        // The document is locked just while it is flattened over white; the lock is released
        // before the batch starts on the copy.
        COVDoc& doc = m_pPage->m_doc;
        wxMutexLocker lock(doc.m_Lock);
        if (!doc.GetFlatImage(&photo, true, CPixel16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}))
            return;
    }
    m_pBatch->RunBatch(photo, m_pPage->m_doc.m_szName);
}

bool CSHistoryPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TREE_SELECT && mes->sender == &m_list) {
        // The list also reports the rows UpdateList selects; a report that a
        // later refill has overtaken would undo or redo on its own.
        const int row = int(int64_t(mes->wparam));
        if (row == m_list.GetCurSel())
            OnSelectRow(row);
    }
    else if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_bar)
        OnButton(unsigned(mes->wparam));
    return CSTabPage::ProcessMessage(mes);
}
