/*
 * Edits a private copy of history steps and turns what is left into a scheme. Row n of the list
 * shows m_steps[n]; removing a step erases it from the vector and then refills the list, which
 * keeps the two in step. Saving asks for a name, builds the scheme with CreateScheme and writes it
 * to the scheme folder. Removing and saving arrive as button messages, and the base class sees
 * those messages afterwards as well.
 */
#include "MakeBatchDlg.h"

#include <algorithm>

#include <wx/filename.h>

#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BasicImageResource.h"
#include "FlatSimpleList.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"

namespace {

// Limits both the prompt's buffer and the part of the name that OnSave uses.
constexpr int kMaxNameChars = 32;

} // namespace

bool CMakeBatchDlg::OnInitDialog()
{
    m_pList = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kListId));
    if (!m_pList)
        return false;
    // A prompt set before the dialog opens is kept.
    if (!m_askName)
        m_askName = [](wxString* name) {
            // One element more than the longest name, for the closing zero.
            wchar_t text[kMaxNameChars + 1] = {};
            if (!GetFileNameStringFromUser(text, kMaxNameChars + 1, g_App.m_StringTab.Str("dlgSavessheme"),
                                           g_App.m_StringTab.Str("dlgSavessheme"), wxPoint(-1, -1)))
                return false;
            *name = text;
            return true;
        };
    UpdateList();
    UpdateData(false);
    UpdateInterface();
    return true;
}

void CMakeBatchDlg::UpdateList()
{
    // Lets the method be called before OnInitDialog or after Free, when there is no list.
    if (!m_pList)
        return;
    m_pList->ResetContents();
    for (const AUTOMATION_STEP& step : m_steps)
        m_pList->AddItem(step.head.szCaption, nullptr);
}

void CMakeBatchDlg::UpdateInterface()
{
    // Needs a selected row and at least two steps, so the button goes off when one step is left.
    const bool removable = m_pList && m_pList->GetCurSel() >= 0 && m_steps.size() > 1;
    if (auto* remove = dynamic_cast<CSButton*>(GetDlgItem(kRemoveId)))
        remove->EnableButton(removable);
    SetRedrawFlag();
}

bool CMakeBatchDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TREE_SELECT) {
        UpdateInterface();
    } else if (mes->code == SMES_BUTTON) {
        if (mes->wparam == kRemoveId)
            OnRemoveStep();
        else if (mes->wparam == kSaveId)
            OnSave();
    }
    return CDialogSprite::ProcessMessage(mes);
}

void CMakeBatchDlg::OnRemoveStep()
{
    const int row = m_pList ? m_pList->GetCurSel() : -1;
    // Repeats the test behind the button's state, since this method can also be called directly;
    // the last step is never erased.
    if (row < 0 || size_t(row) >= m_steps.size() || m_steps.size() < 2)
        return;
    m_steps.erase(m_steps.begin() + row);
    UpdateList();
    UpdateInterface();
}

// Looks the text up by key and shows it with an OK button, through m_pMessageBox when one is set.
void CMakeBatchDlg::Say(const char* key, int icon)
{
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str(key), icon, MSGBOX_OK, false);
}

void CMakeBatchDlg::OnSave()
{
    // Checked before the prompt, so the user is not asked for a name in vain. Only the listed
    // steps' own types matter.
    const bool nested = std::any_of(m_steps.begin(), m_steps.end(), [](const AUTOMATION_STEP& step) {
        return step.head.nStepID == CAutoSchemeSteps::kNestedScheme;
    });
    if (nested) {
        Say("SchemecannotcontainsScheme", MSGBOX_ICON_ERROR);
        return;
    }
    wxString name;
    // A cancelled prompt or an empty name ends the save without a message.
    if (!m_askName || !m_askName(&name) || name.empty())
        return;
    // The file-name prompt refuses separators; a name of dots would leave
    // the folder.
    if (name == "." || name == ".." || name.Contains("/")) {
        Say("cannotopensave", MSGBOX_ICON_INFORMATION);
        return;
    }
    const wxString folder = m_strFolder.empty() ? CBasicImageResource::GetSchemePath(wxString()) : m_strFolder;
    // Creates missing parent folders too, open to the owner alone. If that fails, Save fails below
    // and the user is told there.
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    // Folder "/a/schemes" and name "Warm" give "/a/schemes/Warm.ovscm"; a "/" already at the end
    // is not doubled.
    const wxString path = folder + (folder.EndsWith("/") ? "" : "/") + name.Left(kMaxNameChars) + ".ovscm";
    // Written through a temporary file beside it: an earlier scheme of that
    // name is replaced whole or stays as it was.
    const std::shared_ptr<CAutoSchemeSteps> scheme = CreateScheme();
    if (!scheme->Save(path.wc_str()))
        Say("cannotopensave", MSGBOX_ICON_INFORMATION);
}

std::shared_ptr<CAutoSchemeSteps> CMakeBatchDlg::CreateScheme() const
{
    auto scheme = std::make_shared<CAutoSchemeSteps>();
    scheme->SetName(g_App.m_StringTab.Str("tempscheme"));
    scheme->SetPath(L"");
    // The gallery takes a node with this flag set for a folder.
    scheme->m_bUnchanged = false;
    // Type and parameter bytes go over in list order; the captions stay behind.
    for (const AUTOMATION_STEP& step : m_steps)
        scheme->AddStep(step.head.nStepID, step.param.data(), uint32_t(step.param.size()));
    return scheme;
}

void CMakeBatchDlg::Free(bool all)
{
    // Cleared before the base frees the controls, so that UpdateList and OnRemoveStep find no list
    // instead of a stale pointer.
    m_pList = nullptr;
    CDialogSprite::Free(all);
}
