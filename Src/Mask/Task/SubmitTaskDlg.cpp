/*
 * Collects the sender's details, encodes the picture once when the dialog opens and hands copies
 * to the upload worker. OnInitDialog fills the fields and m_jpeg; OnOK leads to OnSubmit, which
 * checks, saves and starts the job. The outcome comes back later as SMES_TASK_SENT in
 * ProcessMessage.
 */
#include "SubmitTaskDlg.h"

#include "EditSprite.h"
#include "GlobalData.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SubmitTaskThread.h"

namespace {
constexpr const char* kUser = "User";
constexpr const char* kTaskSection = "Task";
// The colour space argument of the dither: sRGB.
constexpr int kToSRGB = 1;
constexpr int kInfoIcon = 0;
constexpr int kErrorIcon = 3;
constexpr int kOKButton = 4;

struct RESULT_TEXT {
    TASK_RESULT result;
    const char* key;
};
constexpr RESULT_TEXT kResultTexts[] = {
    {TASK_RESULT::kSent, "taskSent"},           {TASK_RESULT::kNoConnection, "taskNoConnection"},
    {TASK_RESULT::kRejected, "taskRejected"},   {TASK_RESULT::kBadReply, "taskFailed"},
    {TASK_RESULT::kSendFailed, "taskFailed"},   {TASK_RESULT::kBusy, "taskBusy"},
    {TASK_RESULT::kCancelled, "taskFailed"},
};
} // namespace

// An upload may still be running when the dialog goes, so the worker has to drop it as its
// receiver.
CSubmitTaskDlg::~CSubmitTaskDlg() { CSubmitTaskThread::ForgetReceiver(this); }

const char* CSubmitTaskDlg::ResultKey(TASK_RESULT result)
{
    for (const RESULT_TEXT& t : kResultTexts)
        if (t.result == result)
            return t.key;
    // A result without a table entry still gets a text.
    return "taskFailed";
}

bool CSubmitTaskDlg::IsValidSubmit(const std::wstring& name, const std::wstring& email)
{
    // "a@bc" passes with exactly 4 characters, "a@b" is too short.
    return name.size() >= 3 && email.size() >= 4 && email.find(L'@') != std::wstring::npos;
}

TASK_SERVER CSubmitTaskDlg::GetServer()
{
    TASK_SERVER server;
    wxString host;
    g_Data.GetProfileString(kTaskSection, "Server", wxString(), host);
    server.strHost = host.ToStdString();
    // The structure's own initial value serves as the default, so a profile without the entry
    // leaves it unchanged; both timeouts work the same way.
    server.nPort = uint16_t(g_Data.GetProfileInt(kTaskSection, "Port", server.nPort));
    server.nConnectTimeoutMs = g_Data.GetProfileInt(kTaskSection, "ConnectTimeoutMs", server.nConnectTimeoutMs);
    server.nIoTimeoutMs = g_Data.GetProfileInt(kTaskSection, "TimeoutMs", server.nIoTimeoutMs);
    return server;
}

bool CSubmitTaskDlg::OnInitDialog()
{
    const struct {
        unsigned id;
        int chars;
    } fields[] = {{kNameID, kNameChars}, {kEmailID, kEmailChars}, {kMessageID, kMessageChars}};
    for (const auto& f : fields) {
        // The cast gives null both for a missing control and for one of another kind.
        auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(f.id));
        if (!edit)
            return false;
        edit->SetMaxLength(f.chars);
    }
    wxString name, email;
    g_Data.GetProfileString(kUser, "Name", wxString(), name);
    g_Data.GetProfileString(kUser, "Email", wxString(), email);
    // Text from the profile has not passed through the editor's limit, so it is cut to the same
    // length here.
    m_strName = name.ToStdWstring().substr(0, kNameChars);
    m_strEmail = email.ToStdWstring().substr(0, kEmailChars);
    m_strMessage.clear();
    // Ties each control to its member by address: UpdateData(false) fills the controls,
    // UpdateData(true) in OnSubmit reads them back.
    AddUpdateDataPair(kNameID, &m_strName, DATA_STRING, 0, 0);
    AddUpdateDataPair(kEmailID, &m_strEmail, DATA_STRING, 0, 0);
    AddUpdateDataPair(kMessageID, &m_strMessage, DATA_STRING, 0, 0);
    if (!UpdateData(false))
        return false;
    CQuorinImage8 picture;
    if (!m_pPicture || !m_pPicture->To8BitWithDither(&picture, kToSRGB))
        return false;
    // A failed encoding leaves no picture: the upload then ends without one.
    m_jpeg.clear();
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (CImageCodec::SaveJpegFileMem(&data, &size, &picture, kJpegQuality) && data)
        m_jpeg.assign(data, data + size);
    // The bytes have been copied by now. This also runs after a failed encoding, where deleting
    // null does nothing.
    delete[] data;
    return CDialogSprite::OnInitDialog();
}

void CSubmitTaskDlg::OnSetDefaultFocus()
{
    if (CMessageSprite* name = GetDlgItem(kNameID)) {
        if (m_pTopWnd)
            m_pTopWnd->Focus(name, false);
    }
}

void CSubmitTaskDlg::Say(const char* key, int icon)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    QuorinMessageBox(text ? text : L"", icon, kOKButton, false);
}

bool CSubmitTaskDlg::OnOK()
{
    // The dialog stays open: the user may send again or cancel.
    OnSubmit();
    return false;
}

void CSubmitTaskDlg::OnSubmit()
{
    if (!UpdateData(true))
        return;
    // Both refusals come before the profile is written, so rejected details are not saved.
    if (!IsValidSubmit(m_strName, m_strEmail)) {
        Say("dlgInvalidSubmit", kInfoIcon);
        return;
    }
    if (CSubmitTaskThread::IsBusy()) {
        Say("taskBusy", kInfoIcon);
        return;
    }
    g_Data.WriteProfileString(kUser, "Name", m_strName);
    g_Data.WriteProfileString(kUser, "Email", m_strEmail);
    TASK_JOB job;
    job.strName = m_strName;
    job.strEmail = m_strEmail;
    job.strMessage = m_strMessage;
    // A copy, so the same picture can be sent again from the open dialog.
    job.jpeg = m_jpeg;
    TASK_RESULT result = TASK_RESULT::kSent;
    // Success is silent here, as the outcome arrives by message. If the start fails, only kBusy
    // keeps its own text; any other result is reported as a failed send.
    if (!CSubmitTaskThread::Start(g_pMainWindow, this, GetServer(), std::move(job), &result))
        Say(ResultKey(result == TASK_RESULT::kBusy ? result : TASK_RESULT::kSendFailed), kErrorIcon);
}

bool CSubmitTaskDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_TASK_SENT) {
        const auto result = static_cast<TASK_RESULT>(mes->wparam);
        Say(ResultKey(result), result == TASK_RESULT::kSent ? kInfoIcon : kErrorIcon);
        return true;
    }
    return CDialogSprite::ProcessMessage(mes);
}
