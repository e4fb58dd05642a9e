/*
 * Shows the modal dialogs of the batch subsystem and passes data into and out of them. MakeScheme
 * keeps the scheme it gets in m_pScheme, and the photo overload of RunBatch moves it into its
 * dialog, so each made scheme serves one run. The other overload takes its scheme as an argument
 * and leaves that member alone.
 */
#include "BatchServices.h"

#include <algorithm>

#include <wx/filename.h>

#include "AskImageSizeTypeDlg.h"
#include "AutoSchemeSteps.h"
#include "BatchChromakeyDlg.h"
#include "BatchDlg.h"
#include "MakeBatchDlg.h"
#include "QuorinApplication.h"

bool CBatchServices::AskImageSizeType(unsigned char* record)
{
    CAskImageSizeTypeDlg dlg;
    dlg.m_pRecord = record;
    return record && dlg.Create("IDD_DLG_ASK_ISTYPE", wxRect()) && dlg.DoModal() == CDialogSprite::kIDOK;
}

bool CBatchServices::MakeScheme(const std::vector<AUTOMATION_STEP>& steps)
{
    CMakeBatchDlg dlg;
    dlg.m_steps = steps;
    if (!dlg.Create("IDD_DLG_MAKEBATCH", wxRect()) || dlg.DoModal() != CDialogSprite::kIDOK)
        return false;
    // Reached only after OK, so a cancelled dialog leaves an earlier scheme in place.
    m_pScheme = dlg.CreateScheme();
    return true;
}

void CBatchServices::RunBatch(const CQuorinImage16& photo, const wchar_t* documentPath)
{
    // The photo already shows the steps: it is saved as it is, the files the
    // user adds run through the scheme.
    CQuorinImage16 current;
    if (!current.DuplicateFrom(&photo))
        return;
    CBatchDlg dlg;
    if (!dlg.Create("IDD_DLG_BATCH", wxRect()))
        return;
    dlg.m_pScheme = std::move(m_pScheme);
    BATCH_FILE file;
    const std::wstring name = wxString(g_App.m_StringTab.Str("CurrentPhoto")).Left(BATCH_FILE::kNameChars - 1).ToStdWstring();
    std::copy(name.begin(), name.end(), file.szName);
    const wxString path = documentPath ? wxString(documentPath) : wxString();
    // A path that does not fit is left out whole, and the output folder then stays unset too.
    if (path.length() < BATCH_FILE::kPathChars) {
        const std::wstring full = path.ToStdWstring();
        std::copy(full.begin(), full.end(), file.szPath);
        if (!path.empty())
            dlg.m_strFolder = wxFileName(path).GetPath(wxPATH_GET_SEPARATOR).ToStdWstring();
    }
    // The entry borrows the local copy. It is declared before dlg, so it outlives the list that
    // points to it.
    file.pImage = &current;
    file.bProcessed = true;
    dlg.m_rgFiles.push_back(std::move(file));
    dlg.DoModal();
}

// The result tells whether the dialog could be created, not whether the run finished or was
// cancelled.
bool CBatchServices::RunBatch(std::shared_ptr<CAutoSchemeSteps> scheme, BATCH_FILE entry)
{
    CBatchChromakeyDlg dlg;
    if (!dlg.Create("IDD_DLG_BATCH", wxRect()))
        return false;
    dlg.m_pScheme = std::move(scheme);
    dlg.m_rgFiles.push_back(std::move(entry));
    dlg.DoModal();
    return true;
}
