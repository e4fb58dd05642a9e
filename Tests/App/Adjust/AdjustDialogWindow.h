#pragma once
// An edit page of the program whose commands reach the effect dialogs, for
// the adjustment dialogs' window tests: the page's own command opens the
// dialog, and a script plays its user.
#include <functional>
#include <memory>
#include <vector>

#include "EditCommandRouter.h"
#include "Effects/EffectDialogWindow.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SliderSprite.h"

class AdjustDialogWindow : public EffectDialogWindow {
protected:
    // The program's command targets for the page of the photo.
    void OpenPhotoWithCommands(int width, int height, const PhotoPainter& paint)
    {
        OpenPhoto(width, height, paint);
        if (!page)
            return;
        commands = std::make_unique<CEditCommandRouter>(shell->workspace);
        shell->workspace.SetCommandTargets(commands.get());
        page->SetCommandTargets(commands.get());
    }
    void TearDown() override
    {
        shell.reset();
        commands.reset();
    }
    // Posts the command to the edit page; `script` plays the user of the
    // dialog of class D it opens. True when the script ran and the dialog
    // has closed.
    template <class D>
    bool RunCommand(unsigned id, const std::function<void(D&)>& script)
    {
        ModalScript<D> user(script);
        page->PostMessage(SMES_MENU_COMMAND, id, 0);
        return PumpUntil(
            [&] { return user.Ran() && !dynamic_cast<D*>(shell->dlg->GetTopPopup()); }, 2 * kLimitMs);
    }
    // Clicks a slider's track at a share (0 to 1) of its width.
    void ClickSlider(const CSliderSprite& slider, double share)
    {
        const wxRect track = slider.GetTrackRect();
        Click(Screen(slider, wxPoint(track.x + int(track.width * share), CSliderSprite::kHeight / 2)));
    }
    // The step added last, when there is exactly one more than `before`.
    const HIS_HEAD* NewStep(int before)
    {
        if (page->m_history.GetStepCount() != before + 1)
            return nullptr;
        return &page->m_history.GetStep(before);
    }
    // A step's stored record.
    static std::vector<uint8_t> StepRecord(const HIS_HEAD& step)
    {
        return std::vector<uint8_t>(step.Param, step.Param + step.nParamLen);
    }
    template <class Record>
    static std::vector<uint8_t> Stored(const Record& record)
    {
        std::vector<uint8_t> out(sizeof(Record));
        StoreParamRecord(record, out.data());
        return out;
    }

    std::unique_ptr<CEditCommandRouter> commands;
};
