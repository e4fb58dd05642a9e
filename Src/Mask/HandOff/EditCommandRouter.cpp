/*
 * Passes commands from an edit page on to the dialogs and windows that perform them. A command
 * without a page, or one that needs the main window before it exists, is dropped without a
 * message. Extraction goes through one hand-off object, made on first use and then kept, while
 * printing works on a flattened copy of the page's picture.
 */
#include "EditCommandRouter.h"

#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "EffectDialogs.h"
#include "MaskHandOff.h"
#include "OrvaneDlg.h"
#include "QuorinImage16.h"

namespace {
// The view panel's print command, which the page hands on for the menus'
// print row.
constexpr unsigned kPrintCommand = 22;
constexpr int kSrgb = 1;
} // namespace

CEditCommandRouter::CEditCommandRouter(CEditPageWorkspace& edit) : m_edit(edit) {}

CEditCommandRouter::~CEditCommandRouter() = default;

void CEditCommandRouter::RevealPlugins()
{
    if (COrvaneDlg* window = m_edit.GetWindow())
        window->RevealPlugins();
}

void CEditCommandRouter::Extraction(CSEditPage* page, int type)
{
    COrvaneDlg* window = m_edit.GetWindow();
    if (!window || !page)
        return;
    if (!m_pHandOff)
        m_pHandOff = std::make_unique<CMaskHandOff>(&window->m_TabFrame);
    // Set on each call, not only at creation, so that a batch given to SetBatch later still
    // reaches a hand-off already made.
    m_pHandOff->m_pBatch = m_pBatch;
    m_pHandOff->ExtractLayer(page, type);
}

void CEditCommandRouter::ViewPanelCommand(CSEditPage* page, unsigned id)
{
    if (!page || id != kPrintCommand)
        return;
    // The visible layers over white, as the page prints them.
    CQuorinImage16 picture;
    {
        // The lock covers only the flattening; the modal dialog then runs on the copy and does not
        // hold up the document.
        wxMutexLocker lock(page->m_doc.m_Lock);
        if (!page->m_doc.GetFlatImage(&picture, true, CPixel16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}))
            return;
    }
    CSinglePrintDlg dlg;
    dlg.m_pSource = &picture;
    if (m_pageSetup)
        dlg.m_pageSetup = m_pageSetup;
    if (!picture.To8BitWithDither(&dlg.m_Image, kSrgb) || !dlg.Create("IDD_DLG_PRINT", wxRect()))
        return;
    dlg.DoModal();
}

void CEditCommandRouter::OpenDialog(CSEditPage* page, unsigned id)
{
    if (page)
        CEffectDialogs::Open(*page, id, [page](const wchar_t* key, int icon, int buttons) {
            return page->Ask(key, icon, buttons);
        });
}

void CEditCommandRouter::OpenSharpenDialog(CSEditPage* page, bool contrast)
{
    if (page)
        CEffectDialogs::OpenSharpen(contrast);
}
