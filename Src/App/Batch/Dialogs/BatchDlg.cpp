/*
 * Collects the files and options of a batch, hands them to m_run and shows how the run gets on.
 * The options live in members: UpdateData moves the bound ones to and from the controls, while
 * menu commands set the format, the text position and the preset. OnOK copies them into the run,
 * which reports back through OnFileStatus, OnProgress and OnRunEnd. The run and the dialog share
 * m_rgFiles by index, so adding and removing are refused while it is going. ComposeStrip prepares
 * the progress picture that DrawProgress later copies to the canvas.
 */
#include "BatchDlg.h"

#include <algorithm>

#include <wx/filename.h>

#include "AutoSchemeSteps.h"
#include "BasicImageResource.h"
#include "EditSprite.h"
#include "FlatSimpleList.h"
#include "FormatCheck.h"
#include "MessageCodes.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kPanelZ = 2;
constexpr int kMenuZ = 201;
constexpr int kItemSide = 30;
// The strip: thumbnails 5 pixels below its top, 10 apart; the percentage in
// light grey 70 pixels left of its right edge, digits 20 pixels apart.
constexpr int kThumbTop = 5;
constexpr int kThumbGap = 10;
constexpr int kPercentFromRight = 70;
constexpr int kDigitHeight = 27;
constexpr int kDigitAdvance = 20;
constexpr CPixel8 kBlack{0, 0, 0, 255};
constexpr CPixel8 kPercentGrey{230, 230, 230, 255};

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// The position in this table is the value of m_nFormat and the offset of the menu command: command
// 402 gives 2, which shows "fmtPng".
const struct {
    const char* key;
} kFormats[] = {{"fmtJpg"}, {"fmtBmp"}, {"fmtPng"}};

// The options that can be changed only while no run is going.
constexpr unsigned kIdleControls[] = {CBatchDlg::kReplaceId, CBatchDlg::kBesideId, CBatchDlg::kKeepNameId,
                                      CBatchDlg::kNumberId, CBatchDlg::kTextId, CDialogSprite::kIDOK};

} // namespace

// The run receives the list here and OnOK does not pass it again. m_rgFiles is declared before
// m_run, so it is already constructed at this point.
CBatchDlg::CBatchDlg()
    : m_chooseFiles(ToolkitOpenChooser), m_chooseScheme(ToolkitOpenChooser), m_chooseFolder(ToolkitFolderChooser),
      m_run(m_rgFiles, this, this)
{
    m_rgFiles.reserve(32);
    m_bRecordHistory = false;
}

// Covers a dialog destroyed while watching is still stopped; otherwise the call does nothing.
CBatchDlg::~CBatchDlg() { RestoreWatching(); }

bool CBatchDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    // These pairs are what UpdateData copies: true reads the controls into the members, false
    // writes the members to the controls.
    AddUpdateDataPair(kReplaceId, &m_nReplace, DATA_INT, 0, 0);
    AddUpdateDataPair(kKeepNameId, &m_nKeepName, DATA_INT, 0, 0);
    AddUpdateDataPair(kNumberId, &m_nNumber, DATA_INT, 0, 0);
    AddUpdateDataPair(kBesideId, &m_nBeside, DATA_INT, 0, 0);
    AddUpdateDataPair(kTextId, &m_strText, DATA_STRING, 0, 0);
    AddUpdateDataPair(kFolderId, &m_strFolder, DATA_STRING, 0, 0);
    if (auto* folder = dynamic_cast<CEditSprite*>(GetDlgItem(kFolderId)))
        folder->SetMaxLength(int(kMaxFolderChars));
    if (auto* text = dynamic_cast<CEditSprite*>(GetDlgItem(kTextId)))
        text->SetMaxLength(int(kMaxTextChars));

    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_menu.m_bVisible = false;
    // The four buttons are required and a missing one fails the dialog, whereas the two edit
    // fields above may be absent.
    for (unsigned id : {kFormatId, kPresetId, kFixId, kSchemeId})
        if (!dynamic_cast<CSButton*>(GetDlgItem(id)))
            return false;

    // Without a preset file only the built-in preset is offered.
    m_presets.Load();
    // Added last, so the list is never empty and UpdateInterface can index it with m_nPreset. With
    // two stored presets the built-in one gets index 2 and is the one chosen at the start.
    m_presets.Items().push_back(CJpegPresets::DefaultPreset(Text("Defaultjpgpreset")));
    ChoosePreset(m_presets.Items().size() - 1);

    m_icons.Free();
    // The images are addressed by fixed cell numbers: add.png is cell 0, sub.png cell 1, and
    // menuicon.png supplies the cells after them. The highest one used is 5, so fewer than six
    // images fail here rather than at a later lookup.
    if (!m_icons.Create(CBasicImageResource::GetResourcePath("add.png").wc_str(), 16)
        || !m_icons.Add(CBasicImageResource::GetResourcePath("sub.png").wc_str())
        || !m_icons.Add(CBasicImageResource::GetSkinPath("menuicon.png").wc_str(), 16)
        || m_icons.m_images.size() <= kIconFailed)
        return false;

    CMessageSprite* place = GetDlgItem(kPanelPlaceId);
    m_pList = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kListId));
    CMessageSprite* strip = GetDlgItem(kStripId);
    if (!place || !m_pList || !strip)
        return false;
    if (!m_panel.Create(this, nullptr, kPanelId, place->m_rect, kPanelZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_panel);
    }
    m_panel.m_bOpaque = false;
    if (!m_panel.AddItem(kAddItem, wxRect(0, 0, kItemSide, kItemSide), 1, nullptr, Text("Addfile"),
                         m_icons.m_images[kIconAdd])
        || !m_panel.AddItem(kDelItem, wxRect(kItemSide, 0, kItemSide, kItemSide), 1, nullptr, Text("DelFile"),
                            m_icons.m_images[kIconDel]))
        return false;
    // The place of the strip is kept for ComposeStrip and DrawProgress, which work from this
    // rectangle and not from the control.
    m_rcStrip = strip->m_rect;
    // The dialog draws the strip itself.
    strip->ShowSprite(false);
    m_run.m_nThumbHeight = m_rcStrip.height;

    UpdateInterface();
    UpdateList();
    UpdateData(false);
    ComposeStrip();
    return true;
}

// Also hands the preset's parameters to the run, so m_nPreset should be changed only through here.
// A bad index leaves the former choice in force.
bool CBatchDlg::ChoosePreset(size_t k)
{
    if (k >= m_presets.Items().size())
        return false;
    m_nPreset = k;
    m_run.m_jpeg = m_presets.Items()[k].Param;
    return true;
}

void CBatchDlg::SetButtonText(unsigned id, const wchar_t* text, bool enabled)
{
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id))) {
        button->SetText(text);
        button->EnableButton(enabled);
    }
}

// A CSButton is switched through its own method; any other control gets its flag set and must be
// told to redraw.
void CBatchDlg::EnableControl(unsigned id, bool enabled)
{
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id))) {
        button->EnableButton(enabled);
    } else if (CMessageSprite* control = GetDlgItem(id)) {
        control->m_bEnabled = enabled;
        control->SetRedrawFlag();
    }
}

// Works from the members and not from the controls, so after a click on a bound option
// UpdateData(true) has to come first. Cancel is not touched here and stays usable during a run.
void CBatchDlg::UpdateInterface()
{
    const bool idle = !m_run.IsRunning();
    // Clamped because the value indexes a table of three.
    SetButtonText(kFormatId, Text(kFormats[std::clamp(m_nFormat, 0, 2)].key), idle);
    SetButtonText(kFixId, Text(m_bTextBefore ? "AsPrefix" : "AsSubfix"), idle);
    // The preset applies to JPEG only, so its button is off for the other formats even when idle.
    SetButtonText(kPresetId, m_presets.Items()[m_nPreset].szName, idle && m_nFormat == BATCH_NAMING::FORMAT_JPEG);
    SetButtonText(kSchemeId, m_pScheme ? m_pScheme->m_szName : Text("Noscheme"), idle);
    // A folder matters only when results are not saved beside their sources.
    EnableControl(kFolderId, idle && m_nBeside == 0);
    EnableControl(kBrowseId, idle && m_nBeside == 0);
    for (unsigned id : kIdleControls)
        EnableControl(id, idle);
    EnableControl(kNoSchemeId, idle && m_pScheme != nullptr);
    m_panel.EnableItem(kAddItem, idle);
    m_panel.EnableItem(kDelItem, idle && m_pList && m_pList->GetCurSel() >= 0);
    m_panel.SetRedrawFlag();
    SetRedrawFlag();
}

// Row i of the list control stands for m_rgFiles[i], and UpdateItemStatus and OnDelFile depend on
// that. The rows are made first because UpdateItemStatus ignores an index that has no row yet.
void CBatchDlg::UpdateList()
{
    if (!m_pList)
        return;
    m_pList->ResetContents();
    for (const BATCH_FILE& file : m_rgFiles)
        m_pList->AddItem(file.szName, nullptr);
    for (size_t i = 0; i < m_rgFiles.size(); ++i)
        UpdateItemStatus(int(i), m_rgFiles[i].nStatus);
    UpdateInterface();
}

void CBatchDlg::UpdateItemStatus(int index, int status)
{
    if (!m_pList || index < 0 || size_t(index) >= m_rgFiles.size()
        || size_t(index) >= m_pList->m_hiddenRoot.m_childs.size())
        return;
    m_rgFiles[size_t(index)].nStatus = status;
    // A status other than the three below keeps this null and so clears the mark. The row only
    // borrows the image, which m_icons owns.
    CQuorinImage8* icon = nullptr;
    if (status == BATCH_FILE::STATUS_RUNNING)
        icon = m_icons.m_images[kIconRunning];
    else if (status == BATCH_FILE::STATUS_DONE)
        icon = m_icons.m_images[kIconDone];
    else if (status == BATCH_FILE::STATUS_FAILED)
        icon = m_icons.m_images[kIconFailed];
    {
        wxMutexLocker lock(m_pList->m_mutex);
        m_pList->m_hiddenRoot.m_childs[size_t(index)]->m_pIcon = icon;
    }
    m_pList->SetRedrawFlag();
}

void CBatchDlg::AddFiles(const std::vector<wxString>& paths)
{
    for (const wxString& path : paths) {
        // An equal length is refused too, which leaves room for the terminator.
        if (path.empty() || path.length() >= BATCH_FILE::kPathChars)
            continue;
        // Records are appended as the loop goes, so a path given twice in one call is also caught.
        const bool listed = std::any_of(m_rgFiles.begin(), m_rgFiles.end(),
                                        [&](const BATCH_FILE& f) { return path.CmpNoCase(wxString(f.szPath)) == 0; });
        if (listed)
            continue;
        BATCH_FILE file;
        const std::wstring full = path.ToStdWstring();
        std::copy(full.begin(), full.end(), file.szPath);
        // The name is only for display and may be cut short; the path above is taken whole or not
        // at all.
        const std::wstring name = wxFileName(path).GetFullName().Left(BATCH_FILE::kNameChars - 1).ToStdWstring();
        std::copy(name.begin(), name.end(), file.szName);
        m_rgFiles.push_back(std::move(file));
    }
    UpdateList();
}

void CBatchDlg::OnAddFile()
{
    if (m_run.IsRunning() || !m_chooseFiles)
        return;
    std::vector<wxString> paths;
    if (m_chooseFiles(wxString(), Text("AllSupportFile"), true, &paths))
        AddFiles(paths);
}

void CBatchDlg::OnDelFile()
{
    // The run addresses files by index, and erasing one would shift those behind it.
    if (m_run.IsRunning() || !m_pList)
        return;
    const int row = m_pList->GetCurSel();
    if (row < 0 || size_t(row) >= m_rgFiles.size())
        return;
    m_rgFiles.erase(m_rgFiles.begin() + row);
    UpdateList();
}

void CBatchDlg::OnBrowseFolder()
{
    // Reads the typed folder to start the chooser from. It also saves the other fields, which the
    // UpdateData(false) below would otherwise overwrite with old values.
    UpdateData(true);
    wxString chosen;
    if (!m_chooseFolder || !m_chooseFolder(Text("SelectFolder"), wxString(m_strFolder), &chosen))
        return;
    m_strFolder = chosen.Left(kMaxFolderChars).ToStdWstring();
    UpdateData(false);
    UpdateInterface();
}

void CBatchDlg::OnBrowseSchemeFile()
{
    std::vector<wxString> paths;
    if (!m_chooseScheme
        || !m_chooseScheme(CBasicImageResource::GetSchemePath(wxString()), "ovscm files (*.ovscm)|*.ovscm", false,
                           &paths)
        || paths.empty())
        return;
    // Loaded into a fresh object, so a file that fails to load leaves the current scheme as it
    // was.
    auto scheme = std::make_shared<CAutoSchemeSteps>();
    if (!scheme->Load(paths.front().wc_str())) {
        Say(Text("FailedToLoadScheme"), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    m_pScheme = std::move(scheme);
    UpdateInterface();
}

void CBatchDlg::PopMenu(unsigned buttonId)
{
    // One menu serves all three buttons, so the entries of the previous one are cleared first.
    m_menu.Free(false);
    if (buttonId == kFormatId) {
        for (unsigned k = 0; k < 3; ++k)
            m_menu.AddMenuItemI(nullptr, kFormatCommand + k, Text(kFormats[k].key), nullptr, nullptr, nullptr,
                                wxITEM_NORMAL);
    } else if (buttonId == kFixId) {
        m_menu.AddMenuItemI(nullptr, kFixCommand, Text("AsSubfix"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
        m_menu.AddMenuItemI(nullptr, kFixCommand + 1, Text("AsPrefix"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    } else {
        const auto& presets = m_presets.Items();
        for (size_t k = 0; k < presets.size(); ++k)
            m_menu.AddMenuItemI(nullptr, kPresetCommand + unsigned(k), presets[k].szName, nullptr, nullptr, nullptr,
                                wxITEM_NORMAL);
    }
    // Makes the dialog the owner, whose ProcessMessage handles the SMES_MENU_COMMAND of the chosen
    // entry.
    m_menu.m_pOwner = this;
    CMessageSprite* button = GetDlgItem(buttonId);
    if (!m_pTopWnd || !button)
        return;
    const wxRect r = button->m_rect;
    // Opens just right of the button: at x 10 and width 80, GetRight is 89 and the menu starts at
    // 90.
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight() + 1, r.y)), true, true, this);
}

void CBatchDlg::OnBtnClicked(unsigned id)
{
    switch (id) {
    case kPresetId:
    case kFormatId:
    case kFixId:
        PopMenu(id);
        return;
    case kBrowseId:
        OnBrowseFolder();
        return;
    case kPresetTipId:
        Say(Text("jpgpresettip"), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    case kSchemeId:
        OnBrowseSchemeFile();
        return;
    case kSchemeTipId:
        Say(Text("schemetip"), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return;
    case kNoSchemeId:
        // Drops only the dialog's reference to the scheme. During a run the choice is left alone.
        if (m_pScheme && !m_run.IsRunning()) {
            m_pScheme.reset();
            UpdateInterface();
        }
        return;
    default:
        CAlgorithmDialog::OnBtnClicked(id);
    }
}

bool CBatchDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_MENU_COMMAND: {
        const unsigned id = unsigned(mes->wparam);
        // The command ranges are tested in rising order because the last one has no upper end: 400
        // to 402, 500 and 501, then 600 and up. ChoosePreset turns away an index past the presets.
        if (id >= kFormatCommand && id < kFormatCommand + 3)
            m_nFormat = int(id - kFormatCommand);
        else if (id == kFixCommand || id == kFixCommand + 1)
            m_bTextBefore = id == kFixCommand + 1;
        else if (id >= kPresetCommand)
            ChoosePreset(id - kPresetCommand);
        UpdateInterface();
        break;
    }
    case SMES_TREE_SELECT:
        UpdateInterface();
        break;
    case SMES_PANEL_CLICK:
        if (mes->wparam == kAddItem)
            OnAddFile();
        else if (mes->wparam == kDelItem)
            OnDelFile();
        break;
    case SMES_CHECK:
        // Folder and browse button depend on this box, so its new state is read before they are
        // updated.
        if (mes->wparam == kBesideId) {
            UpdateData(true);
            UpdateInterface();
        }
        break;
    case SMES_ALGORITHM: {
        const long long value = static_cast<long long>(mes->wparam);
        // Only values below ALGORITHM_END are passed on as progress. The end of a step reaches the
        // run through OnStepEnd instead.
        if (value < ALGORITHM_END && m_run.IsRunning())
            m_run.OnAlgorithmProgress(int(value));
        break;
    }
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

// Refused while a run is going, so a second OK cannot restart it. The options are copied into the
// run before Start.
bool CBatchDlg::OnOK()
{
    if (m_run.IsRunning() || !UpdateData(true))
        return false;
    BATCH_NAMING& naming = m_run.m_naming;
    naming.bReplace = m_nReplace != 0;
    naming.bKeepName = m_nKeepName != 0;
    naming.bNumber = m_nNumber != 0;
    naming.bBesideSource = m_nBeside != 0;
    naming.strText = m_strText;
    naming.bTextBefore = m_bTextBefore;
    naming.strFolder = m_strFolder;
    naming.nFormat = m_nFormat;
    m_run.m_pScheme = m_pScheme;
    // Must come before Start: a run that ends inside it calls OnRunEnd, which restores the
    // watching. Stopping afterwards would leave it off.
    StopWatching();
    // The run may end within Start (an empty list) and close the dialog.
    if (!m_run.Start()) {
        RestoreWatching();
        return false;
    }
    if (m_run.IsRunning())
        UpdateInterface();
    return true;
}

void CBatchDlg::OnCancel()
{
    if (m_run.IsRunning()) {
        // Only a request; the dialog closes later, when OnRunEnd is called with END_CANCELLED.
        m_run.RequestCancel();
        return;
    }
    CAlgorithmDialog::OnCancel();
}

void CBatchDlg::OnStepEnd(int step, int ok)
{
    // The run reports its own failures, file by file.
    m_run.OnStepEnd(step, ok != 0);
}

void CBatchDlg::StopWatching()
{
    // A second call must not go through, as it would overwrite the remembered folder.
    if (m_bWatchStopped)
        return;
    m_bWatchStopped = true;
    if (COrvaneDlg* main = COrvaneDlg::Get())
        m_strWatched = main->RemoveWatchDir();
}

void CBatchDlg::RestoreWatching()
{
    if (!m_bWatchStopped)
        return;
    // Cleared first, so that later calls, such as the destructor's, return at once. The refresh
    // below happens even when there was no folder to watch again.
    m_bWatchStopped = false;
    if (COrvaneDlg* main = COrvaneDlg::Get()) {
        if (!m_strWatched.empty())
            main->ChangeWatchDir(m_strWatched);
        main->RefreshCurDir();
    }
    m_strWatched.clear();
}

int CBatchDlg::Say(const wxString& text, int icon, int buttons)
{
    // A message box set in m_pMessageBox takes the place of the standard one.
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, buttons, false);
}

void CBatchDlg::ShowFileError(const char* key, const wxString& name)
{
    // The text comes from the string table and is used as a format, so it is checked to take
    // exactly one string; L"%s" is the fallback.
    const wchar_t* format = CheckedFormat(Text(key), "s", L"%s");
    Say(wxString::Format(wxString(format), name), MSGBOX_ICON_ERROR, MSGBOX_OK);
}

void CBatchDlg::ShowClash(const char* key, const wxString& first, const wxString& second)
{
    const wchar_t* format = CheckedFormat(Text(key), "ss", L"%s, %s");
    Say(wxString::Format(wxString(format), first, second), MSGBOX_ICON_ERROR, MSGBOX_OK);
}

bool CBatchDlg::AskOverwrite()
{
    return Say(Text("Askoverwrite"), MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES;
}

void CBatchDlg::OnFileStatus(int index, int status)
{
    UpdateItemStatus(index, status);
    ComposeStrip();
}

void CBatchDlg::OnProgress(int) { ComposeStrip(); }

// Watching resumes however the run ended. The base class handlers are called by name, because this
// class's own OnOK would start another run. END_STOPPED keeps the dialog open and enables its
// controls again.
void CBatchDlg::OnRunEnd(RunEnd how)
{
    RestoreWatching();
    ComposeStrip();
    switch (how) {
    case END_FINISHED:
        CAlgorithmDialog::OnOK();
        break;
    case END_CANCELLED:
        CAlgorithmDialog::OnCancel();
        break;
    case END_STOPPED:
        UpdateInterface();
        break;
    }
}

void CBatchDlg::ComposeStrip()
{
    CQuorinImage8 strip;
    // Without a usable area or buffer the former strip stays as it is.
    if (m_rcStrip.width <= 0 || m_rcStrip.height <= 0
        || !strip.Create(unsigned(m_rcStrip.width), unsigned(m_rcStrip.height)))
        return;
    std::fill(strip.GetBuffer(), strip.GetBuffer() + strip.m_nTotalPixel, kBlack);
    const int count = int(m_rgFiles.size());
    if (m_run.IsRunning() && count > 0) {
        // The index may have reached the count after the last file, hence the limit.
        const int current = std::min(m_run.GetIndex(), count - 1);
        // The overall value counts 100 for each finished file: at 250 with index 2, the current
        // file is at 50.
        const int fileProgress = m_run.GetOverall() - m_run.GetIndex() * 100;
        const wxRect clip(0, 0, m_rcStrip.width, m_rcStrip.height);
        // Right edge of the next thumbnail; the strip is filled from right to left, newest first.
        int x = m_rcStrip.width;
        int k = current;
        for (; k >= 0; --k) {
            CQuorinImage8& thumb = m_rgFiles[size_t(k)].Thumb;
            if (!thumb.GetBuffer())
                continue;
            int shown = int(thumb.m_nWidth);
            // The file in work shows only its finished share: 80 pixels at 50 percent give 40. In
            // a strip 600 wide it is drawn at 560, and the next one ends at 550. Earlier files
            // show in full.
            if (k == m_run.GetIndex())
                shown = shown * std::clamp(fileProgress, 0, 100) / 100;
            if (shown > 0) {
                CQuorinImage8 part;
                if (part.Create(unsigned(shown), thumb.m_nHeight)) {
                    for (unsigned y = 0; y < thumb.m_nHeight; ++y)
                        std::copy_n(thumb.GetRow(y), size_t(shown), part.GetRow(y));
                    CBasicImageResource::BlendImage(&strip, &part, x - shown, kThumbTop, false, clip, 256);
                }
            }
            x -= shown + kThumbGap;
            if (x < 0)
                break;
        }
        // What scrolled out of the strip is not drawn again.
        for (--k; k >= 0 && m_rgFiles[size_t(k)].Thumb.GetBuffer(); --k)
            m_rgFiles[size_t(k)].Thumb.Free();

        // With four files an overall value of 250 gives 62. The format below pads to two digits,
        // so 7 becomes "07".
        const int percent = std::clamp(m_run.GetOverall() / count, 0, 100);
        const wxString digits = wxString::Format("%02d", percent);
        const int px = m_rcStrip.width - kPercentFromRight;
        const int py = (m_rcStrip.height - kDigitHeight) / 2;
        g_App.m_ImageResource.PutDigi(&strip, digits.wc_str(), px, py, kPercentGrey, true);
        // The percent sign is drawn by hand after the last digit: two small squares and a slanted
        // line between them.
        const int sx = px + kDigitAdvance * int(digits.length());
        CBasicImageResource::FillSolidRect(&strip, wxRect(sx, py + 2, 4, 4), kPercentGrey, 255);
        CBasicImageResource::FillSolidRect(&strip, wxRect(sx + 20, py + 22, 4, 4), kPercentGrey, 255);
        CBasicImageResource& res = g_App.m_ImageResource;
        res.MoveTo(wxPoint(sx, py + 26));
        res.LineTo(&strip, wxPoint(sx + 24, py + 2), kPercentGrey, 40, 0, 255);
    }
    {
        wxMutexLocker lock(m_mutex);
        // The picture is built before the lock is taken, so the lock covers only the exchange. The
        // old one is released with the local variable.
        m_strip.Swap(strip);
    }
    m_bProgressChanged = true;
    SetRedrawFlag();
}

// With no canvas or strip it returns early and leaves m_bProgressChanged set, so the change still
// counts as not drawn.
void CBatchDlg::DrawProgress()
{
    if (!m_canvas.GetBuffer() || !m_strip.GetBuffer())
        return;
    CBasicImageResource::BlendImage(&m_canvas, &m_strip, m_rcStrip.x, m_rcStrip.y, false, wxRect(), 256);
    m_bProgressChanged = false;
}

void CBatchDlg::Free(bool all)
{
    m_menu.Free(all);
    // The controls go before the icons, as list rows and panel items point to those images. With
    // m_pList null, later list updates return at once.
    CAlgorithmDialog::Free(all);
    m_pList = nullptr;
    m_icons.Free();
    {
        wxMutexLocker lock(m_mutex);
        m_strip.Free();
    }
}
