#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "DialogSprite.h"
#include "AutomationBatch.h"

class CAutoSchemeSteps;
class CFlatSimpleList;

// Turns automatable history steps into a scheme, layout
// "IDD_DLG_MAKEBATCH": the steps listed by caption; the user can drop steps
// (never the last one), save the rest as a scheme file in the user's scheme
// folder, or press OK to run them as a batch (the opener then takes
// CreateScheme).
class CMakeBatchDlg : public CDialogSprite {
public:
    enum : unsigned { kListId = 1004, kSaveId = 1082, kRemoveId = 1172 };

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void Free(bool all) override;

    void UpdateList();
    void UpdateInterface();
    void OnRemoveStep();
    // Writes the steps as "<name>.ovscm" into the scheme folder; a nested
    // scheme step refuses the save.
    void OnSave();
    // The listed steps as a scheme of its own, named by "tempscheme".
    std::shared_ptr<CAutoSchemeSteps> CreateScheme() const;

    // Copies of the history's steps, in history order.
    std::vector<AUTOMATION_STEP> m_steps;
    // Where schemes are saved; empty: the scheme folder of the resources.
    wxString m_strFolder;
    // The prompt for the scheme's name; the toolkit's unless a test answers.
    std::function<bool(wxString* name)> m_askName;
    int (*m_pMessageBox)(const wxString& text, int icon, int buttons, bool check) = nullptr;

private:
    void Say(const char* key, int icon);
    CFlatSimpleList* m_pList = nullptr;
};
