/*
 * Opens an extraction page on a picture and, once that page finishes, carries the user's choice
 * out on the edit page. MaskImage builds the page and gives it the finish callback and the page to
 * return to. For a layer the callback leads to OnMaskingOverFromDoc, which shows the dialog again
 * for as long as DoChoice answers kAskAgain. DoChoice makes a mask from the result, has the
 * document changed and then records the history step. A false return from the callback keeps the
 * extraction page, and with it the result, open.
 */
#include "MaskHandOff.h"

#include <algorithm>
#include <iterator>

#include "AfterMattingDlg.h"
#include "BlueMaskPage.h"
#include "Channel8.h"
#include "EditPage.h"
#include "ExtractionActions.h"
#include "GraphicBackDlg.h"
#include "InOutMaskPage.h"
#include "MatWizardDlg.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "STabFrame.h"
#include "ToolManagement.h"

#include <wx/filedlg.h>

namespace {
// The effect choices: the object is copied to a layer, its place in the layer
// it came from filled, and the edit page opens the effect's dialog on that
// layer (the second value tells it the command comes from an extraction).
struct EFFECT_CHOICE {
    int choice;
    unsigned command;
};
// DoChoice looks a choice up here only after its own cases. A choice found in neither place counts
// as done, without a change or a history step.
constexpr EFFECT_CHOICE kEffects[] = {
    {CAfterMattingDlg::kBlurBack, 13009}, {CAfterMattingDlg::kDegrade, 13031},
    {CAfterMattingDlg::kFilter, 13013},   {CAfterMattingDlg::kFilm, 11007},
    {CAfterMattingDlg::kCurve, 11005},    {CAfterMattingDlg::kColorAdjust, 12008},
    {CAfterMattingDlg::kColorCurve, 12004}, {CAfterMattingDlg::kColorMix, 12006},
    {CAfterMattingDlg::kTone, 12007},
};
constexpr long long kFromExtraction = 128;
} // namespace

// Each question to the user is a replaceable function, and these defaults show the real dialogs. A
// runner answers 0 when the layout cannot be created, which callers must keep apart from a cancel:
// 0 means that the user was never asked.
CMaskHandOff::CMaskHandOff(CSTabFrame* tabs)
    : m_runDialog([](CAfterMattingDlg& dlg) {
          return dlg.Create("IDD_DLG_AFTERMAT", wxRect()) ? dlg.DoModal() : 0;
      }),
      m_runGraphicBack([](CGraphicBackDlg& dlg) {
          return dlg.Create("IDD_DLG_GRAPHBK", wxRect()) ? dlg.DoModal() : 0;
      }),
      m_runWizard([](CMatWizardDlg& dlg) { return dlg.Create("IDD_DLG_MATWIZARD", wxRect()) ? dlg.DoModal() : 0; }),
      m_say([](const char* key) {
          QuorinMessageBox(g_App.m_StringTab.Str(key), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
      }),
      m_choosePicture([] {
          wxFileDialog chooser(nullptr, wxString(), wxString(), wxString(),
                               wxString(g_App.m_StringTab.Str("AllSupportFile")), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
          return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
      }),
      m_pTabs(tabs)
{
}

bool CMaskHandOff::MaskImage(const CQuorinImage16* image, int type, CMaskPage::FinishCallback callback,
                             const wchar_t* sourcePath)
{
    if ((type != kChromaKey && type != kInOut && type != kStroke) || !m_pTabs)
        return false;
    CMaskPage* page = nullptr;
    if (type == kChromaKey) {
        auto* chroma = new CBlueMaskPage(g_App.m_StringTab.Str("pageBluescreen"));
        chroma->m_panel.m_pBatch = m_pBatch;
        page = chroma;
    } else {
        auto* inOut = new CInOutMaskPage(g_App.m_StringTab.Str("pageInout"));
        inOut->SetStrokeMode(type == kStroke);
        page = inOut;
    }
    // Read before the new page is added and made current, because this is the page
    // OnMaskingOverFromDoc goes back to.
    CSTabPage* calling = m_pTabs->GetCurPage();
    // PreCreate runs first, so a page that could not take the picture never enters the tab frame.
    // On either failure the page still belongs to this method, which deletes it.
    if (!page->PreCreate(image, std::move(callback)) || m_pTabs->AddPage(page) < 0) {
        delete page;
        m_say("unexpect");
        return false;
    }
    // At most 1023 characters are copied. wcsncpy writes no terminator when the path is that long
    // or longer, so the last element, index 1023, is set to zero by hand. A null path is stored as
    // an empty one.
    wcsncpy(page->m_Doc.m_szSrcPath, sourcePath ? sourcePath : L"", CMaskDoc::kPathChars - 1);
    page->m_Doc.m_szSrcPath[CMaskDoc::kPathChars - 1] = 0;
    page->m_pCallingPage = calling;
    page->m_bAutoDelete = true;
    m_pTabs->SetCurPage(page, true);
    m_pTabs->UpdateTitleBar();
    return true;
}

int CMaskHandOff::KindOfWizardChoice(int choice)
{
    switch (choice) {
    case CMatWizardDlg::kStroke:
        return kStroke;
    case CMatWizardDlg::kInOut:
        return kInOut;
    case CMatWizardDlg::kChromaKey:
        return kChromaKey;
    default:
        return -1;
    }
}

bool CMaskHandOff::ExtractByWizard(const CQuorinImage16* photo, const wchar_t* sourcePath,
                                   CMaskPage::FinishCallback callback)
{
    CMatWizardDlg wizard;
    if (!m_runWizard || m_runWizard(wizard) != CDialogSprite::kIDOK)
        return false;
    const int kind = KindOfWizardChoice(wizard.GetChoice());
    // A choice without a matching kind gives -1 and stops here, before the callback is moved or a
    // page is made.
    return kind >= 0 && MaskImage(photo, kind, std::move(callback), sourcePath);
}

bool CMaskHandOff::ExtractLayer(CSEditPage* page, int type)
{
    CQuorinImage16* layer = page ? page->GetCurLayerImage() : nullptr;
    if (!layer)
        return false;
    // The callback runs long after this call has returned and keeps a plain pointer to this
    // object, so the hand-off must outlive the extraction pages it opens.
    return MaskImage(layer, type, [this](CMaskPage* p) { return OnMaskingOverFromDoc(p); }, page->m_doc.m_szName);
}

void CMaskHandOff::Backup(CSEditPage* edit, const char* key)
{
    edit->m_history.Backup(kWholeDocumentStep, -1, g_App.m_StringTab.Str(key), false, 0, nullptr, 0);
}

bool CMaskHandOff::OnMaskingOverFromDoc(CMaskPage* page)
{
    if (!page)
        return true;
    // The calling page is whatever was current when the extraction began. If it is not an edit
    // page there is no document to change, and false keeps the result on its page.
    auto* edit = dynamic_cast<CSEditPage*>(page->m_pCallingPage);
    if (!edit || !m_pTabs)
        return false;
    if (!page->HaveModified())
        return true;
    // The source copy stays until the page closes, so that a page left open
    // by a failed step can still extract.
    m_pTabs->SetCurPage(edit, true);
    CQuorinImage16* result = &page->m_Doc.m_Image;
    wxASSERT_MSG(edit->m_doc.m_rgpLayers.size(), "Dlg.m_pDoc->m_rgpLayers.size()");
    for (;;) {
        // A fresh dialog is made for each round, so no choice or option is left over from a round
        // whose own question was cancelled.
        CAfterMattingDlg dlg;
        dlg.m_pDoc = &edit->m_doc;
        dlg.m_pResult = result;
        const int end = m_runDialog(dlg);
        if (end == 0) {
            // The dialog could not be shown: the object is kept on a layer of
            // its own rather than lost.
            if (CExtractionActions::OnSplitToLayer(&edit->m_doc, result, false, g_App.m_StringTab.Str("matLayer")))
                Backup(edit, "matduplicate");
            m_say("aftermatfailed");
            return true;
        }
        if (end != CDialogSprite::kIDOK)
            return true;
        const int outcome = DoChoice(edit, result, dlg.m_nChoice, dlg.m_nOption);
        if (outcome == kAskAgain)
            continue;
        if (outcome == kFailed) {
            m_say("unexpect");
            return false;
        }
        return true;
    }
}

int CMaskHandOff::OnGraphicBack(CSEditPage* edit, CQuorinImage16* result)
{
    CGraphicBackDlg dlg;
    dlg.SetCutOut(result);
    dlg.SetEditedDocument(edit);
    const int end = m_runGraphicBack ? m_runGraphicBack(dlg) : 0;
    if (end == CDialogSprite::kIDCancel)
        return kAskAgain;
    // A dialog that never opened has changed nothing.
    return end == CDialogSprite::kIDOK ? kDone : kFailed;
}

int CMaskHandOff::DoChoice(CSEditPage* edit, CQuorinImage16* result, int choice, unsigned option)
{
    COVDoc& doc = edit->m_doc;
    // Made before the choice is carried out because two later steps need it: the fill behind the
    // object for the effects, and the selection at the end.
    CChannel8 mask;
    // Every failure below is told and keeps the extraction page open, so the
    // result is never dropped without a word.
    if (!CExtractionActions::StoreMask(result, &mask))
        return kFailed;
    switch (choice) {
    case CAfterMattingDlg::kChangeBack: {
        const wxString path = m_choosePicture ? m_choosePicture() : wxString();
        if (path.empty())
            return kAskAgain;
        if (!CExtractionActions::OnChangeBack(&doc, result, option != 0, path.wc_str(),
                                              g_App.m_StringTab.Str("matLayer")))
            return kFailed;
        // OnChangeBack and the background dialog leave the modified mark to this method, while
        // OnDeleteOutSide and OnSplitToLayer set it themselves.
        doc.m_bModified = true;
        Backup(edit, "matChangeBack");
        break;
    }
    case CAfterMattingDlg::kGraphicBack: {
        const int outcome = OnGraphicBack(edit, result);
        if (outcome != kDone)
            return outcome;
        doc.m_bModified = true;
        Backup(edit, "matChangeBack");
        break;
    }
    case CAfterMattingDlg::kDeleteOutside:
        if (!CExtractionActions::OnDeleteOutSide(&doc, result))
            return kFailed;
        Backup(edit, "matDelete");
        break;
    case CAfterMattingDlg::kSeparate:
    case CAfterMattingDlg::kDuplicate:
        if (!CExtractionActions::OnSplitToLayer(&doc, result, choice == CAfterMattingDlg::kSeparate,
                                                g_App.m_StringTab.Str("matLayer")))
            return kFailed;
        Backup(edit, choice == CAfterMattingDlg::kSeparate ? "matSeperate" : "matduplicate");
        break;
    default: {
        const EFFECT_CHOICE* effect = std::find_if(std::begin(kEffects), std::end(kEffects),
                                                   [choice](const EFFECT_CHOICE& e) { return e.choice == choice; });
        // Choices the dialog does not offer.
        if (effect == std::end(kEffects))
            return kDone;
        // The object is copied, not cut, so the old layer keeps all its pixels for the fill to
        // work on. The call returns that old layer, the one the effect is meant for, and not the
        // new one.
        const wxSharedPtr<COVLayer> previous =
            CExtractionActions::OnSplitToLayer(&doc, result, false, g_App.m_StringTab.Str("matLayer"));
        if (!previous)
            return kFailed;
        {
            // The fill writes straight into the layer's pixels, so the layer's lock is held for
            // its whole length.
            wxMutexLocker lock(previous->m_Lock);
            CExtractionActions::SmartExtend(&previous->m_Bmp, &mask);
        }
        // Adding the object made its new layer current. The old layer is found again by pointer
        // and made current, so that the effect opens on the filled background and not on the
        // object.
        for (size_t i = 0; i < doc.m_rgpLayers.size(); ++i) {
            if (doc.m_rgpLayers[i].get() == previous.get())
                doc.SetCurLayer(int(i));
        }
        // The step stores the document as it is now, so it is taken after
        // the fill: undoing the effect comes back to what the user saw.
        Backup(edit, "matduplicate");
        edit->PostMessage(SMES_MENU_COMMAND, effect->command, kFromExtraction);
        // Clearing the option skips the selection step below, so an effect choice leaves the
        // document's selection as it was.
        option = 0;
        break;
    }
    }
    // The mask has the layer's size, so it can serve as the selection only when the canvas is just
    // as large: a 400 by 300 mask on an 800 by 600 canvas is not used. kChangeBack is left out
    // because OnChangeBack has already built the selection, with the object at its place on the
    // new canvas.
    if (option && doc.m_sizeCavas.x == int(mask.m_nWidth) && doc.m_sizeCavas.y == int(mask.m_nHeight) &&
        choice != CAfterMattingDlg::kChangeBack) {
        wxMutexLocker lock(doc.m_Lock);
        if (doc.m_Channel.DuplicateFrom(&mask))
            doc.m_bModified = true;
    }
    edit->m_view.UpdateView();
    // On a new background the object is placed next: the transform tool
    // takes it (a tool that cannot enter leaves none current).
    if (choice == CAfterMattingDlg::kChangeBack || choice == CAfterMattingDlg::kGraphicBack)
        edit->SelectTool(&g_Tools.m_transTool);
    return kDone;
}
