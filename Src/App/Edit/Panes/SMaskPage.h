#pragma once
#include <functional>
#include <string>
#include <vector>

#include <wx/sharedptr.h>

#include "SMaskList.h"
#include "SelMask.h"
#include "StripPage.h"

class CSEditPage;

// The "masks" pane of the edit page: the document's saved selections with
// grey thumbnails; the strip stores the current selection under a typed
// name, brings the chosen one back as the selection and deletes it. None of
// this is a history step.
class CSMaskPage : public CSStripPage {
public:
    enum : unsigned { kDelete = 2, kMore = 6, kRecover = 7, kStore = 8 };
    // The longest typed name.
    static constexpr int kTypedNameLength = 30;

    // Asks for a line of text under a label; false when cancelled.
    using Prompt = std::function<bool(wchar_t* buffer, int length, const wchar_t* label)>;

    explicit CSMaskPage(const wchar_t* title);

    void SetEditPage(CSEditPage* page) { m_pPage = page; }
    bool OnCreate() override;
    // The strip's buttons, from the icon cells when they are loaded.
    bool PrepareTools();
    bool ProcessMessage(SpriteMesPtr mes) override;

    // One row per saved selection; false when there is none.
    bool UpdateList();
    void UpdateInterface();

    // Stores the selection under a name the user types (proposed: the next
    // number); a name in use is replaced only on Yes.
    void OnAddMask();
    // Stores the selection under the name, replacing one of that name in
    // its place; without a selection no saved selection of that name stays.
    void AddMaskWithName(const wchar_t* name);
    // The saved selection of the row becomes the selection, the one it
    // replaces kept as "Lastarea"; one saved on another canvas size is
    // refused with a message and deleted.
    void RecoverMask(int row);
    void DeleteMask(int row);

    // The number proposed for the next name: one more than the largest
    // number the names start with (1 for none), never past the largest int.
    static int NextMaskNumber(const std::vector<wxSharedPtr<SEL_MASK>>& masks);
    // The grey thumbnail of at most 40 x 40 of the mask on its canvas.
    static bool UpdateMaskThumb(SEL_MASK& mask);

    void SetPrompt(Prompt prompt) { m_prompt = std::move(prompt); }

    CSMaskList m_list;

private:
    CSEditPage* m_pPage = nullptr;
    Prompt m_prompt;
};
