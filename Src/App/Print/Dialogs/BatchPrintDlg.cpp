/*
 * Builds print sheets from photos and the copy sizes given to each, shows them in a preview and
 * prints them. The photos own their copies; UpdateCopyList flattens them into m_rgCopyItems, whose
 * index is the row in the copy list, and the commands work on the selected row. Arrangement
 * gathers pointers to the copies in m_rgCopies and packs them, so code that adds or removes copies
 * drops that arrangement first. OnOK prepares the images on the algorithm thread, and OnStepEnd
 * then runs the print manager, with the pages supplied by HasPage and OnPrintPage. m_nState holds
 * back the user's commands while this goes on, and the render thread reads it, the page and the
 * sheets for the preview.
 */
#include "BatchPrintDlg.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include <wx/filename.h>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditSprite.h"
#include "FlatSimpleList.h"
#include "FormatCheck.h"
#include "GlobalData.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"
#include "SheetPacking.h"
#include "SheetPreview.h"

namespace {

constexpr int kPanelZ = 2;
constexpr int kMenuZ = 201;
// The item tops in OnInitDialog step by this same 30 within a group, so the two must change
// together.
constexpr int kItemHeight = 30;
constexpr int kRowHeight = 24;
constexpr int kIconSide = 22;
// Prepared copies are made at this many pixels per inch.
constexpr double kPrintPixelsPerInch = 300.0;
// The copy list groups copies of presets below this index; later ones
// get rows of their own like custom copies.
constexpr int kGroupedPresets = 512;
// Typed sizes: digits and a point, at most this many characters.
constexpr int kFieldChars = 8;
// Limit for text that code reads from or writes to a size field, wider than what the user may
// type.
constexpr int kReadChars = 32;

// Cells of the icon strip in their order. OnInitDialog checks the strip's length against
// kIconFullSheet, so that must stay the highest index.
enum : size_t {
    kIconAddPhoto = 0,
    kIconRemove = 1,
    kIconAddCopy = 2,
    kIconAddCopyAll = 3,
    kIconSavePreset = 4,
    kIconPresetRow = 5,
    kIconCustomRow = 6,
    kIconDeletePreset = 7,
    kIconNext = 8,
    kIconPrev = 9,
    kIconFullSheet = 10,
};

// Indexed by m_nCropMode, so the order is fixed. The crop menu offers the first three; the last
// labels mode 3.
const char* const kCropKeys[] = {"dlgCropCrop", "dlgCropLeave", "dlgCropSmart", "dlgCropCAR"};

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// The thumbnail's centred square, 22 pixels on a side.
bool MakeIcon(const CQuorinImage8& thumb, CQuorinImage8& icon)
{
    if (!thumb.GetBuffer() || thumb.m_nWidth == 0 || thumb.m_nHeight == 0)
        return false;
    // A 120 x 80 thumbnail gives side 80, x0 20 and y0 0: the strips left and right are dropped
    // and the full height stays.
    const unsigned side = std::min(thumb.m_nWidth, thumb.m_nHeight);
    const unsigned x0 = (thumb.m_nWidth - side) / 2, y0 = (thumb.m_nHeight - side) / 2;
    CQuorinImage8 square;
    if (!square.Create(side, side))
        return false;
    for (unsigned y = 0; y < side; ++y)
        std::copy_n(thumb.GetRow(y0 + y) + x0, side, square.GetRow(y));
    return CImageCodec::Resample(&square, &icon, kIconSide, kIconSide, true);
}

// Takes a size in inches that fills the whole text. The value may be written even when the result
// is false, so callers must check the result first.
bool ParseInches(const std::wstring& text, double& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    // Parsing must stop at the terminator: "1.2.3" stops at the second point and is refused, as
    // are zero and sizes above kMaxSide.
    return end && *end == 0 && value > 0 && value <= CPaperPresets::kMaxSide;
}

} // namespace

// Sets the default page setup, print run, file chooser and name prompt. They are plain members, so
// an owner can replace them before the dialog is created. m_Print gets this dialog as its source
// of pages.
CBatchPrintDlg::CBatchPrintDlg() : m_printer(m_Print, m_Algorithm), m_Print(this)
{
    m_bRecordHistory = false;
    m_pageSetup = [](CPrintManage& manage) { return manage.SetPrinter(); };
    m_runPrint = [](CPrintManage& manage) { return manage.OnPrint(); };
    m_chooseFiles = ToolkitOpenChooser;
    m_askName = [](wxString* name) {
        // One place more than the longest name, for the terminator. On cancel the caller's name is
        // left as it was.
        wchar_t text[CPaperPresets::kMaxNameLength + 1] = {};
        if (!GetStringFromUser(text, int(CPaperPresets::kMaxNameLength) + 1, Text("dlgPreset"), Text("Give a name"),
                               wxPoint(-1, -1)))
            return false;
        *name = text;
        return true;
    };
}

// Defined here, where CSheetPreview is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CBatchPrintDlg::~CBatchPrintDlg() = default;

// The photo joins the list only once its thumbnail is loaded, so a failure leaves the list as it
// was.
bool CBatchPrintDlg::AddOne(const wxString& path, const wxString& name, int thumbSide)
{
    auto photo = std::make_unique<SINGLE_PHOTO>();
    if (!CImageCodec::LoadThumb(path.wc_str(), uint32_t(thumbSide), &photo->Thumb, true, nullptr, nullptr, nullptr)
        || !photo->Thumb.GetBuffer())
        return false;
    // The copy writes no terminator, so one place is kept free and the array must already hold
    // zeros after the text.
    const std::wstring full = path.ToStdWstring().substr(0, SINGLE_PHOTO::kPathChars - 1);
    std::copy(full.begin(), full.end(), photo->szPath);
    const std::wstring shown = name.ToStdWstring().substr(0, SINGLE_PHOTO::kNameChars - 1);
    std::copy(shown.begin(), shown.end(), photo->szName);
    m_rgPhotos.push_back(std::move(photo));
    return true;
}

bool CBatchPrintDlg::AddPhoto(const wchar_t* path)
{
    // A path too long for szPath is refused rather than cut, because OnOK later hands the stored
    // path to the print preparation.
    if (!path || std::wcslen(path) >= SINGLE_PHOTO::kPathChars)
        return false;
    const int kind = CImageCodec::GetImageType(path);
    if (kind == IMAGE_TYPE_UNKNOWN || kind == IMAGE_TYPE_RAW)
        return false;
    return AddOne(path, wxFileName(path).GetName(), 120);
}

// Adds the files the user picks. Files that can't be loaded or are already listed are passed over
// without a message.
void CBatchPrintDlg::AddPhotos()
{
    std::vector<wxString> paths;
    if (!m_chooseFiles || !m_chooseFiles(wxString(), Text("AllSupportFile"), true, &paths))
        return;
    for (const wxString& path : paths) {
        // The list grows inside this loop, so a file picked twice in one go is caught too. Case is
        // ignored in the comparison.
        const bool listed = std::any_of(m_rgPhotos.begin(), m_rgPhotos.end(), [&](const auto& p) {
            return path.CmpNoCase(wxString(p->szPath)) == 0;
        });
        if (!listed && path.length() < SINGLE_PHOTO::kPathChars)
            AddOne(path, wxFileName(path).GetFullName().Left(40), 100);
    }
    DiscardArrangement();
    UpdateCopyList();
    UpdateInterface();
}

// Page setup comes first: the paper size decides which presets are listed, whether a typed size
// fits and how the preview is shaped. Each failed step returns false and stops the opening.
bool CBatchPrintDlg::OnInitDialog()
{
    if (!m_pageSetup || !m_pageSetup(m_Print))
        return false;
    m_Print.GetPaperSize(m_dPaperW, m_dPaperH);
    if (m_Print.GetPaperDotWidth() <= 0 || m_Print.GetPaperDotHeight() <= 0)
        return false;
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    m_Icons.Free();
    if (!m_Icons.Create(CBasicImageResource::GetSkinPath("batchprint.png").wc_str(), 16)
        || m_Icons.m_images.size() <= kIconFullSheet)
        return false;

    // The dialog won't open without these controls. The page buttons and the height field aren't
    // required here, so the code that uses them checks for null.
    CMessageSprite* place = GetDlgItem(kPanelPlaceId);
    CMessageSprite* width = GetDlgItem(kWidthId);
    CMessageSprite* preview = GetDlgItem(kPreviewId);
    m_pSizeList = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kSizeListId));
    m_pCopyList = dynamic_cast<CFlatSimpleList*>(GetDlgItem(kCopyListId));
    if (!place || !width || !preview || !m_pSizeList || !m_pCopyList || !GetDlgItem(kCropId))
        return false;
    const wxRect panel = place->m_rect;
    if (!m_Panel.Create(this, nullptr, kPanelId, panel, kPanelZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        // m_Panel is a member of the dialog, so the child list holds a plain pointer to it. The
        // list is changed under the sprite's mutex.
        m_children.push_back(&m_Panel);
    }
    m_Panel.m_bOpaque = false;
    // Top of the width field measured from the panel's top, so the preset items line up with the
    // size fields. With the field at y 400 and the panel at 100, e is 300 and the three items
    // start at 270, 300 and 330.
    const int e = width->m_rect.y - panel.y;
    const struct {
        unsigned id;
        const char* tip;
        size_t icon;
        int top;
    } items[] = {
        {kAddPhotoItem, "dlgAddPhoto", kIconAddPhoto, 0},
        {kRemoveItem, "dlgRemoveCopy", kIconRemove, 30},
        {kAddCopyItem, "dlgAddCopy", kIconAddCopy, 80},
        {kAddCopyAllItem, "dlgAddCopyAll", kIconAddCopyAll, 110},
        {kSavePresetItem, "dlgSavePapersize", kIconSavePreset, e - 30},
        {kDeletePresetItem, "dlgDeleteSizePreset", kIconDeletePreset, e},
        {kFullSheetItem, "addfullcopy", kIconFullSheet, e + 30},
    };
    for (const auto& item : items)
        if (!m_Panel.AddItem(item.id, wxRect(0, item.top, panel.width, kItemHeight), 1, nullptr, Text(item.tip),
                             m_Icons.m_images[item.icon]))
            return false;

    // SavePresets writes to the first of these paths only, so edits never go to the factory list.
    m_presets.Load(m_strPresetPath.empty() ? CPaperPresets::GetUserPath() : m_strPresetPath,
                   m_strFactoryPresetPath.empty() ? CPaperPresets::GetFactoryPath() : m_strFactoryPresetPath);
    for (unsigned id : {kWidthId, kHeightId})
        if (auto* field = dynamic_cast<CEditSprite*>(GetDlgItem(id))) {
            // The filter keeps out signs and exponents but not a second point; ParseInches turns
            // that down.
            field->SetInputFilter(CEditSprite::FILTER_ALLOWED, L"0123456789.");
            // Room for the terminator: the field keeps one character less.
            field->SetMaxLength(kFieldChars + 1);
        }
    // Created empty and hidden; PopupCropMenu fills it each time it opens.
    if (!m_Menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_Menu.m_bVisible = false;

    // Until this point m_pPreview is null: GetPagesInView answers 1 and RenderBaseLayer draws no
    // sheets.
    m_pPreview = std::make_unique<CSheetPreview>(m_Print.GetPaperDotWidth(), m_Print.GetPaperDotHeight(),
                                                 preview->m_rect);
    // The dialog draws the preview itself.
    preview->ShowSprite(false);
    if (auto* prev = dynamic_cast<CSButton*>(GetDlgItem(kPrevId)))
        prev->SetIcon(m_Icons.m_images[kIconPrev]);
    if (auto* next = dynamic_cast<CSButton*>(GetDlgItem(kNextId)))
        next->SetIcon(m_Icons.m_images[kIconNext]);
    // The lists are filled first because UpdateInterface reads their selected rows and the copy
    // count that UpdateCopyList works out.
    UpdateSizeList();
    UpdateCopyList();
    UpdateInterface();
    return true;
}

void CBatchPrintDlg::OnSetDefaultFocus()
{
    // Row 0 is the custom size, the one row for which UpdateInterface enables the width and height
    // fields.
    if (m_pSizeList)
        m_pSizeList->SelectItem(0, true, false);
    if (CMessageSprite* width = GetDlgItem(kWidthId); width && m_pTopWnd)
        m_pTopWnd->Focus(width, true);
}

int CBatchPrintDlg::GetPagesInView() const { return m_pPreview ? m_pPreview->GetPagesInView() : 1; }

// The size list leaves out presets too big for the paper, so a row is not an index. With presets
// A, B and C where B doesn't fit, row 2 is C, index 2. Row 0, the custom size, and no selection
// give -1.
int CBatchPrintDlg::PresetOfRow(int row) const
{
    return row >= 1 ? m_presets.GetRealIndex(row - 1, m_dPaperW, m_dPaperH) : -1;
}

// Rows after the first follow the order of the presets and skip those that don't fit. PresetOfRow
// relies on this, so the filter here must agree with GetRealIndex.
void CBatchPrintDlg::UpdateSizeList()
{
    if (!m_pSizeList)
        return;
    m_pSizeList->ResetContents();
    m_pSizeList->AddItem(Text("dlgCustomPrintSize"), m_Icons.m_images[kIconCustomRow]);
    for (const PAPER_SIZE& preset : m_presets.Items())
        if (CPaperPresets::Fits(preset.dWidth, preset.dHeight, m_dPaperW, m_dPaperH))
            m_pSizeList->AddItem(preset.szName, m_Icons.m_images[kIconPresetRow]);
}

// Rebuilds the list and m_rgCopyItems in step: each added row gets one item at the same index.
// Each photo gives its own row, then a row for each custom copy, then one row for each preset
// used. Two copies of a preset and one custom 4 x 6 make three rows, the preset's ending in (2),
// and count as three copies.
void CBatchPrintDlg::UpdateCopyList()
{
    if (!m_pCopyList)
        return;
    // The selected row's photo is noted before the items are cleared, and that photo's own row is
    // selected again, even if a copy row was selected. After a photo is removed, the next one has
    // taken its index and gets the selection.
    const int selected = m_pCopyList->GetCurSel();
    const int remembered =
        selected >= 0 && size_t(selected) < m_rgCopyItems.size() ? m_rgCopyItems[size_t(selected)].nPhoto : -1;
    m_pCopyList->ResetContents();
    m_rgCopyItems.clear();
    m_nCopyCount = 0;
    int reselect = -1;
    const auto& presets = m_presets.Items();
    for (size_t i = 0; i < m_rgPhotos.size(); ++i) {
        SINGLE_PHOTO& photo = *m_rgPhotos[i];
        {
            // The list draws the icon on the render thread.
            wxMutexLocker lock(m_pCopyList->m_mutex);
            if (!MakeIcon(photo.Thumb, photo.Icon))
                photo.Icon.Free();
        }
        // The row is given the address of the icon inside the photo, or null when no icon could be
        // made.
        const int row = m_pCopyList->AddItem(photo.szName, photo.Icon.GetBuffer() ? &photo.Icon : nullptr);
        if (int(i) == remembered)
            reselect = row;
        m_rgCopyItems.push_back({true, -1, int(i), 0, 0});
        std::vector<int> counts(std::min<size_t>(presets.size(), kGroupedPresets), 0);
        for (const ONE_COPY& copy : photo.rgCopies) {
            ++m_nCopyCount;
            // Copies without a preset, or with one past the grouped range, become rows with preset
            // -1. RemoveItem must sort copies by the same test to find them again.
            if (copy.nPreset < 0 || size_t(copy.nPreset) >= counts.size()) {
                // The translated text is used as a format, so it goes through CheckedFormat with
                // the argument types and a default; a format that doesn't match its arguments
                // would make Format read wrong values.
                const wchar_t* format = CheckedFormat(Text("CustomizeCopy"), "ff", L"%g x %g");
                const wxString text = wxString::Format(wxString(format), copy.dWidth, copy.dHeight).Left(255);
                m_pCopyList->AddItem(text.wc_str(), m_Icons.m_images[kIconCustomRow]);
                m_rgCopyItems.push_back({false, -1, int(i), copy.dWidth, copy.dHeight});
                continue;
            }
            ++counts[size_t(copy.nPreset)];
        }
        for (size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] == 0)
                continue;
            const wxString text = wxString::Format("%s(%d)", wxString(presets[k].szName), counts[k]);
            m_pCopyList->AddItem(text.wc_str(), m_Icons.m_images[kIconPresetRow]);
            m_rgCopyItems.push_back({false, int(k), int(i), presets[k].dWidth, presets[k].dHeight});
        }
    }
    m_pCopyList->SelectItem(reselect, true, false);
}

// Buttons are switched through EnableButton; other controls get the flag and a redraw. An id with
// no control is ignored.
void CBatchPrintDlg::EnableCtrl(unsigned id, bool enabled)
{
    if (auto* button = dynamic_cast<CSButton*>(GetDlgItem(id))) {
        button->EnableButton(enabled);
    } else if (CMessageSprite* control = GetDlgItem(id)) {
        control->m_bEnabled = enabled;
        control->SetRedrawFlag();
    }
}

// Works out the state of the controls afresh from the selected rows, the typed size, the sheets
// and m_nState, so it is called after each change to one of them. Outside the idle state the
// controls it sets are disabled.
void CBatchPrintDlg::UpdateInterface()
{
    const bool idle = m_nState == STATE_IDLE;
    const int sizeRow = m_pSizeList ? m_pSizeList->GetCurSel() : -1;
    const int copyRow = m_pCopyList ? m_pCopyList->GetCurSel() : -1;
    const bool custom = sizeRow == 0;
    double w = 0, h = 0;
    const bool typed = ReadSize(w, h);
    // Read once, so that the page buttons and the page text below agree with each other.
    const int sheets = m_nSheets, first = m_nFirstPage, inView = GetPagesInView();
    m_Panel.EnableItem(kRemoveItem, copyRow >= 0 && idle);
    m_Panel.EnableItem(kAddCopyItem, copyRow >= 0 && sizeRow >= 0 && idle);
    m_Panel.EnableItem(kAddCopyAllItem, sizeRow >= 0 && idle);
    m_Panel.EnableItem(kSavePresetItem, custom && typed && idle);
    m_Panel.EnableItem(kDeletePresetItem, sizeRow >= 0 && idle);
    m_Panel.EnableItem(kFullSheetItem, idle);
    m_Panel.EnableItem(kAddPhotoItem, idle);
    m_Panel.SetRedrawFlag();
    EnableCtrl(kWidthId, custom && idle);
    EnableCtrl(kHeightId, custom && idle);
    EnableCtrl(kArrangeId, m_nCopyCount >= 1 && idle);
    // With 5 sheets and 2 in view, Next is on up to first page 2 and off at 3, where the text
    // shows 4 - 5 / 5.
    EnableCtrl(kNextId, first + inView < sheets && idle);
    EnableCtrl(kPrevId, first >= 1 && idle);
    EnableCtrl(kIDOK, sheets >= 1 && idle);
    if (auto* crop = dynamic_cast<CSButton*>(GetDlgItem(kCropId))) {
        // m_nCropMode is public, so it is clamped before it indexes the keys.
        crop->SetText(Text(kCropKeys[std::clamp(m_nCropMode, 0, 3)]));
        crop->EnableButton(idle);
    }
    if (CMessageSprite* pages = GetDlgItem(kPagesTextId)) {
        wxString text;
        if (sheets > 0) {
            const wchar_t* format = CheckedFormat(Text("pagescount"), "iii", L"%d - %d / %d");
            text = wxString::Format(wxString(format), first + 1, std::min(first + inView, sheets), sheets);
        }
        std::wstring value = text.ToStdWstring();
        if (auto* control = dynamic_cast<CDialogControl*>(pages))
            control->SetValue(value.data());
    }
    SetRedrawFlag();
}

// False when a field is missing or doesn't parse. The height isn't read once the width has failed,
// so the outputs count only when the result is true.
bool CBatchPrintDlg::ReadSize(double& width, double& height) const
{
    wchar_t text[kReadChars + 1] = {};
    auto read = [&](unsigned id, double& value) {
        auto* field = dynamic_cast<CDialogControl*>(GetDlgItem(id));
        if (!field)
            return false;
        field->GetValueString(text, kReadChars + 1, 0);
        return ParseInches(text, value);
    };
    return read(kWidthId, width) && read(kHeightId, height);
}

void CBatchPrintDlg::SetField(unsigned id, double value)
{
    std::wstring text = wxString::Format("%g", value).Left(kReadChars).ToStdWstring();
    if (auto* field = dynamic_cast<CDialogControl*>(GetDlgItem(id)))
        field->SetValue(text.data());
}

// Must run before copies are added or removed. Sheets, page and printer are reset together, so
// none of them still refers to the old copies.
void CBatchPrintDlg::DiscardArrangement()
{
    {
        wxMutexLocker lock(m_mutex);
        m_rgCopies.clear();
        m_nSheets = 0;
    }
    m_nFirstPage = 0;
    m_printer.SetSheets(nullptr, 0);
    m_bRedrawPreview = true;
}

// Takes the size from the selected size row, typed for row 0 and from a preset otherwise, and adds
// one copy to the selected photo, or to each photo when all is true. Nothing changes if a size or
// photo is missing.
void CBatchPrintDlg::AddCopy(bool all)
{
    const int sizeRow = m_pSizeList ? m_pSizeList->GetCurSel() : -1;
    if (sizeRow < 0)
        return;
    ONE_COPY copy;
    if (sizeRow == 0) {
        if (!ReadSize(copy.dWidth, copy.dHeight))
            return;
        // Only typed sizes need this check; the size list shows presets that already fit.
        if (!CPaperPresets::Fits(copy.dWidth, copy.dHeight, m_dPaperW, m_dPaperH)) {
            Say(Text("Cannotfitin"), MSGBOX_ICON_INFORMATION);
            return;
        }
    } else {
        copy.nPreset = PresetOfRow(sizeRow);
        if (copy.nPreset < 0)
            return;
        // The copy holds its own size beside the preset index, so RemovePreset can turn it into a
        // custom copy without losing the size.
        copy.dWidth = m_presets.Items()[size_t(copy.nPreset)].dWidth;
        copy.dHeight = m_presets.Items()[size_t(copy.nPreset)].dHeight;
    }
    std::vector<SINGLE_PHOTO*> chosen;
    if (all) {
        for (auto& photo : m_rgPhotos)
            chosen.push_back(photo.get());
    } else {
        const int row = m_pCopyList ? m_pCopyList->GetCurSel() : -1;
        if (row < 0 || size_t(row) >= m_rgCopyItems.size())
            return;
        // A copy row also names its photo, so the new copy goes to that photo whichever of its
        // rows is selected.
        chosen.push_back(m_rgPhotos[size_t(m_rgCopyItems[size_t(row)].nPhoto)].get());
    }
    if (chosen.empty())
        return;
    // push_back may move a photo's copies in memory, so the pointers in m_rgCopies must be gone
    // before it.
    DiscardArrangement();
    for (SINGLE_PHOTO* photo : chosen) {
        copy.pPhoto = photo;
        photo->rgCopies.push_back(copy);
    }
    UpdateCopyList();
    UpdateInterface();
}

// A photo row takes the photo with its copies; a copy row takes one copy, so a row ending in (3)
// then shows (2).
void CBatchPrintDlg::RemoveItem()
{
    const int row = m_pCopyList ? m_pCopyList->GetCurSel() : -1;
    if (row < 0 || size_t(row) >= m_rgCopyItems.size())
        return;
    // Taken by value, because UpdateCopyList clears the vector it comes from.
    const COPY_ITEM item = m_rgCopyItems[size_t(row)];
    if (item.bPhoto) {
        DiscardArrangement();
        m_rgPhotos.erase(m_rgPhotos.begin() + item.nPhoto);
    } else {
        auto& copies = m_rgPhotos[size_t(item.nPhoto)]->rgCopies;
        const auto match = std::find_if(copies.begin(), copies.end(), [&](const ONE_COPY& c) {
            if (item.nPreset >= 0)
                return c.nPreset == item.nPreset;
            const bool custom = c.nPreset < 0 || c.nPreset >= kGroupedPresets
                                || size_t(c.nPreset) >= m_presets.Items().size();
            // Sizes match either way round: a 4 x 6 row also finds a copy stored as 6 x 4.
            return custom
                   && ((c.dWidth == item.dWidth && c.dHeight == item.dHeight)
                       || (c.dWidth == item.dHeight && c.dHeight == item.dWidth));
        });
        if (match == copies.end())
            return;
        // Dropped only after a match is found, so a removal that finds nothing keeps the sheets.
        DiscardArrangement();
        copies.erase(match);
    }
    UpdateCopyList();
    UpdateInterface();
}

void CBatchPrintDlg::SavePresets()
{
    // A failed write keeps the list in memory; the user is not asked again.
    m_presets.Save(m_strPresetPath.empty() ? CPaperPresets::GetUserPath() : m_strPresetPath);
}

// Saves the typed size under a name the user gives. A size that is already a preset is passed over
// before the name is asked for.
void CBatchPrintDlg::OnSavePreset()
{
    double w = 0, h = 0;
    if (!ReadSize(w, h) || m_presets.FindSize(w, h) >= 0)
        return;
    wxString name;
    if (!m_askName || !m_askName(&name) || name.empty())
        return;
    m_presets.Store(w, h, name.Left(CPaperPresets::kMaxNameLength));
    SavePresets();
    UpdateSizeList();
    UpdateInterface();
}

void CBatchPrintDlg::RemovePreset()
{
    // The custom row gives -1 here, so it can't be deleted.
    const int index = PresetOfRow(m_pSizeList ? m_pSizeList->GetCurSel() : -1);
    if (index < 0)
        return;
    auto& presets = m_presets.Items();
    // Copies keep their size; those that named this or a later preset are
    // renumbered so that each still names its own size.
    for (auto& photo : m_rgPhotos)
        for (ONE_COPY& copy : photo->rgCopies) {
            // Deleting index 2 turns copies of 2 into custom ones and copies of 3 into copies of
            // 2. The copies are changed in place, so the pointers of an arrangement stay valid and
            // it is kept.
            if (copy.nPreset == index)
                copy.nPreset = -1;
            else if (copy.nPreset > index)
                --copy.nPreset;
        }
    presets.erase(presets.begin() + index);
    SavePresets();
    UpdateSizeList();
    UpdateCopyList();
    UpdateInterface();
}

// Adds a copy nearly as large as the paper by filling in the custom size fields and going through
// AddCopy, which reads them only while row 0 is selected.
void CBatchPrintDlg::AddFullSheetCopy()
{
    if (m_pSizeList)
        m_pSizeList->SelectItem(0, true, false);
    // The text keeps six significant digits, and the hundredth of an inch taken off keeps the
    // rounded size below the paper's. Paper of 8.5 x 11 gives 8.49 x 10.99.
    SetField(kWidthId, m_dPaperW - 0.01);
    SetField(kHeightId, m_dPaperH - 0.01);
    const int copyRow = m_pCopyList ? m_pCopyList->GetCurSel() : -1;
    // With no row selected in the copy list, each photo gets the copy.
    AddCopy(copyRow < 0);
}

void CBatchPrintDlg::PopupCropMenu()
{
    m_Menu.Free(false);
    // The command is kCropCommand plus the mode; ProcessMessage subtracts it again to set
    // m_nCropMode.
    for (unsigned k = 0; k < 3; ++k)
        m_Menu.AddMenuItemI(nullptr, kCropCommand + k, Text(kCropKeys[k]), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    m_Menu.m_pOwner = this;
    CMessageSprite* crop = GetDlgItem(kCropId);
    if (!m_pTopWnd || !crop)
        return;
    // The menu opens just to the right of the crop button, at its top edge, with the point
    // converted for the top window.
    const wxRect r = crop->m_rect;
    m_pTopWnd->PopupMenu(&m_Menu, ClientToTop(wxPoint(r.GetRight() + 1, r.y)), true, true, this);
}

// Collects the copies in photo order and packs them; the result of Arrange is the number of
// sheets. The printer gets the address of m_rgCopies itself, so later changes to that vector must
// go together with SetSheets.
void CBatchPrintDlg::Arrangement()
{
    CSheetPacking packing(m_Print.GetPaperDotWidth(), m_Print.GetPaperDotHeight(), m_dPaperW, m_dPaperH);
    {
        // The render thread draws the sheets under this lock.
        wxMutexLocker lock(m_mutex);
        m_rgCopies.clear();
        for (auto& photo : m_rgPhotos)
            for (ONE_COPY& copy : photo->rgCopies) {
                copy.pPhoto = photo.get();
                m_rgCopies.push_back(&copy);
            }
        m_nSheets = packing.Arrange(m_rgCopies);
    }
    m_printer.SetSheets(&m_rgCopies, m_nSheets);
    m_nFirstPage = 0;
    m_bRedrawPreview = true;
    UpdateInterface();
}

void CBatchPrintDlg::ShowSheets(int firstPage)
{
    // The last page that can come first while the view stays full: 5 sheets with 2 in view give 3.
    // When the view holds more than there are sheets, this is 0.
    const int last = std::max(0, m_nSheets - GetPagesInView());
    m_nFirstPage = std::clamp(firstPage, 0, last);
    m_bRedrawPreview = true;
    UpdateInterface();
}

// The dialog's own buttons return here without reaching the base class; other ids go on to it. The
// state is tested again here, not just in the look of the buttons.
void CBatchPrintDlg::OnBtnClicked(unsigned id)
{
    const bool idle = m_nState == STATE_IDLE;
    switch (id) {
    case kArrangeId:
        if (idle)
            Arrangement();
        return;
    case kCropId:
        if (idle)
            PopupCropMenu();
        return;
    case kPrevId:
        if (idle && m_nFirstPage > 0)
            ShowSheets(m_nFirstPage - 1);
        return;
    case kNextId:
        if (idle && m_nFirstPage + GetPagesInView() < m_nSheets)
            ShowSheets(m_nFirstPage + 1);
        return;
    default:
        CAlgorithmDialog::OnBtnClicked(id);
    }
}

// Acts on the messages it knows and then hands each one to the base class, including those ignored
// because the dialog is busy.
bool CBatchPrintDlg::ProcessMessage(SpriteMesPtr mes)
{
    const bool idle = m_nState == STATE_IDLE;
    switch (mes->code) {
    case SMES_TREE_SELECT:
    case SMES_EDIT_CHANGED:
        if (idle)
            UpdateInterface();
        break;
    case SMES_MENU_COMMAND:
        // Crop commands run from 200 to 202 and share 201 and 202 with panel items. The message
        // code tells them apart, so the two must not be handled in one case.
        if (idle && mes->wparam >= kCropCommand && mes->wparam < kCropCommand + 3) {
            m_nCropMode = int(mes->wparam - kCropCommand);
            UpdateInterface();
        }
        break;
    case SMES_PANEL_CLICK:
        if (!idle)
            break;
        switch (mes->wparam) {
        case kAddPhotoItem:
            AddPhotos();
            break;
        case kRemoveItem:
            RemoveItem();
            break;
        case kAddCopyItem:
            AddCopy(false);
            break;
        case kAddCopyAllItem:
            AddCopy(true);
            break;
        case kSavePresetItem:
            OnSavePreset();
            break;
        case kDeletePresetItem:
            RemovePreset();
            break;
        case kFullSheetItem:
            AddFullSheetCopy();
            break;
        default:
            break;
        }
        break;
    case SMES_TREE_DBLCLICK:
        if (!idle)
            break;
        // A double-click on a size adds a copy to the selected photo, or to each photo when none
        // is selected; on the copy list it removes the row's item.
        if (mes->sender == m_pSizeList)
            AddCopy(!m_pCopyList || m_pCopyList->GetCurSel() < 0);
        else if (mes->sender == m_pCopyList)
            RemoveItem();
        break;
    case SMES_ALGORITHM:
        // Redraws the preview so that the percentage shown while preparing keeps up.
        if (static_cast<long long>(mes->wparam) < ALGORITHM_END)
            m_bRedrawPreview = true;
        break;
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

// Makes one task for each copy row, not for each copy, so a preset row ending in (3) is prepared
// once. It starts the job and returns; the dialog closes later, from OnStepEnd.
bool CBatchPrintDlg::OnOK()
{
    if (m_nState != STATE_IDLE || m_nSheets < 1 || !g_AThread)
        return false;
    m_Algorithm.m_rgPrintTasks.clear();
    for (size_t k = 0; k < m_rgCopyItems.size(); ++k) {
        const COPY_ITEM& item = m_rgCopyItems[k];
        if (item.bPhoto)
            continue;
        PRINT_TASK task{};
        // The task points at the photo's own path text, so the photo must live until the job ends.
        // The idle checks keep the user's commands from removing it meanwhile.
        task.pszPath = m_rgPhotos[size_t(item.nPhoto)]->szPath;
        // The row number goes into the prefix, and photo rows count too, so the first copy row of
        // the list gives prt001.
        const wxString prefix = wxString::Format("prt%03d", int(k)).Left(32);
        g_Data.GetTempFileName(task.szOutput, int(std::size(task.szOutput)), prefix.wc_str());
        // A 4 x 6 copy becomes 1200 x 1800 pixels. Fractions are cut off: 2.125 inches make 637.5,
        // stored as 637.
        task.nWidth = int(item.dWidth * kPrintPixelsPerInch);
        task.nHeight = int(item.dHeight * kPrintPixelsPerInch);
        task.nFitMode = m_nCropMode;
        task.nSourceIndex = item.nPhoto;
        m_Algorithm.m_rgPrintTasks.push_back(task);
    }
    SetReceiver(true);
    g_AThread->DoAlgorithm(&m_Algorithm, nullptr, nullptr, nullptr, 0);
    m_nState = STATE_PREPARING;
    m_bRedrawPreview = true;
    UpdateInterface();
    return true;
}

// End of the preparation: a failure is told and closes the dialog as cancelled, while success goes
// straight on to printing. Calls outside the preparing state are ignored.
void CBatchPrintDlg::OnStepEnd(int, int ok)
{
    if (m_nState != STATE_PREPARING)
        return;
    if (!ok) {
        // The error number is an index into the tasks, and the task's source index leads to the
        // photo. Both are checked, and the message goes out with an empty name if either is out of
        // range.
        const int task = m_Algorithm.m_nErrorID;
        wxString name;
        if (task >= 0 && size_t(task) < m_Algorithm.m_rgPrintTasks.size()) {
            const int photo = m_Algorithm.m_rgPrintTasks[size_t(task)].nSourceIndex;
            if (photo >= 0 && size_t(photo) < m_rgPhotos.size())
                name = m_rgPhotos[size_t(photo)]->szName;
        }
        const wchar_t* format = CheckedFormat(Text("errwhenprintprepare"), "s", L"%s");
        Say(wxString::Format(wxString(format), name).Left(255), MSGBOX_ICON_ERROR);
        m_nState = STATE_IDLE;
        CAlgorithmDialog::OnCancel();
        return;
    }
    m_nState = STATE_PRINTING;
    m_bRedrawPreview = true;
    SetReceiver(false);
    // The pages are drawn during this call, through OnPrintPage. An empty m_runPrint counts as a
    // failed print.
    const CPrintManage::PrintResult result = m_runPrint ? m_runPrint(m_Print) : CPrintManage::PRINT_FAILED;
    m_nPrintingPage = -1;
    m_nState = STATE_IDLE;
    // Only sheets that reached the printer count as printed.
    if (result == CPrintManage::PRINT_DONE) {
        // The base class is named because this dialog's own OnOK would start the preparation
        // again.
        CAlgorithmDialog::OnOK();
        return;
    }
    Say(Text(result == CPrintManage::PRINT_CANCELLED ? "printcancelled" : "printfailed"), MSGBOX_ICON_WARNING);
    CAlgorithmDialog::OnCancel();
}

bool CBatchPrintDlg::HasPage(int page) { return m_printer.HasPage(page); }

// Moves the preview to the page before drawing it to the printer. A page that fails is told to the
// user and reported as false.
bool CBatchPrintDlg::OnPrintPage(int page, wxDC* dc)
{
    m_nPrintingPage = page;
    m_nFirstPage = CSheetPreview::FirstPageFor(page, GetPagesInView(), m_nSheets);
    m_bRedrawPreview = true;
    if (!m_printer.OnPrintPage(page, dc)) {
        Say(Text("unexpect"), MSGBOX_ICON_ERROR);
        return false;
    }
    return true;
}

bool CBatchPrintDlg::RenderBaseLayer(unsigned now)
{
    // Read before the base call, so a reset of the flag there can't hide that the whole dialog was
    // redrawn.
    const bool full = m_bRedrawAll;
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    if (!m_pPreview || !m_canvas.GetBuffer())
        return drawn;
    // While the scroll position is still moving towards the first page, each frame asks for a
    // redraw of the sheets.
    if (CSheetPreview::EaseScroll(m_dScrollPos, m_nFirstPage))
        m_bRedrawPreview = true;
    // The sheets lie on top of what the base class draws, so a full redraw needs them again even
    // if nothing in them changed.
    if (!full && !m_bRedrawPreview)
        return drawn;
    CSheetPreview::STATE state;
    state.dScrollPos = m_dScrollPos;
    state.nFirstPage = m_nFirstPage;
    state.nPrintingPage = m_nPrintingPage;
    state.bPreparing = m_nState == STATE_PREPARING;
    m_pPreview->Draw(&m_canvas, m_rgCopies, m_nSheets, state);
    if (state.bPreparing) {
        const wchar_t* format = CheckedFormat(Text("PreparingCopies"), "i", L"%d %%");
        const wxString text = wxString::Format(wxString(format), GetProgress()).Left(255);
        CQuorinImage8 bmp;
        if (g_App.m_ImageResource.StringToBitmap(text.wc_str(), &bmp, nullptr, 14, 0, nullptr, false)) {
            const wxRect& r = m_pPreview->GetRect();
            // Centres the text in the preview: a text 80 wide in an area 400 wide starting at x
            // 100 begins at 260.
            CBasicImageResource::BlendText(&m_canvas, &bmp, r.x + (r.width - int(bmp.m_nWidth)) / 2,
                                           r.y + (r.height - int(bmp.m_nHeight)) / 2, g_App.m_Skin.GetColor(0), r);
        }
    }
    m_bRedrawPreview = false;
    return true;
}

int CBatchPrintDlg::Say(const wxString& text, int icon)
{
    // A message box set in m_pMessageBox takes the place of the standard one.
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, MSGBOX_OK, false);
}

// Goes from users to owners: the copy pointers, the printer's view of them and the row items are
// cleared before the photos they refer to. The list pointers become null, which the other methods
// test for.
void CBatchPrintDlg::Free(bool all)
{
    m_Menu.Free(all);
    CAlgorithmDialog::Free(all);
    m_pSizeList = m_pCopyList = nullptr;
    {
        wxMutexLocker lock(m_mutex);
        m_rgCopies.clear();
        m_nSheets = 0;
    }
    m_printer.SetSheets(nullptr, 0);
    m_rgCopyItems.clear();
    m_rgPhotos.clear();
    m_Icons.Free();
}
