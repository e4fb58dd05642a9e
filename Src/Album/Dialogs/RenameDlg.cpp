/*
 * Renames one photo or converts several to another format. Files are collected first, since
 * OnInitDialog refuses an empty set and picks the single or the multiple mode by their number. The
 * controls then feed m_strName, m_nTargetType and the delete box, and Job turns this state into a
 * CRenameConvert. ShowOutcome describes the plan of such a job after each change, and OnOK runs
 * one built in the same way, so preview and result rest on the same inputs.
 */
#include "RenameDlg.h"

#include <sys/stat.h>

#include <algorithm>

#include <wx/filename.h>

#include "EditSprite.h"
#include "FormatCheck.h"
#include "MessageCodes.h"
#include "PhotoItem.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SCheckBox.h"
#include "SMessageDlg.h"
#include "SStaticText.h"

namespace {

constexpr int kMenuZ = 201;

// The format menu: item, target type and caption key.
struct FORMAT_ITEM {
    unsigned item;
    int type;
    const char* key;
};
// Serves the menu, the choice and the button's caption alike. A type without an entry leaves the
// caption as it is, so a single photo of another format keeps showing its own extension.
constexpr FORMAT_ITEM kFormats[] = {
    {CRenameDlg::kMenuJpg, IMAGE_TYPE_JPEG, "fmtJpg"},
    {CRenameDlg::kMenuBmp, IMAGE_TYPE_BMP, "fmtBmp"},
    {CRenameDlg::kMenuPng, IMAGE_TYPE_PNG, "fmtPng"},
};

// Never returns null, so the result can go straight into a wxString or a format check.
const wchar_t* Text(const char* key)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    return text ? text : L"";
}

wxString FileNameOf(const wxString& path)
{
    return wxFileName(path, wxPATH_UNIX).GetFullName();
}

// lstat does not follow links, so a link to a folder does not count as one; neither does a path
// that cannot be read.
bool IsFolder(const wchar_t* path)
{
    struct stat st;
    return ::lstat(wxString(path).fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int CRenameDlg::RenamePhotos(const std::vector<const CPhotoItem*>& selected)
{
    CRenameDlg dialog;
    // Folders are left out by their item type and again by what is on disk. A path that AddFile
    // refuses is left out silently, and 0 is returned when nothing remains.
    for (const CPhotoItem* item : selected)
        if (item && item->m_nType != CPhotoItem::kFolderType && !IsFolder(item->m_szPath))
            dialog.AddFile(item->m_szPath, item->m_szName);
    if (dialog.m_files.empty() || !dialog.Create("IDD_DLG_RENAME", wxRect()))
        return 0;
    return dialog.DoModal();
}

bool CRenameDlg::AddFile(const wxString& path, const wxString& name)
{
    // A cut path would name another file.
    if (path.empty() || path.length() >= RENAME_FILE::kPathChars)
        return false;
    RENAME_FILE file;
    // The length test leaves room for the terminator, so the path is copied whole. Only the name
    // can be cut, and Job works from the paths alone.
    CopyCut(file.path, RENAME_FILE::kPathChars, path.wc_str());
    CopyCut(file.name, RENAME_FILE::kNameChars, name.wc_str());
    m_files.push_back(file);
    return true;
}

int CRenameDlg::Say(const wxString& text, int icon)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, MSGBOX_OK, false);
}

bool CRenameDlg::OnInitDialog()
{
    m_edit = dynamic_cast<CEditSprite*>(GetDlgItem(kNameEdit));
    m_ext = dynamic_cast<CSButton*>(GetDlgItem(kFormatButton));
    m_check = dynamic_cast<CSCheckBox*>(GetDlgItem(kDeleteCheck));
    m_outcome = dynamic_cast<CSStaticText*>(GetDlgItem(kOutcomeText));
    wxASSERT_MSG(m_edit && m_ext && m_check && m_outcome, "IDD_DLG_RENAME lacks a control");
    // The assertion may be compiled out, so this test is what keeps the dialog from opening with a
    // missing control.
    if (!m_edit || !m_ext || !m_check || !m_outcome || m_files.empty())
        return false;
    m_edit->SetInputFilter(CEditSprite::FILTER_FILE_NAME, nullptr);
    m_edit->SetMaxLength(kNameLength);
    m_ext->m_bDropDown = true;
    // Ties m_strName to the field: UpdateData(false) below shows it and UpdateData(true) in OnOK
    // reads it back. The name must therefore be set before that first call.
    AddUpdateDataPair(kNameEdit, &m_strName, DATA_STRING, 0, 0);

    if (m_files.size() == 1) {
        wxString name, ext;
        CRenameConvert::SplitNameExt(m_files[0].path, name, ext);
        m_strName = name.ToStdWstring();
        // The field cuts a longer text and marks the cut, so an untouched OK
        // would rename the photo to the cut name: a long name gets room.
        m_edit->SetMaxLength(std::max(kNameLength, int(m_strName.size()) + 2));
        m_ext->SetText(ext.wc_str());
        // Starting with the photo's own type makes an untouched dialog a plain rename, which is
        // why the delete box is hidden.
        m_nTargetType = CImageCodec::GetImageType(m_files[0].path);
        m_check->ShowSprite(false);
    } else {
        // With several photos the disabled field only shows a note; each photo is converted and
        // none is given a typed name.
        m_strName = Text("dlgConvertonly");
        m_edit->m_bEnabled = false;
        UpdateInterface();
    }
    if (!m_menu.Create(nullptr, m_pTopWnd, kFormatMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    UpdateData(false);
    ShowOutcome();
    return true;
}

void CRenameDlg::OnSetDefaultFocus()
{
    // A name field that cannot be edited leaves the focus on OK.
    if (m_edit && m_edit->m_bEnabled && m_pTopWnd)
        m_pTopWnd->Focus(m_edit, false);
    else
        CDialogSprite::OnSetDefaultFocus();
}

void CRenameDlg::UpdateInterface()
{
    for (const FORMAT_ITEM& f : kFormats)
        if (f.type == m_nTargetType && m_ext)
            m_ext->SetText(Text(f.key));
    if (m_check) {
        // Converting a single PNG to JPEG shows the delete box, and choosing PNG again hides it,
        // because no separate source file would be left over.
        const bool plainRename = m_nTargetType == IMAGE_TYPE_UNKNOWN
                                 || (m_files.size() == 1 && CImageCodec::GetImageType(m_files[0].path) == m_nTargetType);
        m_check->ShowSprite(!plainRename);
    }
    SetRedrawFlag();
    // Comes after the box is shown or hidden, since Job reads its visibility.
    ShowOutcome();
}

void CRenameDlg::PopupExtMenu()
{
    if (!m_ext || !m_pTopWnd)
        return;
    // The menu is a member and is filled on each opening; without emptying it the formats would be
    // listed twice the second time.
    m_menu.Free(false);
    for (const FORMAT_ITEM& f : kFormats)
        m_menu.AddMenuItemI(nullptr, f.item, Text(f.key), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    const wxRect r = m_ext->m_rect;
    // Opens at the upper right corner of the format button, converted to the top window's
    // coordinates. The choice comes back to ProcessMessage as SMES_MENU_COMMAND.
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}

void CRenameDlg::ChooseFormat(unsigned item)
{
    // An item that is not in the table leaves the target type unchanged.
    for (const FORMAT_ITEM& f : kFormats)
        if (f.item == item)
            m_nTargetType = f.type;
    UpdateInterface();
}

void CRenameDlg::ReadName()
{
    if (m_edit && m_files.size() == 1)
        m_strName = m_edit->GetString();
}

CRenameConvert CRenameDlg::Job() const
{
    std::vector<wxString> paths;
    paths.reserve(m_files.size());
    for (const RENAME_FILE& f : m_files)
        paths.emplace_back(f.path);
    CRenameConvert job(std::move(paths));
    job.SetTargetType(m_nTargetType);
    job.SetName(m_strName);
    // A hidden box counts as unticked, so a tick made for a conversion has no effect once the user
    // returns to a plain rename.
    job.SetDeleteSources(m_check && m_check->m_bVisible && m_check->GetCheck());
    return job;
}

wxString CRenameDlg::DescribePlan(const std::vector<CRenameConvert::TARGET>& plan, bool single)
{
    using Outcome = CRenameConvert::Outcome;
    wxString text;
    if (single && plan.size() == 1) {
        const CRenameConvert::TARGET& t = plan.front();
        switch (t.outcome) {
        case Outcome::Keep:
            return Text("renameSame");
        case Outcome::Write:
            text.Printf(CheckedFormat(Text("renameInto"), "s", L"New file: %s"), FileNameOf(t.path));
            return text;
        case Outcome::Taken:
            text.Printf(CheckedFormat(Text("renameTaken"), "s", L"%s already exists."), FileNameOf(t.path));
            return text;
        case Outcome::Refused:
            return Text("renameRefused");
        }
        return text;
    }
    // Several photos get a count and a short list of names already taken. If kTakenShown were 2,
    // four taken names would read "a, b, …": the third adds the ellipsis and the fourth nothing,
    // because listed keeps counting past the limit.
    int written = 0;
    wxString taken;
    size_t listed = 0;
    for (const CRenameConvert::TARGET& t : plan) {
        if (t.outcome == Outcome::Write)
            ++written;
        if (t.outcome != Outcome::Taken)
            continue;
        if (listed < kTakenShown)
            taken += (listed ? ", " : "") + FileNameOf(t.path);
        else if (listed == kTakenShown)
            taken += L", \u2026";
        ++listed;
    }
    text.Printf(CheckedFormat(Text("convertCount"), "ii", L"New files: %d of %d photos."), written, int(plan.size()));
    if (!taken.empty()) {
        wxString line;
        line.Printf(CheckedFormat(Text("convertTaken"), "s", L"Already there: %s"), taken);
        text += "\n" + line;
    }
    return text;
}

void CRenameDlg::ShowOutcome()
{
    if (m_outcome)
        m_outcome->SetText(DescribePlan(Job().Plan(), m_files.size() == 1).wc_str());
}

bool CRenameDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND) {
        ChooseFormat(unsigned(mes->wparam));
    } else if (mes->code == SMES_BUTTON && mes->wparam == kFormatButton) {
        PopupExtMenu();
    } else if (mes->code == SMES_EDIT_CHANGED) {
        // The name is read before the outcome is shown, as the plan uses m_strName and not the
        // field.
        ReadName();
        ShowOutcome();
    }
    return CDialogSprite::ProcessMessage(mes);
}

bool CRenameDlg::OnOK()
{
    if (!UpdateData(true) || m_strName.empty())
        return false;
    CRenameConvert job = Job();
    // One photo whose new name cannot be had is told at once and the user
    // may choose another; nothing is replaced.
    if (m_files.size() == 1) {
        // Planned afresh, because the folder may have changed since the text in the dialog was
        // last updated.
        const std::vector<CRenameConvert::TARGET> plan = job.Plan();
        const CRenameConvert::Outcome outcome = plan.front().outcome;
        if (outcome == CRenameConvert::Outcome::Taken || outcome == CRenameConvert::Outcome::Refused) {
            ShowOutcome();
            Say(DescribePlan(plan, true), MSGBOX_ICON_INFORMATION);
            return false;
        }
    }
    CRenderWindow* window = GetTopWnd();
    if (window)
        window->BeginWaitCursor(wxRect());
    // Run reports its progress in percent; the window may be null, in which case the work goes on
    // without a display.
    const int failed = job.Run([window](int percent) {
        if (window)
            window->m_progress.SetProgress(percent);
    });
    if (window)
        window->EndWaitCursor();
    // The wait cursor has ended before this message appears. Failures are told, yet the dialog
    // still closes with kIDOK, so the caller cannot tell a partial result from a full one.
    if (failed)
        Say(Text("errorrename"), MSGBOX_ICON_INFORMATION);
    EndDialog(kIDOK);
    return true;
}
