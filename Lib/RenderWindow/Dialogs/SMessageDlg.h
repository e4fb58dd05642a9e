#pragma once
#include <wx/string.h>

#include "DialogSprite.h"
#include "QuorinImageList.h"

// Icons, button sets and answers of the program's message box.
enum : int {
    MSGBOX_ICON_INFORMATION = 0,
    MSGBOX_ICON_QUESTION = 1,
    MSGBOX_ICON_WARNING = 2,
    MSGBOX_ICON_ERROR = 3,
    // Button sets.
    MSGBOX_OK = 4,
    MSGBOX_YESNO = 5,
    // Answers besides the button ids: the layout lacks the message text, or
    // the box could not be created at all.
    MSGBOX_ID_OK = CDialogSprite::kIDOK,
    MSGBOX_ID_CLOSED = CDialogSprite::kIDCancel,
    MSGBOX_ID_YES = 5103,
    MSGBOX_ID_NO = 5104,
    MSGBOX_FAILED_INIT = 0,
    MSGBOX_NOT_CREATED = -1,
};

// The program-wide modal message box: the text next to one of four icons
// with OK alone or Yes and No. Answers the id of the button that ended it
// (MSGBOX_ID_OK, _YES, _NO), MSGBOX_ID_CLOSED for the title bar's close
// button, MSGBOX_FAILED_INIT when the layout lacks the text control and
// MSGBOX_NOT_CREATED when the box cannot be made. GUI thread; it runs nested
// in the caller's event loop. checkBox shows the layout's check box, whose
// state the caller never learns (every caller passes false).
int QuorinMessageBox(const wxString& text, int icon, int buttons, bool checkBox);

// The dialog behind QuorinMessageBox, layout "IDD_DLG_MESSAGE": 1010 the
// message (a static text), 1011 a check box, 5100 OK, 5103 Yes, 5104 No.
// The box grows downward to fit a long message. In a Yes/No box the keys Y
// and N answer; Return and Escape are left to the focused button.
class CSMessageDlg : public CDialogSprite {
public:
    static constexpr int kTextCapacity = 1024;
    static constexpr unsigned kTextID = 1010;
    static constexpr unsigned kCheckBoxID = 1011;
    static constexpr int kIconCell = 64;

    // The layout and the icon strip ("messagebox.png" of the skin); false
    // when either is missing. Then keeps the text (cut to 1023 characters),
    // the icon cell (0 information, 1 question, 2 warning, 3 error), the
    // button set and whether the check box shows.
    bool Create(const wchar_t* text, int icon, int buttons, bool checkBox);

    // Fills in the text, shows the controls of the button set, makes Y and
    // N hot keys of a Yes/No box and grows the box to fit the text. False
    // without the text control.
    bool OnInitDialog() override;
    // The dialog, then the icon and a line above the buttons.
    bool RenderBaseLayer(unsigned now) override;
    // Yes and No end the box with their ids.
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnKeyDown(wxKeyEvent& event) override;

    CQuorinImageList m_icons;
    wchar_t m_szText[kTextCapacity] = {};
    int m_nButtons = MSGBOX_OK;
    int m_nIcon = MSGBOX_ICON_INFORMATION;
    bool m_bShowCheckBox = false;
    int m_nCheckBoxValue = 0;

private:
    // Ends the box with id once the bound values are read.
    void Answer(int id);
};
