#include "MaskHandOff.h"

#include "AfterMattingDlg.h"
#include "Channel8.h"
#include "EditPage.h"
#include "ExtractionActions.h"
#include "InOutMaskPage.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "STabFrame.h"

CMaskHandOff::CMaskHandOff(CSTabFrame* tabs)
    : m_runDialog([](CAfterMattingDlg& dlg) {
          return dlg.Create("IDD_DLG_AFTERMAT", wxRect()) ? dlg.DoModal() : 0;
      }),
      m_say([](const char* key) {
          QuorinMessageBox(g_App.m_StringTab.Str(key), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
      }),
      m_pTabs(tabs)
{
}

bool CMaskHandOff::MaskImage(const CQuorinImage16* image, int type, CMaskPage::FinishCallback callback,
                             const wchar_t* sourcePath)
{
    if ((type != kInOut && type != kStroke) || !m_pTabs)
        return false;
    auto* page = new CInOutMaskPage(g_App.m_StringTab.Str("pageInout"));
    page->SetStrokeMode(type == kStroke);
    CSTabPage* calling = m_pTabs->GetCurPage();
    if (!page->PreCreate(image, std::move(callback)) || m_pTabs->AddPage(page) < 0) {
        delete page;
        m_say("unexpect");
        return false;
    }
    wcsncpy(page->m_Doc.m_szSrcPath, sourcePath ? sourcePath : L"", CMaskDoc::kPathChars - 1);
    page->m_Doc.m_szSrcPath[CMaskDoc::kPathChars - 1] = 0;
    page->m_pCallingPage = calling;
    page->m_bAutoDelete = true;
    m_pTabs->SetCurPage(page, true);
    m_pTabs->UpdateTitleBar();
    return true;
}

bool CMaskHandOff::ExtractLayer(CSEditPage* page, int type)
{
    CQuorinImage16* layer = page ? page->GetCurLayerImage() : nullptr;
    if (!layer)
        return false;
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
    auto* edit = dynamic_cast<CSEditPage*>(page->m_pCallingPage);
    if (!edit || !m_pTabs)
        return false;
    if (!page->HaveModified())
        return true;
    m_pTabs->SetCurPage(edit, true);
    page->m_Doc.m_SrcImage.Free();
    CQuorinImage16* result = &page->m_Doc.m_Image;
    wxASSERT_MSG(edit->m_doc.m_rgpLayers.size(), "Dlg.m_pDoc->m_rgpLayers.size()");
    CAfterMattingDlg dlg;
    dlg.m_pDoc = &edit->m_doc;
    dlg.m_pResult = result;
    // New backgrounds and the effects for what lies behind the object come
    // with their dialogs; until then their tiles are not offered.
    dlg.m_unavailable = {CAfterMattingDlg::kChangeBack, CAfterMattingDlg::kGraphicBack, CAfterMattingDlg::kMoreTile};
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
    return DoChoice(edit, result, dlg.m_nChoice, dlg.m_nOption);
}

bool CMaskHandOff::DoChoice(CSEditPage* edit, CQuorinImage16* result, int choice, unsigned option)
{
    COVDoc& doc = edit->m_doc;
    CChannel8 mask;
    if (!CExtractionActions::StoreMask(result, &mask))
        return false;
    switch (choice) {
    case CAfterMattingDlg::kDeleteOutside:
        if (CExtractionActions::OnDeleteOutSide(&doc, result))
            Backup(edit, "matDelete");
        break;
    case CAfterMattingDlg::kSeparate:
    case CAfterMattingDlg::kDuplicate:
        if (CExtractionActions::OnSplitToLayer(&doc, result, choice == CAfterMattingDlg::kSeparate,
                                               g_App.m_StringTab.Str("matLayer")))
            Backup(edit, choice == CAfterMattingDlg::kSeparate ? "matSeperate" : "matduplicate");
        break;
    default:
        // Choices the dialog does not offer.
        return false;
    }
    if (option && doc.m_sizeCavas.x == int(mask.m_nWidth) && doc.m_sizeCavas.y == int(mask.m_nHeight) &&
        choice != CAfterMattingDlg::kChangeBack) {
        wxMutexLocker lock(doc.m_Lock);
        if (doc.m_Channel.DuplicateFrom(&mask))
            doc.m_bModified = true;
    }
    edit->m_view.UpdateView();
    return true;
}
