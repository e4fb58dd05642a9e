#pragma once
#include <functional>
#include <string>

#include <wx/string.h>

#include "LayerList.h"
#include "Pixel.h"
#include "SMenu.h"
#include "StripPage.h"

class CQuorinImage16;
class CSEditPage;

// The "layers" pane of the edit page: the layer list and a strip of
// buttons that add (blank, from a picture file, as a copy, pasted), delete,
// merge down, rename, export and move the current layer. Every change of
// the document is one history step; a refused or cancelled operation
// changes nothing and records nothing.
class CSLayerPage : public CSStripPage {
public:
    static constexpr unsigned kMenuId = 100;
    // The strip's buttons.
    enum : unsigned { kNew = 1, kDelete = 2, kMerge = 3, kRename = 4, kExport = 5, kUp = 11, kDown = 12 };
    // The new-layer menu's commands (the edit page's menus send the last two
    // as well).
    enum : unsigned { kPaste = 22005, kBlankLayer = 23011, kLoadLayer = 23012, kDuplicateLayer = 23013 };
    // The longest layer name typed in.
    static constexpr int kTypedNameLength = 28;

    // Asks for a line of text at a window point; false when cancelled.
    using Prompt =
        std::function<bool(wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint at)>;
    // The new-layer dialog: name and fill colour in and out; false when
    // cancelled.
    using NewLayerAsk = std::function<bool(std::wstring& name, CPixel16& colour)>;
    // A picture file to load; empty when cancelled.
    using ChoosePicture = std::function<wxString()>;
    using ExportLayer = std::function<void(CQuorinImage16* image, const wchar_t* name)>;

    explicit CSLayerPage(const wchar_t* title);

    // The page whose document, history and tools the pane works on; set
    // before creation.
    void SetEditPage(CSEditPage* page);
    bool OnCreate() override;
    // The strip's buttons, from the icon cells when they are loaded.
    bool PrepareTools();
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool OnDirectCallback(unsigned, unsigned, unsigned) override { return false; }
    bool ProcessMessage(SpriteMesPtr mes) override;

    // One row per layer, topmost first, the current layer's row selected.
    bool UpdateList();
    // The strip's enabled states from the document.
    void UpdateInterface();
    // The strip's button and menu commands.
    void OnButton(unsigned id);
    void OnCommand(unsigned id);

    void OnNewLayer();
    void OnDel();
    void OnMerge();
    void OnEditName();
    void OnExportLayer();
    void OnLayerSwap(bool up);
    void NewBlankLayer();
    void OnLoadLayer();
    void OnDuplicateLayer();
    // The row chosen in the list becomes the current layer.
    void OnSelectRow(int row);

    // The "LayerCount" text with the layer count; a text that is not a
    // format of exactly one integer gives the built-in one.
    static std::wstring FormatLayerName(const wchar_t* format, int count);

    void SetPrompt(Prompt prompt) { m_prompt = std::move(prompt); }
    void SetNewLayerAsk(NewLayerAsk ask) { m_newLayer = std::move(ask); }
    void SetChoosePicture(ChoosePicture choose) { m_choosePicture = std::move(choose); }
    void SetExportLayer(ExportLayer exporter) { m_export = std::move(exporter); }

    CSLayerList m_list;
    CSMenu m_newMenu;

private:
    // Whether one more layer fits; tells the user when not.
    bool RoomForLayer();
    // Adds the image on top under the name and records the step.
    void AddLayer(const CQuorinImage16& image, const wchar_t* name);
    std::wstring DefaultName() const;
    // The prompt's place: left of the pane.
    wxPoint PromptPoint() const;

    CSEditPage* m_pPage = nullptr;
    Prompt m_prompt;
    NewLayerAsk m_newLayer;
    ChoosePicture m_choosePicture;
    ExportLayer m_export;
};
