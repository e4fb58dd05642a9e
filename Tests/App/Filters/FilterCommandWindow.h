#pragma once
// An effect dialog opened on an edit page by its command, as the program's
// menus open it: the page's commands reach the program's command targets,
// which run the dialog modally; the script plays the user inside it.
#include <cstdint>
#include <functional>

#include "EditCommandRouter.h"
#include "Effects/EffectDialogWindow.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "PanelSprite.h"

class FilterCommandWindow : public EffectDialogWindow {
protected:
    // Posts the command to the page and plays `script` once its dialog is
    // up; true when the dialog came and went within the time limit.
    template <class Dialog>
    bool RunCommand(unsigned id, std::function<void(Dialog&)> script)
    {
        CEditCommandRouter router(shell->workspace);
        page->SetCommandTargets(&router);
        ModalScript<Dialog> user(std::move(script));
        page->PostMessage(SMES_MENU_COMMAND, id, 0);
        const bool done = PumpUntil(
            [&] { return user.Ran() && !dynamic_cast<Dialog*>(g_pMainWindow->GetTopPopup()); }, 2 * kLimitMs);
        page->SetCommandTargets(nullptr);
        return done;
    }
    // The newest step of the page's history, when the dialog added one.
    const HIS_HEAD* NewStep(int stepsBefore) const
    {
        return page->m_history.GetStepCount() == stepsBefore + 1 ? &page->m_history.GetStep(stepsBefore) : nullptr;
    }
    // As ShowsDirectRun, for an algorithm whose runs draw random grain: the
    // direct run draws from `seed`, as the dialog's own runs must.
    template <class Algorithm, class Record>
    bool ShowsSeededRun(const CAlgorithmDialog& dlg, Record record, uint64_t seed)
    {
        return ShowsDirectRun<Algorithm>(dlg, record, *page->GetCurLayerImage(),
                                         [seed](Algorithm& algorithm) { algorithm.SetSeed(seed); });
    }
    // The screen point of the middle of a panel's item.
    wxPoint ItemCentre(CPanelSprite& panel, unsigned id)
    {
        PanelItemPtr item = panel.GetItem(id);
        if (!item)
            ADD_FAILURE() << "no panel item " << id;
        return item ? Screen(panel, item->rect.GetPosition() + wxPoint(item->rect.width / 2, item->rect.height / 2))
                    : wxPoint();
    }
    // Clicks a layout's control near its left end (options and buttons).
    void ClickControl(CDialogSprite& dlg, unsigned id)
    {
        if (CMessageSprite* control = dlg.GetDlgItem(id))
            Click(Screen(*control, wxPoint(10, control->m_rect.height / 2)));
        else
            ADD_FAILURE() << "no control " << id;
    }
};
