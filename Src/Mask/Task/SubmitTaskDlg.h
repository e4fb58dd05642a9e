#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "DialogSprite.h"
#include "TaskExchange.h"

class CQuorinImage16;

// The task upload's dialog (layout "IDD_DLG_TASK"): the user's name (1234),
// e-mail address (1231) and a message (1232) go with the picture of the
// extraction, as JPEG, to the support server. The layout tells the user that
// picture and message travel unencrypted. OK (5100) checks the details,
// keeps name and address in the profile and starts the upload on its worker;
// the dialog stays open and reports the outcome when it arrives. One upload
// runs at a time.
class CSubmitTaskDlg : public CDialogSprite {
public:
    enum : unsigned { kNameID = 1234, kEmailID = 1231, kMessageID = 1232 };
    static constexpr int kNameChars = TaskProtocol::kNameChars - 1;
    static constexpr int kEmailChars = TaskProtocol::kEmailChars - 1;
    static constexpr int kMessageChars = TaskProtocol::kMessageChars;
    // quality 90 in the codec's convention, without chroma subsampling.
    static constexpr int kJpegQuality = 190;

    ~CSubmitTaskDlg() override;

    // Limits and prefills the editors and encodes the picture; false (the
    // dialog closes) when the picture cannot be converted.
    bool OnInitDialog() override;
    void OnSetDefaultFocus() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // OK (the button or Return) submits and keeps the dialog open.
    bool OnOK() override;

    // A name of 3 characters or more and an address of 4 or more with "@".
    static bool IsValidSubmit(const std::wstring& name, const std::wstring& email);
    // Where the server is and how long the client waits, from the profile.
    static TASK_SERVER GetServer();
    // The key of the text that reports an upload's outcome.
    static const char* ResultKey(TASK_RESULT result);

    // The picture to send, the caller's; set after Create, before DoModal.
    CQuorinImage16* m_pPicture = nullptr;
    std::vector<uint8_t> m_jpeg;
    std::wstring m_strName;
    std::wstring m_strEmail;
    std::wstring m_strMessage;

private:
    void OnSubmit();
    void Say(const char* key, int icon);
};
