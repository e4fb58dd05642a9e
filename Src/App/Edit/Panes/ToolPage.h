#pragma once
#include <vector>

#include "PanelSprite.h"
#include "QuorinImage8.h"
#include "STabPage.h"

class CSEditPage;
class CTool;

// The "tools" pane of the edit page: a grid of 30 x 30 buttons, one per
// editing tool, and a no-tool button. Every change of the edit view's
// current tool goes through SelectTool, which keeps the buttons' checked
// states in step; the enabled states of free crop, move and transform
// follow the document while the pane is shown.
class CSToolPage : public CSTabPage {
public:
    static constexpr unsigned kPanelId = 1;
    static constexpr unsigned kNoToolId = 99999;
    static constexpr int kButton = 30;
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 90;
    // Render passes between two refreshes of the enabled states.
    static constexpr int kUpdateEvery = 30;

    explicit CSToolPage(const wchar_t* title);

    // The page whose view and document the pane works on; set before
    // creation.
    void SetEditPage(CSEditPage* page) { m_pPage = page; }
    bool OnCreate() override;
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    // The buttons of the tools that exist, in grid order; in a plug-in mode
    // without the third row. False when a button cannot be added.
    bool AddButtons(bool normalMode);
    // Makes the tool (null: none) the view's current object: a busy object
    // keeps its place, the one being left (even the same tool again) is
    // told so, and a tool refusing to enter leaves no tool current.
    void SelectTool(CTool* tool);
    // The buttons show the view's current tool: its button checked, the
    // no-tool button enabled only while a tool is current.
    void ShowCurrent();
    // The listed tool of that id; null when there is none.
    CTool* ToolById(unsigned id) const;
    // The tools offered; the program's tools unless a test gives others.
    void SetTools(const std::vector<CTool*>* tools) { m_pTools = tools; }
    // Free crop only for a single layer; move and transform only for a
    // current layer above the background.
    void UpdateTools();
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool RenderBaseLayer(unsigned now) override;

    CPanelSprite m_toolPanel;
    CQuorinImage8 m_noToolIcon;
    int m_nRenderCount = 0;

private:
    CSEditPage* m_pPage = nullptr;
    const std::vector<CTool*>* m_pTools;
};
