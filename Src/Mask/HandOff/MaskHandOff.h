#pragma once
#include <functional>

#include "MaskPage.h"

class CAfterMattingDlg;
class CGraphicBackDlg;
class CSEditPage;
class CSTabFrame;

// The way between the edit pages and the extraction workspace: an edit
// page's current layer opens in an extraction page of the tab frame, and when
// the user finishes, the edit page comes back, the after-extraction dialog
// asks what to do with the object, and the choice is carried out on the edit
// page's document as one whole-document history step.
class CMaskHandOff {
public:
    // Kinds of extraction.
    enum : int { kChromaKey = 0, kInOut = 1, kStroke = 2 };
    // The step type of a whole-document history step.
    static constexpr int kWholeDocumentStep = 255;
    // Runs the after-extraction dialog (made from its layout) and returns its
    // end code; 0 when it could not be shown.
    using DialogRunner = std::function<int(CAfterMattingDlg& dlg)>;
    // Runs the generated-background dialog (made from its layout) and
    // returns its end code; 0 when it could not be shown.
    using GraphicRunner = std::function<int(CGraphicBackDlg& dlg)>;
    // Tells the user the text of a string-table key.
    using Say = std::function<void(const char* key)>;
    // Asks for the picture of a new background; empty when cancelled.
    using ChoosePicture = std::function<wxString()>;
    // Outcomes of a choice.
    enum : int { kAskAgain = -1, kFailed = 0, kDone = 1 };

    explicit CMaskHandOff(CSTabFrame* tabs);

    // Opens an extraction page on a copy of the image as the current page:
    // kInOut or kStroke (the inside/outside page in stroke mode). False for
    // other kinds, or when the page cannot be made ("unexpect" is said).
    bool MaskImage(const CQuorinImage16* image, int type, CMaskPage::FinishCallback callback,
                   const wchar_t* sourcePath);
    // The edit page's extraction command on its current layer.
    bool ExtractLayer(CSEditPage* page, int type);
    // The finish callback of an extraction started from an edit page: null
    // (cancelled) or an unchanged result lets the page close; otherwise the
    // edit page becomes current and the dialog's choice is carried out. True
    // lets the extraction page close.
    bool OnMaskingOverFromDoc(CMaskPage* page);
    // Carries out a choice on the edit page's document; the option puts the
    // object's mask into the document's selection. kAskAgain when the user
    // cancelled the choice's own question, kFailed when the choice could
    // not be carried out (the extraction page then stays open).
    int DoChoice(CSEditPage* edit, CQuorinImage16* result, int choice, unsigned option);
    // Puts the object on a generated background through its dialog:
    // kAskAgain when the dialog was cancelled, kFailed when it could not be
    // shown, kDone when the document holds the background and the object.
    int OnGraphicBack(CSEditPage* edit, CQuorinImage16* result);

    DialogRunner m_runDialog;
    GraphicRunner m_runGraphicBack;
    Say m_say;
    ChoosePicture m_choosePicture;

private:
    // Records a whole-document step captioned with the key's text.
    static void Backup(CSEditPage* edit, const char* key);

    CSTabFrame* m_pTabs;
};
