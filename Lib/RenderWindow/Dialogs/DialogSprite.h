#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "DialogControl.h"
#include "PopupSprite.h"
#include "SButton.h"

class wxWindow;

// The z-order the next dialog takes at Create. DoModal raises it by one while
// its dialog is up, so a dialog opened from a dialog lies above it; both lie
// above the dimmed base layer (159). GUI thread only.
extern int g_nCurDlgZOrder;

// The toolkit's modal dialog, built from a layout file.
//
// Use: construct the subclass (usually on the stack), Create it with its
// layout name ("IDD_DLG_...") and an empty rectangle to centre it, optionally
// adjust widgets through GetDlgItem, then DoModal and act on its answer
// (kIDOK = OK). OnInitDialog is where a subclass sets up its controls and
// binds its variables (AddUpdateDataPair); OnBtnClicked is where it handles
// its own buttons, passing the rest to this class.
//
// Layouts: the file "rc/<name>.xrc" below the resource root holds a wxDialog
// named after the layout, with a title (a string-table key or text), a client
// size, and its controls placed directly on it (controls inside a panel are
// skipped). Each control's numeric id is written as its XRC name
// (name="5100"); its label is a string-table key or text. 5100 is the OK
// button, 5101 the cancel button. The native dialog is only read: every
// control becomes a widget sprite at the same place, 30 pixels lower to leave
// room for the title bar, chosen by the control-class table in
// DialogControlKinds.h. A control of a class the table does not know, or whose
// widget does not exist yet, makes Create fail.
//
// Data exchange: UpdateData(true) reads every bound control's text
// (GetValueString) into its variable, checking numbers; a bad number shows
// the program's message box and keeps the dialog open. UpdateData(false)
// writes the variables into the controls (SetValue).
//
// End codes: 0 while the dialog runs; kIDOK after OK (Return, or the 5100
// button once UpdateData(true) passed), kIDCancel after cancel (Escape, the
// close button, a 5101 button). A subclass ends the dialog with any other
// non-zero code by calling EndDialog. After DoModal the widgets are gone and
// the dialog is out of the registry; the bound variables keep the values.
class CDialogSprite : public CPopupSprite {
public:
    static constexpr int kIDOK = 5100;
    static constexpr int kIDCancel = 5101;
    // Height of the title bar; the layout's client height grows by it.
    static constexpr int kTitleBarHeight = 25;
    // Layout controls are moved down by this much.
    static constexpr int kLayoutOffsetY = 30;
    // Z-order of the widgets inside the dialog.
    static constexpr int kControlZ = 2;

    // Kinds of layout controls.
    enum : uint8_t {
        CTRL_TYPE_UNKNOWN = 0,
        CTRL_TYPE_STATIC = 1,
        CTRL_TYPE_BUTTON = 2,
        CTRL_TYPE_EDIT = 3,
        CTRL_TYPE_LIST = 4,
        CTRL_TYPE_CHECK = 5,
        CTRL_TYPE_SLIDER = 6,
        CTRL_TYPE_RADIO = 7,
    };

    // Kinds of variables bound by AddUpdateDataPair.
    enum : int {
        DATA_INT = 1,      // int
        DATA_STRING = 2,   // std::wstring
        DATA_UINT = 3,     // unsigned int; a negative entry is refused
        DATA_RANGE = 4,    // int within [minimum, maximum]
    };

    // Animation states.
    enum : uint32_t { kStill = 0, kFadingIn = 1, kFadingOut = 2 };

    // One control of the layout.
    struct _CTRL_INFO_ {
        uint8_t type = CTRL_TYPE_UNKNOWN;
        // Position in the layout, 30 added to y.
        wxRect rect;
        // The native control; valid only during Create.
        wxWindow* source = nullptr;
        unsigned id = 0;
        wchar_t label[256] = {};
        // A slider's range and start value (a range only when minimum <
        // maximum).
        int minimum = 0;
        int maximum = 0;
        int value = 0;
        // The widget made for it, a child of the dialog; null until made.
        CDialogControl* sprite = nullptr;
    };

    // One binding of a variable to a control.
    struct _DATA_PAIR_ {
        _CTRL_INFO_* control = nullptr;
        void* variable = nullptr;
        int type = 0;
        int maximum = 0;
        int minimum = 0;
    };

    CDialogSprite();
    ~CDialogSprite() override;

    // Builds the dialog from the layout; an empty rect (width 0) centres it
    // over the main window, any other places and sizes it. The dialog stays
    // hidden until DoModal. False for a missing or broken layout, a missing
    // dialog of that name, a control the table cannot make, or a missing
    // "defwndicon.png" or "dialogframe.png".
    bool Create(const wxString& name, wxRect rect);
    // Shows the dialog above everything and runs a nested event loop (one
    // event at most every 10 ms) until an end code is set; returns it, or 0
    // when OnInitDialog refused. Always ends with the dialog freed and out
    // of the registry.
    int DoModal();
    // A new title (cut to 255 characters), rendered bold and at most 40
    // pixels narrower than the dialog; false when it cannot be rendered.
    bool SetTitle(const wchar_t* title);
    // The widget of the first control with that layout id; null for none.
    // Callers cast it to the widget's class.
    CMessageSprite* GetDlgItem(unsigned id) const;
    // Binds a variable (see the DATA_ kinds) to the control with that id;
    // maximum and minimum matter for DATA_RANGE. An unknown id is a
    // programming error and binds nothing. Pairs keep the order added.
    void AddUpdateDataPair(unsigned id, void* variable, int type, int maximum, int minimum);
    // Ends the dialog with a non-zero code; the loop of DoModal notices it
    // within 10 ms.
    void EndDialog(int code) { m_nEndCode = code; }
    int GetEndCode() const { return m_nEndCode; }

    // Reads the layout's controls (recursing into child controls first, so a
    // control follows its own child controls; windows that are no controls
    // are skipped with all they hold) into the control list.
    void EnumEachCtrl(wxWindow* window);
    // Makes a widget for every control in order (a label that is a string
    // table key shows the table's text). False at the first control whose
    // kind is unknown or whose widget cannot be made.
    bool CreateEachCtrl();

    // Virtual operations, in this order.
    virtual void OnCancel() { m_nEndCode = kIDCancel; }
    // UpdateData(true); when it passes, the end code becomes kIDOK.
    virtual bool OnOK();
    virtual bool UpdateData(bool save);
    // kIDOK runs OnOK, kIDCancel OnCancel; other ids nothing.
    virtual void OnBtnClicked(unsigned id);
    // Focuses the OK button (5100) when the layout has one.
    virtual void OnSetDefaultFocus();
    // Subclasses set up controls and variables; false aborts DoModal.
    virtual bool OnInitDialog() { return true; }

    // Widgets go with the dialog: they are deleted here, the data pairs and
    // the control list are dropped.
    void Free(bool all) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    // Return is OK, Escape cancel.
    void OnKeyDown(wxKeyEvent& event) override;
    bool AcceptFocus() override { return true; }
    // A button click (1) goes to OnBtnClicked; then the base handling.
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Messages that arrive once the end code is set are dropped.
    bool IsClosingDialog() const override { return m_nEndCode != 0; }

    // When set before DoModal, the window is dimmed beneath the dialog.
    bool m_bDimBackground = false;
    // With animations on, the closing dialog fades out.
    bool m_bFadeOutOnClose = true;
    // The layout's client size; the height includes the title bar.
    unsigned m_nClientWidth = 0;
    unsigned m_nClientHeight = 0;
    std::vector<std::unique_ptr<_CTRL_INFO_>> m_controls;
    wchar_t m_szTitle[256] = {};
    // The title as a coverage bitmap.
    CQuorinImage8 m_titleBmp;
    CQuorinImage8 m_frameImage;
    CSButton m_closeButton;
    // Set on the GUI thread, read by the render thread's fade.
    std::atomic<int> m_nEndCode{0};
    // With a period N the dialog posts 101 (N, 0) to itself every N frames
    // it is rendered; 0 none.
    int m_nTickCounter = 0;
    std::atomic<int> m_nTickPeriod{0};
    // Caps the alpha of large dialogs too (small ones always are).
    bool m_bLimitAlpha = false;
    bool m_bDragging = false;
    // Where the drag started, in dialog coordinates.
    wxPoint m_ptDragOrigin;
    std::vector<_DATA_PAIR_> m_dataPairs;
    CQuorinImage8 m_icon;

protected:
    // One step of the fade-in (render thread, under the sprite's mutex).
    void ProcessAnimation(unsigned now);

private:
    _CTRL_INFO_* FindControl(unsigned id) const;
    // Where an empty rectangle puts a dialog of this size: centred in the
    // part of the main window that lies on the desktop.
    wxPoint CentredPosition(int width, int height) const;
    // The nested event loop of DoModal.
    void RunModalLoop();
    // The end of DoModal: out of the window's lists and the registry, freed.
    void Leave(bool wasShown);
    // Shows a bad number's message.
    static void ReportBadNumber(const wxString& text);
};
