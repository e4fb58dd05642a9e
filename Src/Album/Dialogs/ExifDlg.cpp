/*
 * Turns one metadata record into a tree of property rows and carries edits of a JPEG back the same
 * way. OnInitDialog loads the icons, PrepareTree builds the groups under m_root, and the list
 * shows that tree. OnOK works in two passes: the first opens rows and sets m_bEditMode, the second
 * lets the list commit its pending value before ModifyEXIF copies the rows into the record and
 * saves it. m_pGeneral and m_pCamera point into the tree, so they must be cleared whenever its
 * nodes are freed. The record belongs to the caller and has to outlive the dialog.
 */
#include "ExifDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "BasicImageResource.h"
#include "CheckRational.h"
#include "FormatCheck.h"
#include "GpsPosition.h"
#include "HelpManual.h"
#include "ImageCodec.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RationalText.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {
using Info = CMetaData::EXIF_INFO;

// Rows that open for editing, in the general and the camera group.
constexpr unsigned kEditableRows[] = {
    CExifDlg::kRowMaker,   CExifDlg::kRowModel,   CExifDlg::kRowDescription, CExifDlg::kRowArtist,
    CExifDlg::kRowCopyright, CExifDlg::kRowFNumber, CExifDlg::kRowShutter,   CExifDlg::kRowISO,
    CExifDlg::kRowProgram, CExifDlg::kRowBias,    CExifDlg::kRowMeter,       CExifDlg::kRowFlash,
    CExifDlg::kRowFocal,   CExifDlg::kRowDistance,
};

// Text rows of the general group and the record's texts they replace.
struct TextField {
    unsigned row;
    VAR_STR Info::*field;
};
constexpr TextField kTextFields[] = {
    {CExifDlg::kRowMaker, &Info::make},          {CExifDlg::kRowModel, &Info::model},
    {CExifDlg::kRowDescription, &Info::description}, {CExifDlg::kRowArtist, &Info::artist},
    {CExifDlg::kRowCopyright, &Info::copyright},
};

// Fraction rows of the camera group; only the exposure bias is a signed
// tag, so a negative value is never written into the others.
struct RationalField {
    unsigned row;
    RATIONAL Info::*field;
    bool isSigned;
};
// Member pointers let one loop in ModifyEXIF serve all these rows. An f-number typed as 2.8 is
// stored as 28000/10000.
constexpr RationalField kRationalFields[] = {
    {CExifDlg::kRowFNumber, &Info::fNumber, false},  {CExifDlg::kRowShutter, &Info::exposureTime, false},
    {CExifDlg::kRowBias, &Info::exposureBias, true}, {CExifDlg::kRowFocal, &Info::focalLength, false},
    {CExifDlg::kRowDistance, &Info::subjectDistance, false},
};

// Choice rows of the camera group and the codes they set.
struct ChoiceField {
    unsigned row;
    int16_t Info::*field;
};
// Colour space and light source are enum rows too, but they are neither opened for editing nor
// listed here, so their codes stay as read.
constexpr ChoiceField kChoiceFields[] = {
    {CExifDlg::kRowProgram, &Info::nExposureProgram},
    {CExifDlg::kRowMeter, &Info::nMeteringMode},
    {CExifDlg::kRowFlash, &Info::nFlash},
};

// Fractions are written with this denominator.
constexpr double kFractionScale = 10000.0;
// The EXIF code of an uncalibrated colour space, which the record keeps as -2.
constexpr int kUncalibrated = 0xFFFF;

// Passes the string table's pointer on as it is; UpdateButton puts an empty label in place of a
// null one.
const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

} // namespace

CExifDlg::CExifDlg() : m_pOpener(&CHelpManual::LaunchViewer) {}

// Record and path are set before Create because OnInitDialog refuses to open without them. The
// result of DoModal is dropped, so the caller does not learn here whether anything was written.
void CExifDlg::Show(CMetaData::EXIF_INFO* info, const wxString& path)
{
    CExifDlg dialog;
    dialog.SetInfo(info);
    dialog.SetPath(path);
    if (dialog.Create("IDD_DLG_EXIF", wxRect()))
        dialog.DoModal();
}

int CExifDlg::Say(const wxString& text, int icon)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, MSGBOX_OK, false);
}

bool CExifDlg::OnInitDialog()
{
    if (!m_pInfo || m_strPath.empty())
        return false;
    // Emptied first, so that a repeated initialisation starts from a fresh strip. It needs at
    // least kIconCount cells, as the groups take cells 0 to 3.
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("exiftag.png").wc_str(), kIconCellWidth)
        || m_icons.m_images.size() < size_t(kIconCount))
        return false;
    // Must follow the loading of the icons: AddGroup copies image pointers out of the strip.
    PrepareTree();
    // A dialog of 500 by 400 gives a list of 480 by 320 at (10, 40). The lower bound of 1 keeps a
    // very small dialog from producing a zero or negative size.
    const wxRect at(kListX, kListY, std::max(m_rect.width - kListWidthLeft, 1),
                    std::max(m_rect.height - kListHeightLeft, 1));
    if (!m_list.Create(this, nullptr, kListId, at, kControlZ))
        return false;
    {
        // The lock covers only the change to the child vector and is released before the list is
        // given its tree.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_list);
    }
    m_list.SetRoot(&m_root);
    m_list.m_nValueColumn = kLabelColumn;
    m_list.UpdateTable();
    UpdateButton();
    return CDialogSprite::OnInitDialog();
}

// Takes ownership of the group: it is either deleted here or handed to m_root. Callers must go on
// with the returned pointer, which is null for a dropped group, and not with the one they passed
// in.
CPropItem* CExifDlg::AddGroup(CPropItem* group, unsigned id, const char* key, int icon, bool expanded)
{
    if (group->m_childs.empty()) {
        delete group;
        return nullptr;
    }
    group->m_nID = id;
    group->SetName(Text(key));
    // The cast turns a negative index into a huge one, so a single comparison covers both ends of
    // the range.
    group->m_pIcon = size_t(icon) < m_icons.m_images.size() ? m_icons.m_images[size_t(icon)] : nullptr;
    group->m_bExpanded = expanded;
    m_root.AddChild(group);
    return group;
}

void CExifDlg::PrepareTree()
{
    // Frees the rows of an earlier build, which leaves the two group pointers dangling until they
    // are reset on the next line.
    m_root.FreeChilds();
    m_pGeneral = m_pCamera = nullptr;
    if (!m_pInfo)
        return;
    const Info& r = *m_pInfo;
    CSPropertyList& l = m_list;

    auto* file = new CPropItem;
    l.AddStringNode(kRowName, r.szFileName, Text("exifName"), file, false);
    l.AddShortNode(kRowWidth, r.nWidth, Text("exifWidth"), file, 0, false);
    l.AddShortNode(kRowHeight, r.nHeight, Text("exifHeight"), file, 0, false);
    // The size is an unsigned 32-bit number and the row takes an int, so it is capped: 3000000000
    // bytes show as 2147483647 instead of a negative number.
    l.AddIntNode(kRowLength, int(std::min<uint32_t>(r.nFileSize, INT_MAX)), Text("exifLength"), file, 0, false);
    l.AddTimeNode(kRowFileTime, r.fileTime, Text("exifFileModifyTime"), file, false);
    AddGroup(file, kGroupFile, "exifFile", kIconFile, true);

    auto* general = new CPropItem;
    l.AddStringNode(kRowMaker, r.make.Get(), Text("exifMaker"), general, true);
    l.AddStringNode(kRowModel, r.model.Get(), Text("exifModel"), general, true);
    l.AddStringNode(kRowSoftware, r.software.Get(), Text("exifSoft"), general, false);
    l.AddStringNode(kRowDescription, r.description.Get(), Text("exifDesc"), general, true);
    l.AddStringNode(kRowArtist, r.artist.Get(), Text("exifArtist"), general, true);
    l.AddStringNode(kRowCopyright, r.copyright.Get(), Text("exifCopyright"), general, true);
    m_pGeneral = AddGroup(general, kGroupGeneral, "exifGeneral", kIconGeneral, true);

    auto* camera = new CPropItem;
    // A year of 0 marks a digitizing time that is not set; the shooting time is shown then.
    l.AddTimeNode(kRowTime, r.digitizeTime.wYear != 0 ? r.digitizeTime : r.shootTime, Text("exifTime"), camera,
                  false);
    // A value of -1 leaves the row out, and -2 is turned back into 65535 to find its entry among
    // the enum texts.
    if (r.nColorSpace != -1)
        l.AddEnumNode(kRowColorSpace, Text("exifColorSpace"), Text("ColorSpaceEnum"),
                      r.nColorSpace == -2 ? kUncalibrated : r.nColorSpace, camera, true);
    l.AddRationalNode(kRowFNumber, r.fNumber, Text("exifFnumber"), camera, true);
    l.AddRationalNode(kRowShutter, r.exposureTime, Text("exifShutter"), camera, true);
    // The record keeps the speed in a signed 16-bit field. Going through uint16_t restores the
    // upper half of the range: a stored -25536 shows as 40000.
    l.AddShortNode(kRowISO, uint16_t(r.nISO), Text("exifISO"), camera, 0xFFFF, true);
    l.AddEnumNode(kRowProgram, Text("exifProgram"), Text("ExposureProgram"), r.nExposureProgram, camera, true);
    l.AddRationalNode(kRowBias, r.exposureBias, Text("exifBias"), camera, true);
    l.AddEnumNode(kRowMeter, Text("exifMeter"), Text("MeteringMode"), r.nMeteringMode, camera, true);
    l.AddEnumNode(kRowFlash, Text("exifFlash"), Text("TrueFalse"), r.nFlash, camera, true);
    l.AddRationalNode(kRowFlashEnergy, r.flashEnergy, Text("exifFlashEnergy"), camera, false);
    l.AddEnumNode(kRowLight, Text("exifLight"), Text("LightSource"), r.nLightSource, camera, true);
    l.AddRationalNode(kRowFocal, r.focalLength, Text("exifFocal"), camera, true);
    l.AddRationalNode(kRowDistance, r.subjectDistance, Text("exifDistance"), camera, true);
    m_pCamera = AddGroup(camera, kGroupCamera, "exifCamera", kIconCamera, true);

    auto* gps = new CPropItem;
    // A position needs its reference and a first fraction with a positive denominator; without
    // both no row is added. When latitude and longitude both fail, AddGroup drops the whole group.
    if (r.nLatitudeRef != 0 && r.latitude[0].denominator > 0)
        l.AddStringNode(kRowGps, GpsPosition::Format(r.nLatitudeRef, r.latitude).wc_str(), Text("exifLatitude"),
                        gps, true);
    if (r.nLongitudeRef != 0 && r.longitude[0].denominator > 0)
        l.AddStringNode(kRowGps, GpsPosition::Format(r.nLongitudeRef, r.longitude).wc_str(), Text("exifLongitude"),
                        gps, true);
    AddGroup(gps, kGroupGps, "exifGPS", kIconGps, false);
}

void CExifDlg::UpdateButton()
{
    if (auto* ok = dynamic_cast<CSButton*>(GetDlgItem(kIDOK))) {
        // The type is taken from the path by the same call that OnOK uses, so the button and the
        // Return key agree on which files can be edited.
        if (CImageCodec::GetImageType(m_strPath.wc_str()) == IMAGE_TYPE_JPEG) {
            const wchar_t* label = Text(m_bEditMode ? "OK" : "Edit");
            ok->SetText(label ? label : L"");
            ok->EnableButton(true);
        } else {
            ok->EnableButton(false);
        }
    }
    if (auto* map = dynamic_cast<CSButton*>(GetDlgItem(kMapButtonId)))
        map->EnableButton(m_pInfo && !GpsPosition::MapAddress(*m_pInfo).empty());
}

bool CExifDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON && mes->wparam == kMapButtonId) {
        GotoMap();
    } else if (mes->code == SMES_TREE_SELECT) {
        auto* node = reinterpret_cast<CTreeNode*>(mes->lparam);
        // Only nodes with children react, so a click on a plain row just selects it.
        if (node && !node->m_childs.empty()) {
            node->m_bExpanded = !node->m_bExpanded;
            m_list.UpdateTable();
            // A group row is a switch: the next click on it flips it back.
            m_list.SelectItem(-1, false, false);
        }
    } else if (mes->code == SMES_TREE_EXPAND) {
        m_list.UpdateTable();
    }
    return CDialogSprite::ProcessMessage(mes);
}

// Does nothing for a group that AddGroup dropped. The cast relies on PrepareTree, which fills the
// groups through the list's Add calls with CPropItem rows. The caller holds the list's mutex.
void CExifDlg::OpenEditableRows(CPropItem* group)
{
    if (!group)
        return;
    for (CTreeNode* node : group->m_childs) {
        auto* row = static_cast<CPropItem*>(node);
        if (std::find(std::begin(kEditableRows), std::end(kEditableRows), row->m_nID) != std::end(kEditableRows))
            row->m_bEditable = 1;
    }
}

bool CExifDlg::OnOK()
{
    // Only a JPEG can be written; Return on another file changes nothing.
    if (CImageCodec::GetImageType(m_strPath.wc_str()) != IMAGE_TYPE_JPEG)
        return false;
    if (!m_bEditMode) {
        {
            // Held only while the flags change; the inner block ends before the list is asked to
            // redraw.
            wxMutexLocker lock(m_list.m_mutex);
            OpenEditableRows(m_pGeneral);
            OpenEditableRows(m_pCamera);
        }
        m_list.SetRedrawFlag();
        m_list.UpdateRectangle(wxRect(), true);
        m_bEditMode = true;
        UpdateButton();
        return false;
    }
    // The order matters: UpdateItemData puts the value still being typed into its row, and
    // ModifyEXIF reads the rows. If either fails the dialog stays in edit mode and OK can be
    // pressed again.
    if (!m_list.UpdateItemData() || !ModifyEXIF())
        return false;
    return CDialogSprite::OnOK();
}

bool CExifDlg::ModifyEXIF()
{
    if (!m_pInfo)
        return false;
    Info& r = *m_pInfo;
    // The ISO speed is checked first, so that a refused one leaves the
    // record as it was.
    long iso = 0;
    if (const CPropItem* row = GetPropItem(m_pCamera, kRowISO); row && row->m_bHasValue) {
        // Text without a leading number gives 0. A number too large for long gives LONG_MAX, which
        // the limit below refuses just like 70000.
        iso = std::wcstol(row->m_szValue, nullptr, 10);
        if (iso > kMaxISO) {
            const wchar_t* format =
                CheckedFormat(Text("dlgUpdateRange"), "ii", L"Please enter a whole number from %d to %d.");
            Say(wxString::Format(wxString(format), 0, int(kMaxISO)), MSGBOX_ICON_ERROR);
            return false;
        }
    }
    for (const TextField& f : kTextFields) {
        // GetPropItem accepts a null parent, so a missing general group simply skips every field.
        const CPropItem* row = GetPropItem(m_pGeneral, f.row);
        if (!row)
            continue;
        // A row holds the first 255 characters; one left as it was keeps the
        // whole stored text.
        if (const wchar_t* stored = (r.*f.field).Get()) {
            // The stored text is cut the same way as the row's, which makes the two comparable.
            // For a text of 300 characters both sides hold 255, and writing the row back would
            // lose the last 45.
            wchar_t shown[CPropItem::kValueSize];
            CopyCut(shown, std::size(shown), stored);
            if (row->m_bHasValue && std::wcscmp(shown, row->m_szValue) == 0)
                continue;
        }
        (r.*f.field).Set(row->m_bHasValue ? row->m_szValue : L"");
    }
    for (const RationalField& f : kRationalFields) {
        const CPropItem* row = GetPropItem(m_pCamera, f.row);
        double value = 0;
        // A row that is missing, empty or not readable as a number leaves the stored fraction
        // alone, unlike the text rows, where an empty row clears the text.
        if (!row || !row->m_bHasValue || !CheckRational(row->m_szValue, &value))
            continue;
        // A row still showing the stored fraction keeps it exactly: read back
        // in ten-thousandths, 1/8000 s would become 1/10000 s.
        if ((r.*f.field).denominator != 0 && RationalText(r.*f.field) == row->m_szValue)
            continue;
        // Rounded to the nearest step, halves away from zero: adding a half
        // and cutting toward zero would store -2 as -1.9999.
        const double scaled = std::round(value * kFractionScale);
        // A value the 32-bit fraction cannot hold, or a negative one in an
        // unsigned tag, would be written as a different number.
        if (scaled > INT32_MAX || scaled < INT32_MIN || (!f.isSigned && scaled < 0))
            continue;
        // The range test above makes the cast exact: 5.6 becomes 56000/10000, and the largest
        // value that fits is 214748.3647. A distance of 300000 is therefore skipped and the old
        // one kept.
        r.*f.field = RATIONAL{int32_t(scaled), int32_t(kFractionScale)};
    }
    // Zero, a negative number or no number at all keeps the stored speed. The double cast is the
    // reverse of the one in PrepareTree, so 40000 is stored as -25536.
    if (iso > 0)
        r.nISO = int16_t(uint16_t(iso));
    for (const ChoiceField& f : kChoiceFields)
        if (const CPropItem* row = GetPropItem(m_pCamera, f.row))
            r.*f.field = int16_t(row->m_nChoice);
    // The record already carries the edits at this point, whether or not the file can be written.
    return CMetaData::SaveExifToFile(m_strPath.wc_str(), &r);
}

bool CExifDlg::GotoMap()
{
    if (!m_pInfo || !m_pOpener)
        return false;
    // UpdateButton enables the map button by the same address, and an empty one never reaches the
    // opener.
    const wxString url = GpsPosition::MapAddress(*m_pInfo);
    return !url.empty() && m_pOpener(url);
}

// Looks at direct children only and returns the first match, so it cannot tell apart rows that
// share an id, as the two GPS rows do.
CPropItem* CExifDlg::GetPropItem(CPropItem* parent, unsigned id)
{
    if (!parent)
        return nullptr;
    for (CTreeNode* node : parent->m_childs) {
        auto* row = static_cast<CPropItem*>(node);
        if (row->m_nID == id)
            return row;
    }
    return nullptr;
}

void CExifDlg::Free(bool all)
{
    CDialogSprite::Free(all);
    // The list lets go of the tree before its nodes are deleted, and the icons go last because the
    // group nodes point to their images.
    m_list.SetRoot(nullptr);
    m_root.FreeChilds();
    m_pGeneral = m_pCamera = nullptr;
    m_icons.Free();
}
