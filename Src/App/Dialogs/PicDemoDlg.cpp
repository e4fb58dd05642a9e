/*
 * Shows one picture in a dialog that is fitted around it, with an optional title and line of text.
 * OnInitDialog must load the picture first, since MoveDlg derives the dialog's size and the places
 * of the controls from it.
 */
#include "PicDemoDlg.h"

#include <wx/filefn.h>

#include "BasicImageResource.h"

namespace {

constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 40;
constexpr int kButtonWidth = 100;
constexpr int kRowHeight = 20;

} // namespace

// The path is copied, but title and text are kept as bare pointers and must outlive the dialog.
CPicDemoDlg::CPicDemoDlg(const wchar_t* path, const wchar_t* title, const wchar_t* text)
    : m_pTitle(title), m_pText(text)
{
    if (path) {
        m_strPath = path;
        if (m_strPath.size() > kPathChars)
            m_strPath.resize(kPathChars);
    }
}

bool CPicDemoDlg::OnInitDialog()
{
    if (m_strPath.empty() || !wxFileExists(m_strPath) || !m_picture.LoadFile(m_strPath))
        return false;
    if (m_pTitle && !SetTitle(m_pTitle))
        return false;
    if (m_pText) {
        // This is where MoveDlg puts the line too, because with a text its c equals the picture's
        // height.
        const wxRect line(kPictureLeft, int(m_picture.m_nHeight) + 50, int(m_picture.m_nWidth), kRowHeight);
        if (!m_text.Create(this, nullptr, kTextID, line, kControlZ, m_pText, 0, 0))
            return false;
        wxMutexLocker lock(m_mutex);
        // The list gets a pointer to a member, so the text sprite is owned by the dialog and not
        // by the list.
        m_children.push_back(&m_text);
    }
    MoveDlg();
    return CDialogSprite::OnInitDialog();
}

void CPicDemoDlg::MoveDlg()
{
    const int w = int(m_picture.m_nWidth);
    // Without a text the dialog is one 20-pixel row shorter. A 200 x 150 picture with text gives a
    // 220 x 250 dialog with OK at (60, 220); without text it is 220 x 230 with OK at (60, 200).
    const int c = int(m_picture.m_nHeight) - (m_pText ? 0 : 20);
    const wxRect layout = m_rect;
    MoveSprite(layout.x + layout.width / 2 - (w + 20) / 2, layout.y + layout.height / 2 - (c + 100) / 2, w + 20,
               c + 100);
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite((w + 20) / 2 - kButtonWidth / 2, c + 70, kButtonWidth, kRowHeight);
    if (m_pText)
        m_text.MoveSprite(kPictureLeft, c + 50, w, kRowHeight);
    m_closeButton.MoveSprite(7, 1, 31, 31);
}

bool CPicDemoDlg::RenderBaseLayer(unsigned now)
{
    if (!CDialogSprite::RenderBaseLayer(now))
        return false;
    CBasicImageResource::BlendImage(&m_canvas, &m_picture, kPictureLeft, kPictureTop, true, wxRect(), 256);
    return true;
}

int ShowPicDemo(const wchar_t* path, const wchar_t* title, bool, const wchar_t* text)
{
    CPicDemoDlg dialog(path, title, text);
    if (!dialog.Create("IDD_DLG_DEMO", wxRect()))
        return 0;
    return dialog.DoModal();
}
