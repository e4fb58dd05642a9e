/*
 * Edits the tags of one photo, which can be picked from the library's tags or typed in.
 * EditPhotoTags creates the dialog and runs it, and OnInitDialog loads both tag lists. The buttons
 * change m_photoTags in memory and then refresh the lists and the button states. OnOK writes the
 * tags to the photo file and, once that has worked, renews the photo's database record.
 */
#include "AddTagDlg.h"

#include "BasicImageResource.h"
#include "EditSprite.h"
#include "FlatSimpleList.h"
#include "MessageCodes.h"
#include "PhotoCache.h"
#include "PhotoScanThread.h"
#include "QuorinApplication.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "TreeNode.h"

CAddTagDlg::CAddTagDlg(CPhotoCache& database) : m_db(database) {}

// Returns 0 when there is no path or the dialog cannot be created, otherwise the answer of
// DoModal. A null tagNode is allowed and leaves the library list empty.
int CAddTagDlg::EditPhotoTags(const wchar_t* photoPath, const CTreeNode* tagNode, CPhotoCache& database)
{
    if (!photoPath || !*photoPath)
        return 0;
    CAddTagDlg dialog(database);
    dialog.SetPhotoPath(photoPath);
    dialog.SetTagNode(tagNode);
    if (!dialog.Create("IDD_DLG_TAG", wxRect()))
        return 0;
    return dialog.DoModal();
}

// The suffix is added after the looked-up text; OnOK uses it to name the photo.
void CAddTagDlg::Say(const char* key, const wxString& suffix)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(wxString(text ? text : L"") + suffix, MSGBOX_ICON_ERROR,
                                                        MSGBOX_OK, false);
}

bool CAddTagDlg::OnInitDialog()
{
    // Drops images of an earlier run before the strip is loaded again.
    m_arrows.Free();
    // Cuts the picture into cells of kArrowCell; the count is tested before the images are taken
    // by index.
    if (!m_arrows.Create(CBasicImageResource::GetSkinPath("arrow.png").wc_str(), kArrowCell)
        || m_arrows.m_images.size() <= kLibraryTagArrow)
        return false;
    const struct {
        unsigned id;
        const CQuorinImage8* icon;
    } icons[] = {{kAddTagId, m_arrows.m_images[kLibraryTagArrow]}, {kNewTagId, m_arrows.m_images[kNewTagArrow]}};
    for (const auto& b : icons)
        if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(b.id)))
            button->SetIcon(b.icon);
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(kDelTagId)))
        button->SetIcon(L"close.png");
    if (auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(kNewTagEditId)))
        edit->SetMaxLength(kNewTagChars);
    // Through this pair UpdateData(true) in OnNewTag brings the typed text into m_strNewTag.
    AddUpdateDataPair(kNewTagEditId, &m_strNewTag, DATA_STRING, 0, 0);

    m_pList1 = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kLibraryListId));
    m_pList2 = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kPhotoListId));
    wxASSERT_MSG(m_pList1 && m_pList2, "IDD_DLG_TAG lacks a tag list");
    if (!m_pList1 || !m_pList2)
        return false;

    // Both sets of tags must be loaded before UpdateList, which copies them into the controls.
    GetFileTags();
    GetPhotoDBTags();
    UpdateButton();
    UpdateList();
    return CDialogSprite::OnInitDialog();
}

void CAddTagDlg::Free(bool all)
{
    // The lists belong to the dialog, so the pointers are cleared before the base class frees its
    // controls. The handlers treat null as no selection.
    m_pList1 = m_pList2 = nullptr;
    m_arrows.Free();
    CDialogSprite::Free(all);
}

void CAddTagDlg::GetFileTags()
{
    // A photo whose metadata cannot be read starts without tags; OK then
    // says that it cannot be written.
    if (m_pPhotoPath)
        m_photoTags.LoadFromFile(m_pPhotoPath);
}

void CAddTagDlg::GetPhotoDBTags()
{
    // Starts from empty, so a repeated call adds no duplicates and a null node leaves no tags.
    m_libraryTags.clear();
    if (!m_pTagNode)
        return;
    // Nodes without a name are skipped and names are cut to the length CPhotoTagEdit uses.
    // OnAddTag takes its text from this vector and not from the list control.
    for (const CTreeNode* child : m_pTagNode->m_childs)
        if (child->GetName() && *child->GetName())
            m_libraryTags.push_back(wxString(child->GetName()).Left(CPhotoTagEdit::kTagChars));
}

// Refills both lists in the order of their vectors, so a row number is also an index into the
// tags; OnAddTag and OnDelTag depend on that.
void CAddTagDlg::UpdateList()
{
    const struct {
        CFlatSimpleList* list;
        const std::vector<wxString>& tags;
    } lists[] = {{m_pList1, m_libraryTags}, {m_pList2, m_photoTags.Tags()}};
    for (const auto& l : lists) {
        if (!l.list)
            continue;
        l.list->ResetContents();
        for (const wxString& tag : l.tags)
            l.list->AddItem(tag.wc_str(), nullptr);
        l.list->UpdateTable();
        // Nothing is selected after a refill, so callers follow with UpdateButton to turn off the
        // buttons that need a selection.
        l.list->SelectItem(-1, false, false);
    }
}

void CAddTagDlg::EnableItem(unsigned id, bool enable)
{
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id)))
        button->EnableButton(enable);
}

// Derives the three states from the controls themselves. The typed text is read from the edit
// field because m_strNewTag lags behind it until UpdateData runs.
void CAddTagDlg::UpdateButton()
{
    const auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(kNewTagEditId));
    EnableItem(kAddTagId, m_pList1 && m_pList1->GetCurSel() >= 0);
    EnableItem(kNewTagId, edit && edit->GetCount() > 0);
    EnableItem(kDelTagId, m_pList2 && m_pList2->GetCurSel() >= 0);
}

bool CAddTagDlg::ProcessMessage(SpriteMesPtr mes)
{
    // No sender is checked, since UpdateButton looks at both lists and the edit field anyway.
    if (mes && (mes->code == SMES_TREE_SELECT || mes->code == SMES_EDIT_CHANGED))
        UpdateButton();
    return CDialogSprite::ProcessMessage(mes);
}

// The common path for picked and typed tags; true means the tag was added. A tag with a blank
// brings a message, while the other refusals pass silently and leave the lists and their selection
// alone.
bool CAddTagDlg::AddTagToList(const wxString& text)
{
    const CPhotoTagEdit::AddResult result = m_photoTags.Add(text);
    if (result == CPhotoTagEdit::AddResult::HasBlank)
        Say("Tagnoblank", wxString());
    if (result != CPhotoTagEdit::AddResult::Added)
        return false;
    UpdateList();
    UpdateButton();
    return true;
}

void CAddTagDlg::OnAddTag()
{
    const int row = m_pList1 ? m_pList1->GetCurSel() : -1;
    if (row >= 0 && size_t(row) < m_libraryTags.size() && !m_libraryTags[size_t(row)].empty())
        AddTagToList(m_libraryTags[size_t(row)]);
}

void CAddTagDlg::OnNewTag()
{
    // A refused tag leaves the typed text in the field, where it can be corrected.
    if (!UpdateData(true) || m_strNewTag.empty() || !AddTagToList(m_strNewTag))
        return;
    m_strNewTag.clear();
    if (auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(kNewTagEditId)))
        edit->SetText(L"", false);
    // Runs again because AddTagToList set the buttons while the field still held text.
    UpdateButton();
}

void CAddTagDlg::OnDelTag()
{
    const int row = m_pList2 ? m_pList2->GetCurSel() : -1;
    if (row >= 0)
        m_photoTags.Remove(size_t(row));
    UpdateList();
    UpdateButton();
}

void CAddTagDlg::OnBtnClicked(unsigned id)
{
    switch (id) {
    case kDelTagId:
        OnDelTag();
        break;
    case kNewTagId:
        OnNewTag();
        break;
    case kAddTagId:
        OnAddTag();
        break;
    default:
        break;
    }
    // Each click is passed on to the base class, including the three handled above.
    CDialogSprite::OnBtnClicked(id);
}

bool CAddTagDlg::OnOK()
{
    if (!m_pPhotoPath)
        return false;
    // The file is written before the database: ReplacePhotoData gets just the path, so the new
    // tags must already be in the file. When saving fails the dialog stays open with the tags
    // still in memory, so the user can shorten them or try again.
    switch (m_photoTags.SaveToFile(m_pPhotoPath)) {
    case CPhotoTagEdit::SaveResult::TooLong:
        Say("TagTooLong", wxString());
        return false;
    case CPhotoTagEdit::SaveResult::Failed:
        Say("AddTagFailed", m_pPhotoPath);
        return false;
    case CPhotoTagEdit::SaveResult::Saved:
        break;
    }
    // A record that cannot be built leaves the old one: the file holds the
    // tags, and the next scan picks them up.
    if (CPhotoScanThread::ReplacePhotoData(m_db, m_pPhotoPath))
        m_db.Maintance();
    return CDialogSprite::OnOK();
}
