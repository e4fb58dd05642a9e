#pragma once
#include "HistoryList.h"
#include "PanelSprite.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "STabPage.h"

class CSEditPage;
class IAutomationBatch;

// The "history" pane of the edit page: the document history's steps by
// caption, the automatable ones marked and the current one selected; a
// click on a row goes to that step, the bar's buttons undo, redo and turn
// the automatable steps into an automation batch.
class CSHistoryPage : public CSTabPage {
public:
    static constexpr unsigned kListId = 1;
    static constexpr unsigned kBarId = 2;
    static constexpr int kBarWidth = 30;
    static constexpr int kIconCell = 28;
    static constexpr int kMarkSide = 16;
    enum : unsigned { kUndo = 1, kRedo = 2, kBatch = 3 };
    // The automation step of an image size, whose record asks how to scale.
    static constexpr unsigned short kImageSizeStep = 12;

    explicit CSHistoryPage(const wchar_t* title);

    // The page whose history and document the pane shows; set before
    // creation.
    void SetEditPage(CSEditPage* page) { m_pPage = page; }
    void SetBatch(IAutomationBatch* batch) { m_pBatch = batch; }
    bool OnCreate() override;
    // The bar's buttons, from the strip's cells.
    bool AddButtons();
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    // Refills the list from the history and selects the current step.
    void UpdateList();
    // Undo, redo or batch, as the bar or the page's commands ask; the
    // current tool is deselected afterwards.
    void OnButton(unsigned id);
    // Goes to the step of the row; the current tool stays only when it
    // wrote that step.
    void OnSelectRow(int row);
    bool IsToolsHistory(int index) const;
    void OnMakingBatch();
    bool ProcessMessage(SpriteMesPtr mes) override;

    CSHistoryList m_list;
    CPanelSprite m_bar;
    CQuorinImageList m_icons;
    CQuorinImage8 m_autoMark;

private:
    CSEditPage* m_pPage = nullptr;
    IAutomationBatch* m_pBatch = nullptr;
};
