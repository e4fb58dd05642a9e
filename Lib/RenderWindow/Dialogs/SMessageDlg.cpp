/*
 * Runs a modal message box and answers with the id that ended it. Create loads the layout and the
 * icon strip and keeps the text and options; OnInitDialog applies them to the controls and
 * stretches the box, and RenderBaseLayer paints the icon and a line over the base dialog. Clicks
 * on Yes and No and their hot keys meet in Answer.
 */
#include "SMessageDlg.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SStaticText.h"

namespace {
constexpr unsigned kYesNoIDs[] = {MSGBOX_ID_YES, MSGBOX_ID_NO};
// Controls that move down when the box grows.
constexpr unsigned kBelowText[] = {MSGBOX_ID_OK, MSGBOX_ID_YES, MSGBOX_ID_NO, CSMessageDlg::kCheckBoxID};
// The static text keeps this much room below its rendered message.
constexpr int kTextSlack = 10;
const wxPoint kIconAt(10, 40);
// The line above the buttons.
constexpr int kLineAboveButtons = 10;
constexpr CPixel8 kLineColour{0x50, 0x50, 0x50, 0xff};
} // namespace

int QuorinMessageBox(const wxString& text, int icon, int buttons, bool checkBox)
{
    CSMessageDlg box;
    if (!box.Create(text.wc_str(), icon, buttons, checkBox))
        return MSGBOX_NOT_CREATED;
    return box.DoModal();
}

bool CSMessageDlg::Create(const wchar_t* text, int icon, int buttons, bool checkBox)
{
    if (!CDialogSprite::Create("IDD_DLG_MESSAGE", wxRect()))
        return false;
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("messagebox.png").wc_str(), kIconCell))
        return false;
    // A null text becomes an empty message rather than a failure.
    sscpy(m_szText, kTextCapacity, text ? text : L"");
    m_nButtons = buttons;
    m_nIcon = icon;
    m_bShowCheckBox = checkBox;
    return true;
}

bool CSMessageDlg::OnInitDialog()
{
    auto* text = static_cast<CSStaticText*>(GetDlgItem(kTextID));
    if (!text)
        return false;
    text->SetText(m_szText);

    // A value that is neither button set hides all three buttons.
    const bool yesNo = m_nButtons == MSGBOX_YESNO;
    if (CMessageSprite* ok = GetDlgItem(MSGBOX_ID_OK))
        ok->ShowSprite(m_nButtons == MSGBOX_OK);
    for (unsigned id : kYesNoIDs) {
        if (CMessageSprite* button = GetDlgItem(id))
            button->ShowSprite(yesNo);
    }
    if (CMessageSprite* check = GetDlgItem(kCheckBoxID)) {
        check->ShowSprite(m_bShowCheckBox);
        AddUpdateDataPair(kCheckBoxID, &m_nCheckBoxValue, DATA_INT, 0, 0);
    }
    if (yesNo && m_pTopWnd) {
        m_pTopWnd->RegisterHotkey(this, 'Y', false, false, false);
        m_pTopWnd->RegisterHotkey(this, 'N', false, false, false);
    }

    // A message taller than its control pushes everything below it down;
    // the box was centred before, so it grows downward.
    int rendered;
    {
        // The text bitmap is read under its control's mutex, and the block gives the mutex back
        // before the sprites are moved. Without a bitmap the height counts as 0, so the box keeps
        // its size.
        wxMutexLocker lock(text->m_mutex);
        rendered = text->m_textBmp.GetBuffer() ? int(text->m_textBmp.m_nHeight) : 0;
    }
    const int room = text->m_rect.height - kTextSlack;
    // A control 60 high has room for 50. A message rendered 90 high gives a growth of 40: the
    // control becomes 100 high, and the box gains the same 40.
    if (rendered > room) {
        const int grow = rendered - room;
        const wxRect t = text->m_rect;
        text->MoveSprite(t.x, t.y, t.width, t.height + grow);
        // Hidden controls move as well. OK has to, because RenderBaseLayer takes the height of the
        // line from it even in a Yes/No box.
        for (unsigned id : kBelowText) {
            if (CMessageSprite* below = GetDlgItem(id)) {
                const wxRect r = below->m_rect;
                below->MoveSprite(r.x, r.y + grow, r.width, r.height);
            }
        }
        m_nClientHeight += unsigned(grow);
        MoveSprite(m_rect.x, m_rect.y, m_rect.width, m_rect.height + grow);
    }
    return true;
}

bool CSMessageDlg::RenderBaseLayer(unsigned now)
{
    if (!CDialogSprite::RenderBaseLayer(now))
        return false;
    // An icon number outside the strip draws no icon, and the box still renders.
    if (m_nIcon >= 0 && size_t(m_nIcon) < m_icons.m_images.size())
        CBasicImageResource::BlendImage(&m_canvas, m_icons.m_images[size_t(m_nIcon)], kIconAt.x, kIconAt.y, true,
                                        wxRect(), 256);
    // Both button sets rule the line off from where OK sits.
    const CMessageSprite* ok = GetDlgItem(MSGBOX_ID_OK);
    // Without an OK control y is -1, which the range check below turns into no line.
    const int y = ok ? ok->m_rect.y - kLineAboveButtons : -1;
    if (y >= 0 && y < int(m_canvas.m_nHeight)) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        // The first and last columns stay free: a canvas 300 wide is filled from 1 to 298. The max
        // keeps the end from falling before the start on a canvas one pixel wide.
        std::fill(row + 1, row + std::max(int(m_canvas.m_nWidth) - 1, 1), kLineColour);
    }
    return true;
}

void CSMessageDlg::Answer(int id)
{
    // When the bound values cannot be read the box stays open, and the user can answer again.
    if (UpdateData(true))
        EndDialog(id);
}

bool CSMessageDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON) {
        const unsigned id = uint32_t(mes->wparam);
        if (id == MSGBOX_ID_YES || id == MSGBOX_ID_NO)
            Answer(int(id));
    }
    // The base sees every message, Yes and No included; OK is not handled here and relies on it.
    return CDialogSprite::ProcessMessage(mes);
}

void CSMessageDlg::OnKeyDown(wxKeyEvent& event)
{
    // Keeps Y and N from ending an OK box with an answer it does not offer.
    if (m_nButtons != MSGBOX_YESNO)
        return;
    switch (event.GetKeyCode()) {
    case 'N':
    case 'n':
        Answer(MSGBOX_ID_NO);
        break;
    case 'Y':
    case 'y':
        Answer(MSGBOX_ID_YES);
        break;
    default:
        break;
    }
}
