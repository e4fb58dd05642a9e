#pragma once

class CSEditPage;

// What the edit page's commands reach in subsystems built later: the smart
// erase, the effect dialogs, the view's save, information, wizard and print
// commands, the plug-ins shown in the file manager and the extraction
// hand-off. Each later subsystem puts its part behind this;
// until then the program has none and those commands do nothing.
class IEditCommandTargets {
public:
    virtual ~IEditCommandTargets() = default;
    // The command ids of the direct operations the page does not carry out
    // itself and of the dialogs, as the menus give them.
    virtual void DirectOperation(CSEditPage* page, unsigned id) = 0;
    virtual void OpenDialog(CSEditPage* page, unsigned id) = 0;
    // The sharpen dialog, starting with its local-contrast preset when asked
    // (the editing wizard's contrast choice).
    virtual void OpenSharpenDialog(CSEditPage* page, bool contrast) = 0;
    // The host-editor plug-ins shown in the file manager.
    virtual void RevealPlugins() = 0;
    // The view's panel commands 11 save, 12 information, 13 wizard, 22 print.
    virtual void ViewPanelCommand(CSEditPage* page, unsigned panelId) = 0;
    // Extraction of the current layer: 0 chroma key, 1 inside/outside,
    // 2 stroke.
    virtual void Extraction(CSEditPage* page, int type) = 0;
};
