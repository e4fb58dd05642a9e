/*
 * Runs the JPEG save dialog: controls are read into members, FillBlock turns these into the
 * optimiser's block, and the algorithm thread runs it as a trial or as a write. OnStepEnd receives
 * both results; it shows a preview, or adds metadata after a save and may close the dialog. The
 * block and the pictures are shared with the thread, so a save waits until it is idle before
 * changing them. Texts of the information area are built here and drawn while rendering, under the
 * dialog's mutex. Presets fill the same members as the controls.
 */
#include "JpgSaveDlg.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "AdjustControls.h"
#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "DocumentSaver.h"
#include "EditSprite.h"
#include "FormatCheck.h"
#include "GlobalData.h"
#include "JpegSaveSettings.h"
#include "MessageCodes.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "SliderSprite.h"
#include "WaitCursor.h"

namespace {

constexpr int kMenuZ = 201;
constexpr wchar_t kKeyJpeg[] = L"SaveJPG";
constexpr int kQualityMin = 2, kQualityMax = 100, kQualityStart = 90;
constexpr int kBlurMax = 100;
// Room of the quality-by-size prompt: six digits and the terminator.
constexpr int kSizeTextLength = 7;
// Room of the preset-name prompt: thirty characters and the terminator.
constexpr int kPresetNameRoom = int(CJpegPresets::kMaxNameLength) + 1;

// Menu captions by choice.
constexpr const char* kSizeKeys[] = {"imagesizenone", "imagesizewidth", "imagesizeheight", "imagesizelong",
                                     "imagesizetotal"};
// A position in these lists, and in the size list above, is the member's value, the last digits of
// the menu id and the number stored in a preset. Reordering entries would change the meaning of
// saved presets.
constexpr const char* kPolicyKeys[] = {"polycynochange", "polycyshrink", "polycyquality"};
constexpr const char* kExifKeys[] = {"exifnone", "exiflimit", "exifAll"};

// The buttons that only explain a setting.
struct TIP_BUTTON {
    unsigned id;
    const char* key;
};
constexpr TIP_BUTTON kTipButtons[] = {
    {CJpgSaveDlg::kHQColorTipButton, "highHQCTip"},
    {CJpgSaveDlg::kAdpTableTipButton, "adpQTableTip"},
    {CJpgSaveDlg::kOptMoreTipButton, "optMoreTip"},
    {CJpgSaveDlg::kPolicyTipButton, "policyTip"},
};

// The information area's bars and frames.
constexpr CPixel8 kSourceBar{80, 80, 80, 255};
constexpr CPixel8 kCurrentBar{128, 192, 128, 255};
constexpr CPixel8 kFrameGrey{60, 60, 60, 255};
constexpr CPixel8 kPictureGrey{128, 128, 128, 255};
constexpr int kBarHeight = 20;

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// Nothing is drawn when the rectangle lies wholly outside the clip; the caller's rectangle is a
// copy and stays as it was.
void FillClipped(CQuorinImage8* canvas, wxRect r, const wxRect& clip, CPixel8 colour)
{
    r.Intersect(clip);
    if (r.width > 0 && r.height > 0)
        CBasicImageResource::FillSolidRect(canvas, r, colour, 255);
}

bool HasJpegExtension(const wxString& path)
{
    const wxString ext = wxFileName(path).GetExt();
    return ext.CmpNoCase("jpg") == 0 || ext.CmpNoCase("jpeg") == 0;
}

} // namespace

CJpgSaveDlg::CJpgSaveDlg()
{
    // A save changes no layer: nothing goes into the history.
    m_bRecordHistory = false;
    // Chooser and prompt are members so that they can be exchanged; callers treat an empty one as
    // a cancelled prompt.
    m_chooseFile = ToolkitFileChooser;
    m_askText = PromptTextAsker();
    std::wcsncpy(m_szPreset, Text("jpgpresetdefault"), kPresetNameLength - 1);
}

CJpgSaveDlg::~CJpgSaveDlg()
{
    // The optimiser reads this dialog's block and pictures.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
}

bool CJpgSaveDlg::OnInitDialog()
{
    if (!m_pDoc || !CFilterDialog::OnInitDialog())
        return false;
    // A control that is missing or of another class gives null here. The single check below then
    // refuses the dialog, so later code finds them all after a successful start.
    m_preset = dynamic_cast<CSButton*>(GetDlgItem(kPresetButton));
    m_exif = dynamic_cast<CSButton*>(GetDlgItem(kExifButton));
    m_imagesize = dynamic_cast<CSButton*>(GetDlgItem(kImageSizeButton));
    m_policy = dynamic_cast<CSButton*>(GetDlgItem(kPolicyButton));
    m_quality = dynamic_cast<CSliderSprite*>(GetDlgItem(kQualitySlider));
    m_blur = dynamic_cast<CSliderSprite*>(GetDlgItem(kBlurSlider));
    CMessageSprite* info = GetDlgItem(kInfoArea);
    if (!m_preset || !m_exif || !m_imagesize || !m_policy || !m_quality || !m_blur || !info)
        return false;
    for (CSButton* button : {m_preset, m_exif, m_imagesize, m_policy})
        button->m_bDropDown = true;
    m_quality->SetRange(kQualityMin, kQualityMax, kQualityStart, 1, L"");
    m_blur->SetRange(0, kBlurMax, 0, 1, L"");
    AddUpdateDataPair(kHQColorCheck, &m_nHQColor, DATA_INT, 0, 0);
    AddUpdateDataPair(kAdpTableCheck, &m_nAdpQTable, DATA_INT, 0, 0);
    AddUpdateDataPair(kOptMoreCheck, &m_nOptMore, DATA_INT, 0, 0);
    // The upper limit comes before the lower one. The digit filter below keeps other characters
    // out, while the range is checked when UpdateData reads the field.
    AddUpdateDataPair(kSizeEdit, &m_nSizeValue, DATA_RANGE, kMaxSize, kMinSize);
    AddUpdateDataPair(kTargetEdit, &m_nTargetKB, DATA_RANGE, kMaxTargetKB, kMinTargetKB);
    for (unsigned id : {kSizeEdit, kTargetEdit})
        if (auto* edit = dynamic_cast<CEditSprite*>(GetDlgItem(id)))
            edit->SetInputFilter(CEditSprite::FILTER_ALLOWED, L"0123456789");
    // The information control only marks a place: its rectangle is taken and it is hidden. The
    // area reaches down to 40 pixels above the layout's bottom, so a control at y 500 in a layout
    // 640 high gives a height of 100.
    const wxRect area = info->m_rect;
    info->ShowSprite(false);
    m_rcInfo = wxRect(area.x, area.y, area.width, std::max(0, m_sizeLayout.y - 40 - area.y));
    if (!m_Menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    // Has to run before the views are set up, as it fills the source picture they show.
    if (!UnderWaitCursor([this] { return PrepareDialog(); }))
        return false;

    m_viewBefore.SetBitmap(&m_imgBefore, Text("viewBefore"), true);
    if (!m_imgAfter.DuplicateFrom(&m_imgBefore))
        return false;
    // Until the first trial ends the right-hand view shows a duplicate of the source.
    m_viewAfter.SetBitmap(&m_imgAfter, Text("viewAfter"), true);

    // The dialog starts with the default preset's name, which is no entry of the list and cannot
    // be deleted.
    EnableDelete(false);
    UpdateData(false);
    // The sliders are not among the update pairs, so UpdateData leaves them out and they are set
    // by hand.
    m_quality->SetValue(m_nQuality, false);
    m_blur->SetValue(m_nBlur, false);
    UpdateInterface();
    Preview();
    return true;
}

// Produces the source picture, the first colour choice and the size to compare with. A failure to
// flatten stops the dialog, while an unreadable source file or preset file does not.
bool CJpgSaveDlg::PrepareDialog()
{
    if (!m_pDoc || !CDocumentSaver::Flatten(m_pDoc, &m_imgBefore))
        return false;
    m_nHQColor = CJpegOptimize::NeedHighQualityColor(&m_imgBefore) ? 1 : 0;
    // Three bytes a pixel, the size without compression: 6000 x 4000 gives 72000000. It stands in
    // for the file size when there is no file to measure, and is capped to fit 32 bits.
    const uint64_t raw = uint64_t(m_imgBefore.m_nWidth) * m_imgBefore.m_nHeight * 3;
    m_nOrgSize = uint32_t(std::min<uint64_t>(raw, UINT32_MAX));
    m_bHasFile = m_pDoc->m_szName[0] != 0;
    if (m_bHasFile) {
        const wxString source(m_pDoc->m_szName);
        wxFile file;
        if (wxFileName::FileExists(source) && file.Open(source)) {
            const wxFileOffset length = file.Length();
            if (length > 0)
                m_nOrgSize = uint32_t(std::min<wxFileOffset>(length, UINT32_MAX));
        }
    }
    // Without a preset file the preset menu stays empty.
    m_Presets.Load();
    return true;
}

void CJpgSaveDlg::UpdateInterface()
{
    // Clamped before use because the three values index the caption lists below.
    m_nExif = std::clamp(m_nExif, 0, int(std::size(kExifKeys)) - 1);
    m_nSizeType = std::clamp(m_nSizeType, 0, int(std::size(kSizeKeys)) - 1);
    m_nPolicy = std::clamp(m_nPolicy, 0, int(std::size(kPolicyKeys)) - 1);
    if (m_exif)
        m_exif->SetText(Text(kExifKeys[m_nExif]));
    if (m_imagesize)
        m_imagesize->SetText(Text(kSizeKeys[m_nSizeType]));
    if (m_policy)
        m_policy->SetText(Text(kPolicyKeys[m_nPolicy]));
    // Without a policy the target has no effect, so its field is greyed out but keeps its value.
    EnableControl(GetDlgItem(kTargetEdit), m_nPolicy != 0);
    ShowPresetName();
}

// False when a field is refused; the slider values are then left as they were, and callers give up
// without starting a run.
bool CJpgSaveDlg::ReadControls()
{
    if (!UpdateData(true))
        return false;
    m_nQuality = SliderInt(m_quality, m_nQuality);
    m_nBlur = SliderInt(m_blur, m_nBlur);
    return true;
}

// Depends on the metadata choice in m_nExif, so code that changes both has to set m_nExif first.
uint32_t CJpgSaveDlg::MetaEstimate() const { return m_pMeta ? m_pMeta->GetEstimateMetaSizeInFile(m_nExif) : 0; }

uint32_t CJpgSaveDlg::CurrentFileSize() const
{
    // Added in 64 bits, since the sum of two 32-bit sizes can wrap.
    return uint32_t(std::min<uint64_t>(uint64_t(m_Optimize.m_nTrialSize) + MetaEstimate(), UINT32_MAX));
}

// Copies the settings but leaves path and action alone: the caller sets both afterwards. It must
// not be used on m_Param while the thread still reads it.
void CJpgSaveDlg::FillBlock(JPEG_OPTIMIZE_PARAM& block)
{
    block.byHQColor = uint8_t(m_nHQColor != 0);
    block.bAdpQTable = uint8_t(m_nAdpQTable != 0);
    block.byExif = uint8_t(m_nExif);
    block.bOptMore = uint8_t(m_nOptMore != 0);
    block.nBlur = m_nBlur;
    block.byPolicy = uint8_t(m_nPolicy);
    block.nSizeValue = m_nSizeValue;
    block.nQuality = m_nQuality;
    block.bySizeType = uint8_t(m_nSizeType);
    // The field holds a file size and the block a data size, so the metadata is taken off here and
    // nowhere later.
    block.nTargetKB = CJpegSaveSettings::DataTargetKB(m_nTargetKB, MetaEstimate());
    block.pSource = &m_imgBefore;
    block.pSource2 = &m_imgBefore;
    block.pWork = &m_imgWork;
}

void CJpgSaveDlg::RequestPreview()
{
    // A setting changed during a save waits for its end: aborting the save
    // would leave no file while the dialog went on as if it had written one.
    if (m_bSaving) {
        m_bPreviewAfterSave = true;
        return;
    }
    Preview();
}

bool CJpgSaveDlg::UpdateData(bool save)
{
    const bool ok = CFilterDialog::UpdateData(save);
    // Remembered because OnPreview has no result of its own to test: after a refused field it must
    // not start a trial with old values.
    if (save)
        m_bValuesRead = ok;
    return ok;
}

void CJpgSaveDlg::OnPreview()
{
    // The frame has just read the controls.
    if (!g_AThread || !m_bValuesRead)
        return;
    m_nQuality = SliderInt(m_quality, m_nQuality);
    m_nBlur = SliderInt(m_blur, m_nBlur);
    FillBlock(m_Param);
    // An empty path together with the trial action makes this a run that leaves no file.
    std::fill(std::begin(m_Param.szPath), std::end(m_Param.szPath), L'\0');
    m_Param.byAction = JPEG_OPTIMIZE_PARAM::kActionTrial;
    m_Optimize.m_pParam = &m_Param;
    // The step number comes back in OnStepEnd and tells a preview from a save.
    g_AThread->DoAlgorithm(&m_Optimize, nullptr, nullptr, &m_Param, kStepPreview);
}

// Called at the end of a preview or a save. The save flag is cleared first, then the result is
// handled by kind, then the texts are renewed, and last a preview put off during the save is
// started.
void CJpgSaveDlg::OnStepEnd(int step, int ok)
{
    m_bPreviewed = true;
    const bool save = step == kStepSave || step == kStepSaveClose;
    // A missed target is an answer, not a fault: it gets its own text, and the base class is told
    // the step went well so that it reports no general failure.
    const bool missed = !ok && m_Optimize.GetFailure() == CJpegOptimize::kTargetMissed;
    if (save)
        m_bSaving = false;
    // When a preview ends with a save already queued behind it, the flag is still set and the
    // buttons stay disabled.
    EnableRunButtons(!m_bSaving);
    if (save) {
        if (ok) {
            // The optimiser has written just the JPEG data by now. A metadata failure is told, but
            // the save still counts and the dialog may close.
            if (!WriteMeta(m_Param.szPath))
                Say(Text("errormeta"));
            if (step == kStepSaveClose) {
                CFilterDialog::OnStepEnd(step, ok);
                // The base class's OnOK, because this class's own would start another save.
                // Nothing after it may touch the dialog's pictures, hence the return.
                CFilterDialog::OnOK();
                return;
            }
        } else if (missed) {
            // No quality reaches the size: nothing was written, and the
            // user hears so instead of a general failure.
            Say(Text("jpgtargetmissed"));
        }
    } else {
        m_bTargetMissed = missed;
        // A save queued after this preview writes into the work picture.
        if (ok && !m_bSaving) {
            // Compared before the swap, which exchanges the two sizes.
            const bool resized =
                m_imgWork.m_nWidth != m_imgAfter.m_nWidth || m_imgWork.m_nHeight != m_imgAfter.m_nHeight;
            {
                // The view reads m_imgAfter while it draws, so the exchange needs the view's own
                // lock. The old result becomes the work picture of the next run.
                wxMutexLocker lock(m_viewAfter.m_mutex);
                m_imgAfter.Swap(m_imgWork);
            }
            if (resized)
                m_viewAfter.SetBitmap(&m_imgAfter, Text("viewAfter"), true);
            m_viewAfter.SetRedrawFlag();
        }
    }
    // Comes after the swap, since the texts take the new size from m_imgAfter.
    PreparePreview();
    // A missed target was told above or is shown in the information area.
    CFilterDialog::OnStepEnd(step, missed ? 1 : ok);
    if (save && m_bPreviewAfterSave) {
        m_bPreviewAfterSave = false;
        // The flag is cleared before the call, so the preview runs once.
        Preview();
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

bool CJpgSaveDlg::WriteMeta(const wchar_t* path)
{
    if (!m_pMeta)
        return true;
    // Uses the choice the save ran with. m_nExif may have been changed by the user in the
    // meantime.
    switch (m_Param.byExif) {
    case 1:
        return CMetaData::SaveExifToFile(path, &m_pMeta->m_Info);
    case 2:
        return m_pMeta->SaveAllMetaToFile(path);
    default:
        return true;
    }
}

// False keeps the dialog open: the save runs on the thread, and OnStepEnd closes the dialog once
// it has succeeded.
bool CJpgSaveDlg::OnOK()
{
    SaveNow(true);
    return false;
}

void CJpgSaveDlg::OnApply() { SaveNow(false); }

void CJpgSaveDlg::GetDefaultNameAndPath(wxString& folder, wxString& name, const wchar_t* key) const
{
    CDocumentSaver::GetDefaultNameAndPath(g_Data, key, m_pDoc ? m_pDoc->m_szName : nullptr, folder, name);
    // A document without a file has no name to propose.
    if (name.empty())
        name = Text("untitle");
}

void CJpgSaveDlg::SaveLastPath(const wchar_t* path, const wchar_t* key)
{
    CDocumentSaver::SaveLastPath(g_Data, path, key);
}

// Asks for a name, then hands a write to the thread and returns before it is done. A save under
// way, a refused field, a cancelled chooser or a refused replacement ends it with nothing changed.
void CJpgSaveDlg::SaveNow(bool close)
{
    if (m_bSaving || !g_AThread || !ReadControls())
        return;
    wxString folder, name;
    GetDefaultNameAndPath(folder, name, kKeyJpeg);
    // Size and policy are those of the last finished run, the picture on show, and not of settings
    // changed since.
    name = CJpegSaveSettings::ProposedName(name, int(m_imgBefore.m_nWidth), int(m_imgBefore.m_nHeight),
                                           int(m_imgAfter.m_nWidth), int(m_imgAfter.m_nHeight),
                                           m_Param.byPolicy != 0, m_Optimize.m_nTrialSize, m_pMeta != nullptr,
                                           MetaEstimate());
    wxString path;
    if (!m_chooseFile || !m_chooseFile(folder, name, Text("jpgfilter"), &path) || path.empty())
        return;
    if (!HasJpegExtension(path)) {
        // The optimiser writes JPEG files only; the name the chooser did
        // not ask about must not replace a file unasked.
        path += ".jpg";
        if (wxFileName::Exists(path)) {
            const wxString question = wxString::Format(
                CheckedFormat(Text("jpgaskreplace"), "s", L"%s exists already. Replace it?"), path);
            if ((m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(question, MSGBOX_ICON_QUESTION, MSGBOX_YESNO,
                                                                    false) != MSGBOX_ID_YES)
                return;
        }
    }
    const std::wstring target = path.ToStdWstring();
    // One place is needed for the terminating zero, so a path of exactly kPathLength characters is
    // refused too.
    if (target.size() >= JPEG_OPTIMIZE_PARAM::kPathLength) {
        Say(Text("ErrorSave"));
        return;
    }
    // The block the step reads is not changed before its end.
    g_AThread->WaitWhileBusy();
    EnableRunButtons(false);
    FillBlock(m_Param);
    std::fill(std::begin(m_Param.szPath), std::end(m_Param.szPath), L'\0');
    std::copy(target.begin(), target.end(), m_Param.szPath);
    m_Param.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    m_Optimize.m_pParam = &m_Param;
    // Set before the thread gets the work, so that OnStepEnd and RequestPreview see a save from
    // its first moment.
    m_bSaving = true;
    // A preview that was waiting runs after the save.
    m_bPreviewAfterSave = m_bPendingPreview;
    m_bPendingPreview = false;
    SetReceiver(true);
    g_AThread->DoAlgorithm(&m_Optimize, nullptr, nullptr, &m_Param, close ? kStepSaveClose : kStepSave);
    // Remembered as soon as the save is handed over, whatever its result.
    SaveLastPath(target.c_str(), kKeyJpeg);
}

void CJpgSaveDlg::OnQualityBySize()
{
    wchar_t typed[kSizeTextLength] = {};
    // Rounded to the nearest KB: 491000 bytes give 479. The number is capped at 999999 below
    // because the buffer holds six digits.
    const uint32_t lastKB = (m_Optimize.m_nTrialSize + 512) / 1024;
    std::swprintf(typed, kSizeTextLength, L"%d", m_bPreviewed ? int(std::min<uint32_t>(lastKB, 999999)) : 200);
    // This point is passed on unchanged when the button is missing.
    wxPoint at(-1, -1);
    if (CMessageSprite* button = GetDlgItem(kQualityBySizeButton))
        at = ClientToTop(wxPoint(button->m_rect.GetRight(), button->m_rect.y));
    if (!m_askText || !m_askText(typed, kSizeTextLength, Text("inputsize"), Text("inKB"), at))
        return;
    // Read after the prompt has closed, so the search uses the settings as they stand then.
    if (!ReadControls())
        return;
    wchar_t* end = nullptr;
    const long kb = std::wcstol(typed, &end, 10);
    // Zero, negative and non-numeric input is dropped without a message.
    if (kb <= 0 || end == typed)
        return;
    // A block of its own: the thread may be reading m_Param at this moment, and the search runs
    // outside the thread.
    JPEG_OPTIMIZE_PARAM settings;
    FillBlock(settings);
    const int quality = UnderWaitCursor(
        [&] { return CJpegSaveSettings::QualityBySize(&m_imgBefore, settings, kb, MetaEstimate()); });
    if (quality <= 0) {
        // No quality makes the file that small: said, and nothing changes.
        Say(wxString::Format(CheckedFormat(Text("jpgsizeunreach"), "l", L"No quality makes the file %ld KB or less."),
                             kb));
        return;
    }
    // The found quality is put on the slider and previewed like one set by hand; the size policy
    // is not switched on.
    m_nQuality = quality;
    if (m_quality)
        m_quality->SetValue(quality, false);
    RequestPreview();
}

// Stores the settings of the last run in m_Param, not the unread state of the controls. Before the
// first run has ended that block holds no dialog settings, hence the early return.
void CJpgSaveDlg::OnSavePreset()
{
    if (!m_bPreviewed)
        return;
    const JPEG_OPTIMIZE_PARAM candidate = CJpegPresets::MakeCandidate(m_Param);
    // The same settings are not stored under a second name; the user is told the existing one.
    const int same = m_Presets.FindSame(candidate);
    if (same >= 0) {
        const wxString name(m_Presets.Items()[size_t(same)].szName);
        Say(wxString::Format(
            CheckedFormat(Text("samesavepreset"), "s", L"The preset \"%s\" holds these settings already."), name));
        return;
    }
    // The room matches the 30 characters Store keeps, so a typed name is not cut again.
    wchar_t name[kPresetNameRoom] = {};
    if (!m_askText || !m_askText(name, kPresetNameRoom, Text("dlgPreset"), Text("Give a name"), wxPoint(-1, -1)) ||
        name[0] == 0)
        return;
    // A file that cannot be written is not reported: the list in memory
    // holds the preset for this session.
    m_Presets.Store(candidate, name);
}

void CJpgSaveDlg::OnDelPreset()
{
    // The default name and a preset already gone are not in the list, so nothing is deleted for
    // them.
    const auto& items = m_Presets.Items();
    const bool shown = std::any_of(items.begin(), items.end(), [this](const JPEG_SAVE_PRESET& p) {
        return std::wcsncmp(p.szName, m_szPreset, kPresetNameLength) == 0;
    });
    if (!shown)
        return;
    m_Presets.Delete(m_szPreset);
    ShowDefaultPresetName();
}

void CJpgSaveDlg::ShowDefaultPresetName()
{
    // Cleared in full because the copy below writes at most kPresetNameLength - 1 characters and
    // the last place must stay zero.
    std::fill(std::begin(m_szPreset), std::end(m_szPreset), L'\0');
    std::wcsncpy(m_szPreset, Text("jpgpresetdefault"), kPresetNameLength - 1);
    ShowPresetName();
    EnableDelete(false);
}

void CJpgSaveDlg::ShowPresetName()
{
    if (m_preset)
        m_preset->SetText(m_szPreset);
}

void CJpgSaveDlg::EnableDelete(bool enable)
{
    m_bDeleteEnabled = enable;
    EnableControl(GetDlgItem(kDeletePresetButton), enable);
}

// Cancel is among them, so the dialog cannot be dismissed with it while a file is being written.
void CJpgSaveDlg::EnableRunButtons(bool enable)
{
    for (unsigned id : {unsigned(kIDOK), unsigned(kIDCancel), unsigned(kQualityBySizeButton), unsigned(kApplyId)})
        EnableControl(GetDlgItem(id), enable);
}

void CJpgSaveDlg::OnMenuCommand(unsigned id)
{
    // An id is the group times 100 plus the entry: entry 3 of a group 7 would be 703. A list of
    // more than 100 entries would run into the next group.
    const unsigned group = id / 100, index = id % 100;
    if (group == kMenuPresetGroup) {
        const auto& items = m_Presets.Items();
        // The list may be shorter than the id suggests, so the index is checked before use.
        if (index >= items.size())
            return;
        const JPEG_SAVE_PRESET& preset = items[index];
        const JPEG_OPTIMIZE_PARAM& p = preset.Param;
        // Values from the file are brought into range before they index the captions: metadata
        // beyond the list takes the last choice, policy and size type fall back to 0.
        m_nExif = std::min<int>(p.byExif, int(std::size(kExifKeys)) - 1);
        m_nPolicy = size_t(p.byPolicy) < std::size(kPolicyKeys) ? p.byPolicy : 0;
        m_nSizeType = size_t(p.bySizeType) < std::size(kSizeKeys) ? p.bySizeType : 0;
        // A preset that does not resize or aim at a size keeps 0 there, which
        // the fields would refuse from then on: they keep their values.
        if (p.nSizeValue >= kMinSize && p.nSizeValue <= kMaxSize)
            m_nSizeValue = p.nSizeValue;
        // Needs m_nExif from above, which sets the metadata estimate. A stored 480 KB with an
        // estimate of 20000 bytes shows 500, and FillBlock turns that back into 480.
        if (const int32_t field = CJpegSaveSettings::FileTargetKB(p.nTargetKB, MetaEstimate()))
            m_nTargetKB = std::min(field, int32_t(kMaxTargetKB));
        std::fill(std::begin(m_szPreset), std::end(m_szPreset), L'\0');
        std::wcsncpy(m_szPreset, preset.szName, kPresetNameLength - 1);
        m_nQuality = std::clamp<int>(p.nQuality, kQualityMin, kQualityMax);
        if (m_quality)
            m_quality->SetValue(m_nQuality, false);
        // The members go to the captions and fields before the preview is requested, because the
        // preview reads the controls again and would otherwise bring back the old values.
        UpdateInterface();
        UpdateData(false);
        EnableDelete(true);
        RequestPreview();
        return;
    }
    int* choice = nullptr;
    size_t count = 0;
    switch (group) {
    case kMenuSizeGroup:
        choice = &m_nSizeType;
        count = std::size(kSizeKeys);
        break;
    case kMenuPolicyGroup:
        choice = &m_nPolicy;
        count = std::size(kPolicyKeys);
        break;
    case kMenuExifGroup:
        choice = &m_nExif;
        count = std::size(kExifKeys);
        break;
    default:
        return;
    }
    // Choosing the current entry again does nothing, so the shown preset name survives.
    if (index >= count || int(index) == *choice)
        return;
    *choice = int(index);
    RequestPreview();
    UpdateInterface();
    // The settings no longer match the preset that was shown, so its name gives way to the default
    // one and deleting is disabled.
    ShowDefaultPresetName();
}

void CJpgSaveDlg::PopMenuAt(CSButton* button)
{
    if (!button || !m_pTopWnd)
        return;
    const wxRect r = button->m_rect;
    // Opens at the button's upper right corner. This dialog is passed along with the menu, and the
    // choice is handled in ProcessMessage as SMES_MENU_COMMAND.
    m_pTopWnd->PopupMenu(&m_Menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}

void CJpgSaveDlg::OnPreset()
{
    const auto& items = m_Presets.Items();
    if (items.empty())
        return;
    // The four drop-down buttons share one menu, so the entries of the last one are removed first.
    m_Menu.Free(false);
    // Presets beyond kMaxPresetMenu stay in the list but cannot be picked here.
    const size_t count = std::min(items.size(), kMaxPresetMenu);
    for (size_t i = 0; i < count; ++i)
        m_Menu.AddMenuItemI(nullptr, kMenuPresetGroup * 100 + unsigned(i), items[i].szName, nullptr, nullptr,
                            nullptr, wxITEM_NORMAL);
    PopMenuAt(m_preset);
}

void CJpgSaveDlg::OnExif()
{
    m_Menu.Free(false);
    // Counts down so that the last choice stands first in the menu. The test comes before the
    // decrement, giving 2, 1, 0 without wrapping the unsigned counter; ids still carry the true
    // position.
    for (unsigned i = std::size(kExifKeys); i-- > 0;)
        m_Menu.AddMenuItemI(nullptr, kMenuExifGroup * 100 + i, Text(kExifKeys[i]), nullptr, nullptr, nullptr,
                            wxITEM_NORMAL);
    PopMenuAt(m_exif);
}

void CJpgSaveDlg::OnImageSizeType()
{
    m_Menu.Free(false);
    for (unsigned i = 0; i < std::size(kSizeKeys); ++i)
        m_Menu.AddMenuItemI(nullptr, kMenuSizeGroup * 100 + i, Text(kSizeKeys[i]), nullptr, nullptr, nullptr,
                            wxITEM_NORMAL);
    PopMenuAt(m_imagesize);
}

void CJpgSaveDlg::OnPolicy()
{
    m_Menu.Free(false);
    for (unsigned i = 0; i < std::size(kPolicyKeys); ++i)
        m_Menu.AddMenuItemI(nullptr, kMenuPolicyGroup * 100 + i, Text(kPolicyKeys[i]), nullptr, nullptr, nullptr,
                            wxITEM_NORMAL);
    PopMenuAt(m_policy);
}

// Shows a plain notice through m_pMessageBox when one is set, else through the usual message box.
void CJpgSaveDlg::Say(const wxString& text)
{
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
}

// Handles the dialog's own controls and then passes the message to the base class. The exception
// is a picture view message with unequal sizes, which skips CFilterDialog.
bool CJpgSaveDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        switch (mes->wparam) {
        case kPresetButton:
            OnPreset();
            break;
        case kStorePresetButton:
            OnSavePreset();
            break;
        case kDeletePresetButton:
            OnDelPreset();
            break;
        case kQualityBySizeButton:
            OnQualityBySize();
            break;
        case kHQColorDecideButton:
            // Fields are read first because UpdateData(false) rewrites them all; a typed value not
            // yet read would be lost.
            if (ReadControls()) {
                m_nHQColor = CJpegOptimize::NeedHighQualityColor(&m_imgBefore) ? 1 : 0;
                UpdateData(false);
            }
            break;
        case kExifButton:
            OnExif();
            break;
        case kImageSizeButton:
            OnImageSizeType();
            break;
        case kPolicyButton:
            OnPolicy();
            break;
        default:
            for (const TIP_BUTTON& tip : kTipButtons)
                if (tip.id == mes->wparam)
                    Say(Text(tip.key));
            break;
        }
        break;
    case SMES_MENU_COMMAND:
        OnMenuCommand(unsigned(mes->wparam));
        break;
    case SMES_EDIT_CHANGED:
        // Typing only sets a mark. The preview waits for the focus message below, so half-typed
        // numbers start no run.
        m_bEdited = true;
        break;
    case SMES_SLIDER:
    case SMES_CHECK:
        RequestPreview();
        break;
    case SMES_PICTURE_VIEW:
        // A resized result is another picture than the source: the views
        // do not share one zoom and centre then.
        if (m_imgAfter.m_nWidth != m_imgBefore.m_nWidth || m_imgAfter.m_nHeight != m_imgBefore.m_nHeight)
            return CAlgorithmDialog::ProcessMessage(mes);
        break;
    case SMES_FOCUS:
        if (mes->wparam != 0 && m_bEdited) {
            // An edited field means the settings have left the shown preset, as with a menu
            // choice.
            ShowDefaultPresetName();
            m_bEdited = false;
            RequestPreview();
        }
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

// Builds the four texts of the information area from the last run. They are rendered without the
// lock, which is then held just for the exchange.
bool CJpgSaveDlg::PreparePreview()
{
    if (!m_bPreviewed)
        return false;
    const double raw = double(m_imgBefore.m_nWidth) * m_imgBefore.m_nHeight * 3;
    // Both sizes are at least 1, since they divide the raw size: 72000000 raw bytes and a file of
    // 3600000 show as 20.0:1.
    const double org = std::max<uint32_t>(m_nOrgSize, 1);
    const double current = std::max<uint32_t>(CurrentFileSize(), 1);
    wxString source, now, quality, size;
    if (m_bHasFile)
        source = wxString::Format(CheckedFormat(Text("orgfileinfo"), "ff", L"Source file %.1f KB (%.1f:1)"),
                                  org / 1024.0, std::max(1.0, raw / org));
    else
        source = wxString::Format(CheckedFormat(Text("orgimageinfo"), "f", L"Source picture %.1f KB"), org / 1024.0);
    if (m_bTargetMissed)
        now = Text("jpgtargetmissed");
    else
        now = wxString::Format(CheckedFormat(Text("curfileinfo"), "ff", L"New file %.1f KB (%.1f:1)"),
                               current / 1024.0, std::max(1.0, raw / current));
    // When the run chose no quality of its own, the one asked for is shown.
    const int chosen = m_Optimize.m_nChosenQuality > 0 ? m_Optimize.m_nChosenQuality : m_Param.nQuality;
    quality = wxString::Format(CheckedFormat(Text("actquality"), "i", L"Quality %d"), chosen);
    const bool changed = uint64_t(m_imgAfter.m_nWidth) * m_imgAfter.m_nHeight !=
        uint64_t(m_imgBefore.m_nWidth) * m_imgBefore.m_nHeight;
    if (changed)
        size = wxString::Format(CheckedFormat(Text("imagesizechanged"), "ii", L"New size %d x %d"),
                                int(m_imgAfter.m_nWidth), int(m_imgAfter.m_nHeight));
    CBasicImageResource& res = g_App.m_ImageResource;
    CQuorinImage8 a, b, c, d;
    const bool ok = res.StringToBitmap(source.wc_str(), &a) && res.StringToBitmap(now.wc_str(), &b) &&
        res.StringToBitmap(quality.wc_str(), &c) && (!changed || res.StringToBitmap(size.wc_str(), &d));
    // The render thread draws these; they change only under the lock.
    wxMutexLocker lock(m_mutex);
    // The old texts go even when rendering failed; DrawPreview then finds no source text and draws
    // nothing instead of stale numbers.
    FreeInfoTexts();
    if (!ok)
        return false;
    m_txtSource.Swap(a);
    m_txtCurrent.Swap(b);
    m_txtQuality.Swap(c);
    m_txtNewSize.Swap(d);
    // Copies for drawing, so that DrawPreview takes its sizes from values guarded by the same lock
    // and not from pictures a run may be changing.
    m_nInfoCurrent = uint32_t(current);
    m_sizeInfoBefore = wxSize(int(m_imgBefore.m_nWidth), int(m_imgBefore.m_nHeight));
    m_sizeInfoAfter = wxSize(int(m_imgAfter.m_nWidth), int(m_imgAfter.m_nHeight));
    return true;
}

// The caller holds m_mutex, as PreparePreview and Free do.
void CJpgSaveDlg::FreeInfoTexts()
{
    m_txtSource.Free();
    m_txtCurrent.Free();
    m_txtQuality.Free();
    m_txtNewSize.Free();
}

// Draws two size bars with their texts, the quality line and, for a resized picture, a small
// comparison of both shapes. The caller holds m_mutex, since the texts can be exchanged at any
// time.
bool CJpgSaveDlg::DrawPreview()
{
    const wxRect& area = m_rcInfo;
    if (!m_txtSource.GetBuffer() || area.width <= 0 || area.height <= 0 || !m_canvas.GetBuffer())
        return false;
    // What the longest bar may take beside the source text: an area of 400 with a text of 150
    // leaves 240. The floor of 1 keeps narrow areas drawable.
    const int room = std::max(1, area.width - int(m_txtSource.m_nWidth) - 10);
    // Both calls get the same two sizes in opposite order, so the bars share one scale.
    const int sourceBar = CJpegSaveSettings::BarLength(room, m_nOrgSize, m_nInfoCurrent, 1);
    const int currentBar = CJpegSaveSettings::BarLength(room, m_nInfoCurrent, m_nOrgSize, 0);
    const auto centred = [](const CQuorinImage8& text) { return (kBarHeight - int(text.m_nHeight)) / 2; };
    FillClipped(&m_canvas, wxRect(area.x, area.y, sourceBar, kBarHeight), area, kSourceBar);
    CBasicImageResource::BlendText(&m_canvas, &m_txtSource, area.x + sourceBar + 5, area.y + centred(m_txtSource),
                                   g_App.m_Skin.GetColor(2), area);
    FillClipped(&m_canvas, wxRect(area.x, area.y + 24, currentBar, kBarHeight), area, kCurrentBar);
    CBasicImageResource::BlendText(&m_canvas, &m_txtCurrent, area.x + currentBar + 5,
                                   area.y + 24 + centred(m_txtCurrent), g_App.m_Skin.GetColor(0), area);
    CBasicImageResource::BlendText(&m_canvas, &m_txtQuality, area.x, area.y + 48, g_App.m_Skin.GetColor(2), area);
    // The size text exists only after a change of pixel count. The height check also protects the
    // division below.
    if (m_txtNewSize.GetBuffer() && m_sizeInfoBefore.x > 0 && m_sizeInfoBefore.y > 0) {
        CBasicImageResource::BlendText(&m_canvas, &m_txtNewSize, area.x, area.y + 68, g_App.m_Skin.GetColor(2),
                                       area);
        const int64_t bw = m_sizeInfoBefore.x, bh = m_sizeInfoBefore.y;
        // The source is scaled to a frame 32 high: 6000 x 4000 becomes 48 x 32. A result of 3000 x
        // 2000 is then 24 x 16, drawn 12 right and 8 down to centre it.
        const int frameWidth = int(std::min<int64_t>(area.width, bw * 32 / bh));
        const wxRect frame(area.x + int(m_txtNewSize.m_nWidth) + 10, area.y + 68, frameWidth, 32);
        FillClipped(&m_canvas, frame, area, kFrameGrey);
        const int w = int(frameWidth * int64_t(m_sizeInfoAfter.x) / bw);
        const int h = int(int64_t(m_sizeInfoAfter.y) * 32 / bh);
        FillClipped(&m_canvas, wxRect(frame.x + (frame.width - w) / 2, frame.y + (frame.height - h) / 2, w, h),
                    area, kPictureGrey);
    }
    return true;
}

bool CJpgSaveDlg::RenderBaseLayer(unsigned now)
{
    // Taken before the base class renders, which may reset the flag.
    const bool full = m_bRedrawAll;
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (full && drawn && m_bPreviewed) {
        // Locked after the base class has finished, so its rendering does not run under this lock.
        wxMutexLocker lock(m_mutex);
        DrawPreview();
    }
    return drawn;
}

void CJpgSaveDlg::Free(bool all)
{
    m_Menu.Free(true);
    {
        // The texts are released under the lock because rendering may still be using them.
        wxMutexLocker lock(m_mutex);
        FreeInfoTexts();
    }
    // Cleared before the base class frees the dialog, so no pointer to a control is left behind.
    m_preset = m_exif = m_imagesize = m_policy = nullptr;
    m_quality = m_blur = nullptr;
    CFilterDialog::Free(all);
}
