#pragma once
#include <memory>

#include "EditCommandTargets.h"
#include "SinglePrintDlg.h"

class CEditPageWorkspace;
class CMaskHandOff;
class IBatchChromakey;

// Where the program's edit pages send the commands they do not carry out
// themselves: the effect dialogs open on the page, and the extraction of the
// current layer opens an extraction page in the main window's tab frame and
// brings the object back through the after-extraction dialog. Targets whose parts the program does not have yet
// take their commands without doing anything, as the interface allows.
class CEditCommandRouter : public IEditCommandTargets {
public:
    // The edit pages, whose window holds the tab frame.
    explicit CEditCommandRouter(CEditPageWorkspace& edit);
    ~CEditCommandRouter() override;

    void DirectOperation(CSEditPage*, unsigned) override {}
    void OpenDialog(CSEditPage* page, unsigned id) override;
    void OpenSharpenDialog(CSEditPage* page, bool contrast) override;
    // The main window shows the plug-in folder.
    void RevealPlugins() override;
    // The print command opens the single print dialog on the page's picture.
    void ViewPanelCommand(CSEditPage* page, unsigned id) override;
    void Extraction(CSEditPage* page, int type) override;
    // The batch dialog of chroma keying for the extraction pages.
    void SetBatch(IBatchChromakey* batch) { m_pBatch = batch; }
    // How the print dialog asks for the paper; the system's page setup
    // unless replaced (tests give a fixed paper).
    void SetPageSetup(CSinglePrintDlg::PageSetup setup) { m_pageSetup = std::move(setup); }

private:
    CEditPageWorkspace& m_edit;
    // Made once the main window exists.
    std::unique_ptr<CMaskHandOff> m_pHandOff;
    IBatchChromakey* m_pBatch = nullptr;
    CSinglePrintDlg::PageSetup m_pageSetup;
};
