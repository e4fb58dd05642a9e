#pragma once
#include <functional>

#include "AdjustPage.h"
#include "EditOperations.h"
#include "EditView.h"
#include "HistoryPage.h"
#include "LayerPage.h"
#include "SMaskPage.h"
#include "SpriteMessage.h"
#include "EditedDocument.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "STabPage.h"
#include "SVerticalFrames.h"
#include "ToolPage.h"

// The page of the main tab frame on which one layered document is edited.
// It owns the document, the photo's metadata, the undo history and the edit
// view, switches the view's tool, takes the workspace keys (Ctrl+A, D and I
// for the selection, C and V for the clipboard, Z and Y for undo and redo
// while no tool is current), and while another page is current keeps its
// document only in a private temporary file.
class IEditCommandTargets;

class CSEditPage : public CSTabPage, public IEditedDocument {
public:
    static constexpr unsigned kViewId = 1;
    static constexpr unsigned kAdjustId = 2;
    static constexpr unsigned kPanesId = 3;
    static constexpr int kPathLength = 1024;
    // The view lies between the adjustment panel's column on the left and
    // the pane column on the right.
    static constexpr int kLeftColumn = 180;
    static constexpr int kRightColumn = 220;
    // Answers of the close question.
    using Asker = std::function<int(const wchar_t* key, int icon, int buttons)>;

    explicit CSEditPage(const wchar_t* title);
    ~CSEditPage() override;

    bool OnCreate() override;
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnKeyDown(wxKeyEvent& event) override;
    // The adjustment panel rebuilds the menu bar's entry.
    void AfterChangeToCurPage() override;
    bool AcceptFocus() override { return true; }
    bool ShowFocus() override { return false; }
    // Menu commands (message 11) go through the command table.
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Carries out one command of the workspace's vocabulary; ids it does
    // not know do nothing.
    void DispatchCommand(unsigned id);
    // The sharpen dialog, starting with its local-contrast preset when asked.
    void OnAdvSharpen(bool contrast);
    // Writes the document to the page's memory file and releases it and
    // the pictures; a file that cannot be written keeps it in memory.
    void SaveMemory() override;
    // Reads the document back; false when the file cannot be read.
    bool RecoverMemory() override;

    // Whether the page may close: unchanged since opened or saved, the user
    // lets the changes go, or saves them when asked.
    bool OnClose();
    // Runs the save dialog on this page's document; true when something was
    // saved, and the page then counts as saved at its current step.
    bool OnSave();
    // Undo (-1) or redo (+1) one step.
    bool StepHistory(int delta);
    // Switches the view's current object: a busy object stays (false), a
    // tool being left commits its work, and a tool that refuses to enter
    // leaves no object current (false). The tool pane shows the outcome.
    bool SelectTool(CPreviewObject* object);
    // Refreshes the panes that show the document's layers and saved
    // selections; the view calls it whenever the document changed.
    void OnDocumentChanged();

    // IEditedDocument
    CQuorinImage16* GetCurLayerImage() override;
    const CChannel8* GetSelection() override { return &m_doc.m_Channel; }
    wxSize GetCanvasSize() override { return m_doc.m_sizeCavas; }
    bool GetLayerPosition(const CQuorinImage16* image, wxPoint* position) override;
    void SetModified() override { m_doc.m_bModified = true; }
    COVDoc* GetOVDoc() override { return &m_doc; }
    CMetaData* GetMetaData() override { return &m_metaData; }

    const wchar_t* GetMemoryPath() const { return m_szMemFile; }
    // Where commands of later subsystems go; null: they do nothing.
    void SetCommandTargets(IEditCommandTargets* targets) { m_pTargets = targets; }
    // The main window's program-wide commands (closing this page, about,
    // help, settings, skins, languages); by default the page's window's.
    using ProgramCommand = std::function<bool(unsigned id, CSTabPage* page)>;
    void SetProgramCommand(ProgramCommand command) { m_programCommand = std::move(command); }
    void SetAsk(Asker ask) { m_ask = std::move(ask); }
    // A message or question with the string-table text of the key.
    int Ask(const wchar_t* key, int icon, int buttons) { return m_ask(key, icon, buttons); }
    // What saving the page does; by default the save dialog. True when
    // something was saved.
    using Saver = std::function<bool(CSEditPage& page)>;
    void SetSaver(Saver save) { m_save = std::move(save); }
    // In the plug-in edit mode, what hands the edited picture back to the
    // host editor; false when it could not be written. Set before the page
    // is created: the view then offers its apply button, and closing a
    // changed page asks whether to apply instead of whether to save.
    using PluginApply = std::function<bool(const CQuorinImage16* image)>;
    void SetPluginApply(PluginApply apply) { m_pluginApply = std::move(apply); }
    bool HasPluginApply() const { return bool(m_pluginApply); }
    // Hands the pixel image of the document's first layer (the layer the
    // host's image was loaded into) to the plug-in apply; false when there
    // is none or it failed.
    bool OnPluginApply();

    COVDoc m_doc;
    CMetaData m_metaData;
    COVHistory m_history;
    CSEditView m_view;
    // The command groups and the edit menu on the left.
    CSAdjustPage m_adjustPage{L""};
    // The commands that change the document without a dialog.
    CEditOperations m_ops{*this};
    // The pane column on the right and its panes.
    CSVerticalFrames m_panes;
    CSToolPage m_toolPage{L""};
    CSHistoryPage m_historyPage{L""};
    CSLayerPage m_layerPage{L""};
    CSMaskPage m_maskPage{L""};
    // The history step at which the document was last saved.
    int m_nSavedStep = 0;
    // The inside/outside extraction runs in stroke mode.
    int m_nStroke = 0;
    // Opened in a run mode other than the normal one.
    bool m_bPlugin = false;

private:
    // Registers the workspace keys with the main window.
    void RegisterHotkeys();

    wchar_t m_szMemFile[kPathLength] = {};
    Asker m_ask;
    Saver m_save;
    PluginApply m_pluginApply;
    IEditCommandTargets* m_pTargets = nullptr;
    ProgramCommand m_programCommand;
};
