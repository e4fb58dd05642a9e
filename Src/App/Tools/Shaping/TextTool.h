#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/sharedptr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "TextLayer.h"
#include "Tool.h"

class COVDoc;
class COVHistory;
class CTextToolHelpThread;

// The text tool: a click starts a text layer at that point or picks up the
// text layer under the pointer; typing, the caret keys and the panel's font,
// size, colour, style, alignment, spacing and antialias change it; dragging
// outside its frame moves it. The text is rendered glyph by glyph into the
// layer's bitmap (at four or two times the size and averaged down, for
// smooth edges) while the characters and settings stay in the layer, so
// the text remains editable. Confirming (the frame's corner button, a
// double click, or Yes on leaving) records one undo step and keeps the
// settings as the next text's defaults.
//
// The font menu's list of installed faces is made once by a helper thread;
// its samples are drawn on the GUI thread the first time the list is
// needed, since the toolkit draws text only there.
class CTextTool : public CTool {
public:
    static constexpr int kMaxChars = 1024;
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 256;
    static constexpr int kMinLineSpace = -10;
    static constexpr int kMaxLineSpace = 70;
    // Panel items.
    enum : unsigned {
        kItemFont = 30001,
        kItemSize,
        kItemColour,
        kItemUnderline,
        kItemItalic,
        kItemBold,
        kItemAlign,
        kItemLineSpace,
        kItemAntialias,
    };
    // Menu commands: line spacing and the font list.
    static constexpr unsigned kSpaceCommand = 3000800;
    static constexpr unsigned kFontCommand = 30001000;
    static constexpr unsigned kMaxFonts = 1000;
    // Hover codes.
    enum : int { kHoverNone = -1, kHoverInside = 0, kHoverOutside = 1, kHoverConfirm = 2 };
    static constexpr int kConfirmSize = 24;
    static constexpr int kConfirmCell = 9;

    // One character of the edited text and its place in the layer.
    struct _CHAR_ {
        wchar_t code = 0;
        int x = 0, y = 0, width = 0, height = 0;
        bool printable = true;
        CQuorinImage8 glyph;
    };
    // One font of the menu: its face and "ABCdef" drawn in it.
    struct _FONT_ {
        wchar_t szName[TEXT_SET::kFaceLength] = {};
        CQuorinImage8 sample;
    };
    // The first and last character index of a line.
    struct _LINE_ {
        int first = 0;
        int last = 0;
    };

    // Draws a text with a font made for that pixel size into a coverage
    // image (every byte of a pixel the coverage).
    using GlyphRenderer = std::function<bool(const wxFont& font, int pixelSize, const wchar_t* text, CQuorinImage8* out)>;
    using Asker = std::function<int(const char* key, int icon, int buttons)>;

    CTextTool();
    ~CTextTool() override;

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    bool OnChar(uint16_t key, bool special, wxKeyEvent& event) override;
    void OnLossCapture() override;
    void ProcessMessage(SpriteMesPtr mes) override;

    // Starts the font list's helper thread; false (no thread) when it cannot
    // run.
    bool StartFontThread();
    // Stops the helper thread if it still runs, waits for it and deletes it.
    void StopFontThread();
    // That, and the menus, fonts and characters dropped.
    void Free();

    // Editing, in document pixels.
    bool CreateNewTextLayer(wxPoint p);
    wxSharedPtr<COVLayer> GetLayerUnderPoint(wxPoint p) const;
    // Takes a picked layer for editing: backup, characters, font.
    void PickLayer(const wxSharedPtr<COVLayer>& layer);
    void CopyAllChars();
    void ResetChars();
    bool AddChar(wchar_t ch);
    void DeleteChar(int i);
    void Paste();
    void ChangeCursorPosByPoint(wxPoint p);
    void UpdateText(bool all);
    void ConfirmTextLayer();
    void RestoreLayer();
    void BackupLayer();
    // A typed size answer: a number of at least 1 becomes the size, capped
    // at 256; anything else changes nothing. True when taken.
    bool ApplySize(const wxString& answer);
    void SetLineSpace(int percent);
    // Picks font index i of the list (after the list is ready).
    bool ApplyFont(size_t index);

    // The font for the settings: pixel size 4s up to 24, 2s from 25 to 49,
    // s from 50, when antialiased. False when it cannot be made.
    bool CreateFont(wxFont* font, const TEXT_SET& settings);
    void OnFontChanged();
    // The size the glyphs are drawn at and the averaging factor for them.
    static int RenderScale(const TEXT_SET& settings);
    // Settings from outside (profile, stored layers) made usable: the size,
    // spacing, alignment and switches into their ranges, the face
    // terminated.
    static void ClampTextSet(TEXT_SET& settings);
    // The settings of a new text from the profile; a face that is not
    // installed becomes the interface's own.
    void LoadDefaults(TEXT_SET& settings) const;

    // Font list.
    bool AddFont(const wxString& name);
    bool SortFont();
    static bool CompareFontsName(const std::shared_ptr<_FONT_>& a, const std::shared_ptr<_FONT_>& b);
    bool PrepareFontMenu();
    void WaitEnumFonts();
    void PopupFontMenu();
    void PopupSpaceMenu();
    void UpdatePanel();

    // What the helper thread does: lists, filters and sorts the faces;
    // stop ends it early (then nothing is sorted).
    void EnumerateFonts(const std::function<bool()>& stop);

    // State for callers and tests.
    const wxSharedPtr<COVLayer>& GetLayer() const { return m_pLayer; }
    CTextLayer* GetTextLayer() const;
    const std::vector<std::shared_ptr<_CHAR_>>& GetChars() const { return m_rgChars; }
    const std::vector<_LINE_>& GetLines() const { return m_rgLines; }
    const std::vector<std::shared_ptr<_FONT_>>& GetFonts() const { return m_rgpFonts; }
    CSMenu& GetFontMenu();
    int GetCaret() const { return m_nPos; }
    void SetCaret(int pos) { m_nPos = pos; }
    int GetHover() const { return m_nHover; }
    bool IsChanged() const { return m_bChanged; }
    bool IsNewLayer() const { return m_bNewLayer; }
    bool IsMoving() const { return m_bMoving; }
    // The frame and the confirm button in view pixels.
    wxRect GetFrameOnScreen() const;
    wxRect GetConfirmRect() const;
    TEXT_SET* Settings() const;
    void SetGlyphRenderer(GlyphRenderer renderer) { m_render = std::move(renderer); }
    void SetAsk(Asker ask) { m_ask = std::move(ask); }
    void SetClipboardText(std::function<wxString()> text) { m_clipboard = std::move(text); }
    void SetInterfaceFace(std::function<wxString()> face) { m_guiFace = std::move(face); }

private:
    void ClearEditing();
    // Glyph of one character at the current font, reduced and underlined.
    bool RenderGlyph(_CHAR_& c, const TEXT_SET& settings) const;
    // Characters placed, lines found, alignment applied; the image size.
    wxSize Layout(const TEXT_SET& settings);
    void SetPanelText(unsigned item, const wxString& text, int maxWidth);
    CSMenu& SpaceMenu();

    CQuorinImageList m_icons;
    wxSharedPtr<COVLayer> m_pLayer;
    bool m_bNewLayer = false;
    // Sprites of the window, made when first needed and dropped by Free
    // (a sprite must not outlive the program's sprite registry).
    std::unique_ptr<CSMenu> m_menuSpace;
    std::unique_ptr<CSMenu> m_menuFont;
    COVDoc* m_pDoc = nullptr;
    std::vector<std::shared_ptr<_FONT_>> m_rgpFonts;
    // Whether the fonts have their samples and the menu its items.
    bool m_bFontsPrepared = false;
    std::vector<std::shared_ptr<_CHAR_>> m_rgChars;
    wxFont m_Font;
    int m_nRenderSize = 0;
    int m_nPos = 0;
    std::vector<_LINE_> m_rgLines;
    // The helper thread: owned here, joined and deleted by the GUI thread;
    // the mutex guards the pointer, never held while waiting for it.
    CTextToolHelpThread* m_pThread = nullptr;
    wxMutex m_Lock;
    int m_nHover = kHoverNone;
    bool m_bMoving = false;
    wxPoint m_ptDown;
    wxPoint m_ptDownLayer;
    wxRect m_rcConfirm{-1, -1, -1, -1};
    bool m_bChanged = false;
    bool m_bNewSinceConfirm = false;
    // The picked layer as it was.
    bool m_bBackup = false;
    CQuorinImage16 m_backupBmp;
    wxPoint m_backupPos;
    wchar_t m_backupText[CTextLayer::kTextLength] = {};
    TEXT_SET m_backupSet = {};

    GlyphRenderer m_render;
    Asker m_ask;
    std::function<wxString()> m_clipboard;
    std::function<wxString()> m_guiFace;
};
