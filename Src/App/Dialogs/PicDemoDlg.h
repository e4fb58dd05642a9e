#pragma once
#include <string>

#include "DialogSprite.h"
#include "SStaticText.h"

// Shows a picture that demonstrates a tool option (layout "IDD_DLG_DEMO"),
// with a title and an optional line of text below it; the dialog takes the
// picture's size, centred where the layout would lie.
class CPicDemoDlg : public CDialogSprite {
public:
    static constexpr unsigned kTextID = 9999;
    // Paths longer than this many characters are cut.
    static constexpr size_t kPathChars = 1023;

    CPicDemoDlg(const wchar_t* path, const wchar_t* title, const wchar_t* text);

    bool OnInitDialog() override;
    bool RenderBaseLayer(unsigned now) override;
    // Sizes the dialog around the picture, keeping its centre, and places the
    // OK button, the text line and the close button.
    void MoveDlg();

    std::wstring m_strPath;
    const wchar_t* m_pTitle;
    const wchar_t* m_pText;
    CQuorinImage8 m_picture;
    CSStaticText m_text;
};

// Runs the demonstration dialog: its end code (5100 OK, 5101 closed), or 0
// when the layout or the picture cannot be loaded. The title and the text
// may be null; `unused` has no effect.
int ShowPicDemo(const wchar_t* path, const wchar_t* title, bool unused, const wchar_t* text);
