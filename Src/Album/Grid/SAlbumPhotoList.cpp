/*
 * Extends the base photo list with camera data, a hover tip, a watermark and command routing. New
 * pictures get their data from the photo database as they are listed; the tip later reads that
 * data under the loader locks, because the loaders write it too. Mouse, key and menu input is
 * handled here, passed to the base list or turned into a command id for m_pPage, which is tested
 * before use. An edit started by a double click is first posted to this list and reaches the page
 * through ProcessMessage.
 */
#include "SAlbumPhotoList.h"

#include <mutex>

#include <wx/defs.h>

#include "AlbumGridOwner.h"
#include "BasicImageResource.h"
#include "DroppedFiles.h"
#include "HelpLoaderLocks.h"
#include "MemIDList.h"
#include "MessageCodes.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SAlbumPreview.h"

namespace {
constexpr int kMenuZ = 201;
// The ISO speed and flash of an EXIF record left unset.
constexpr int16_t kNotSet = -1;

// The keys the grid takes with Command; without it they do nothing.
struct COMMAND_KEY {
    int key;
    unsigned command;
};
constexpr COMMAND_KEY kCommandKeys[] = {
    {'C', CSAlbumPhotoList::kCmdCopy},
    {'V', CSAlbumPhotoList::kCmdPaste},
    {'X', CSAlbumPhotoList::kCmdCut},
};

// Appends printf-formatted text with the string table's format.
template <typename... Args>
void AppendFormat(std::wstring& out, const wchar_t* format, Args... args)
{
    out += wxString::Format(wxString(format), args...).ToStdWstring();
}
} // namespace

CSAlbumPhotoList::CSAlbumPhotoList() = default;

CSAlbumPhotoList::~CSAlbumPhotoList() = default;

// Any failed step ends creation with false. The hotkeys come last, so a failed menu or watermark
// leaves none registered.
bool CSAlbumPhotoList::OnCreate()
{
    if (!CSPhotoList::OnCreate())
        return false;
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    if (!m_watermark.LoadFile(CBasicImageResource::GetSkinPath("camera.png")))
        return false;
    if (m_pTopWnd) {
        for (unsigned key : {unsigned(WXK_ESCAPE), unsigned(WXK_F2), unsigned(WXK_F5)})
            m_pTopWnd->RegisterHotkey(this, key, false, false, false);
    }
    return true;
}

void CSAlbumPhotoList::Free(bool all)
{
    if (m_pTopWnd)
        m_pTopWnd->UnRegisterHotkey(this);
    CSPhotoList::Free(all);
}

// Blanks the whole structure first, so no earlier value survives. Bit 0 of the date word tells
// whether EXIF values follow; without it only width and height are filled in and the ISO stays
// kNotSet.
void CSAlbumPhotoList::ApplyPhotoRecord(const uint8_t* rec, CMetaData::EXIF_INFO& exif)
{
    using namespace PhotoRecord;
    const CMetaData::EXIF_INFO blank;
    exif.Copy(&blank);
    exif.nISO = kNotSet;
    exif.nWidth = Get<uint16_t>(rec, kOffWidth);
    exif.nHeight = Get<uint16_t>(rec, kOffHeight);
    const uint16_t date = Get<uint16_t>(rec, kOffDate);
    if (!(date & 1))
        return;
    const uint8_t shot = rec[kOffShotBits];
    exif.nColorSpace = int16_t(shot & 3);
    const uint16_t num = Get<uint16_t>(rec, kOffExposureNum), den = Get<uint16_t>(rec, kOffExposureDen);
    if (den != 0)
        exif.exposureTime = RATIONAL{num, den};
    exif.nFlash = int16_t(shot >> 6);
    // ISO is kept in steps of 50: 8 means 400, and the largest byte, 255, gives 12750, which still
    // fits int16_t. Zero leaves kNotSet.
    if (rec[kOffIso] != 0)
        exif.nISO = int16_t(rec[kOffIso] * 50);
    if (rec[kOffFNumber] != 0)
        exif.fNumber = RATIONAL{rec[kOffFNumber], 10};
    exif.nFileSize = Get<uint32_t>(rec, kOffFileLength);
    // The date word holds the month in bits 1 to 4, the day in bits 5 to 9 and the year's low six
    // bits above them; the rest of the year has its own byte. 30189 with a high byte of 31 gives
    // 31 * 64 + 29 = 2013, month 6, day 15.
    const uint16_t year = uint16_t(rec[kOffYearHigh] * 64 + (date >> 10));
    if (year != 0) {
        _SYSTEMTIME t;
        t.wYear = year;
        t.wMonth = uint16_t((date >> 1) & 15);
        t.wDay = uint16_t((date >> 5) & 31);
        exif.shootTime = t;
        exif.digitizeTime = t;
    }
}

// The file time is read before the locks are taken, which keeps that disk access out of them, and
// stored last, because ApplyPhotoRecord blanks the structure. The database mutex comes first, then
// the loader locks; the record is read while both are held.
void CSAlbumPhotoList::TakePhotoData(CPhotoItem* item)
{
    const _SYSTEMTIME time = GetFileLastModifyTime(item->m_szPath);
    std::lock_guard<std::recursive_mutex> lock(g_PhotoDB.GetMutex());
    CHelpLoaderLocks locks;
    if (const uint8_t* rec = g_PhotoDB.GetPhotoData(item->m_szPath))
        ApplyPhotoRecord(rec, item->m_exif);
    item->m_exif.fileTime = time;
}

CPhotoItem* CSAlbumPhotoList::AddPhotoItem(int type, const wchar_t* path)
{
    CPhotoItem* item = CSPhotoList::AddPhotoItem(type, path);
    if (type > 0 && item)
        TakePhotoData(item);
    return item;
}

bool CSAlbumPhotoList::TryAddItemByCache(int type, const wchar_t* path)
{
    // Read before the base call, since a changed count is the sign that the item came from the
    // cache. A reused item is not looked up in the database again.
    const size_t cached = GetCacheCount();
    if (!CSPhotoList::TryAddItemByCache(type, path))
        return false;
    // Nothing was taken from the cache: the last item is new.
    if (type > 0 && GetCacheCount() == cached)
        TakePhotoData(GetPhotoItem(GetItemCount() - 1));
    return true;
}

// index counts folders too, so it is compared with the grid position and not with the number of
// photos added. If it names a folder, no item is made current here.
void CSAlbumPhotoList::PrepareViewItems(int index, CSAlbumPreview* preview)
{
    if (!preview)
        return;
    preview->RemoveAllItems();
    for (int i = 0; i < GetItemCount(); ++i) {
        const CPhotoItem* item = GetPhotoItem(i);
        if (item->m_nType == CPhotoItem::kFolderType)
            continue;
        preview->AddItem(item->m_szPath);
        if (i == index)
            preview->SetCurItem(item->m_szPath);
    }
}

int CSAlbumPhotoList::GetSelectedPhotoNumber(int what) const
{
    int n = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        const CPhotoItem* item = GetPhotoItem(i);
        if (!item->m_bSelected)
            continue;
        const bool folder = item->m_nType == CPhotoItem::kFolderType;
        n += ((what & kCountFiles) && !folder) || ((what & kCountFolders) && folder) ? 1 : 0;
    }
    return n;
}

// Folders are deselected, not just skipped, so a folder selected earlier does not stay in the
// selection. The mutex is released before the message is posted.
void CSAlbumPhotoList::SelectAll()
{
    {
        wxMutexLocker lock(m_mutex);
        for (CListItem* item : m_items) {
            item->m_bSelected = static_cast<CPhotoItem*>(item)->m_nType != CPhotoItem::kFolderType;
            item->m_bDirty = true;
        }
        m_bRedrawAll = true;
    }
    // The page enables its tool bar by the new selection.
    PostToParent(SMES_LIST_SELECT, uint64_t(int64_t(-1)), 0, this);
}

wxArrayString CSAlbumPhotoList::BuildSelectedFileList(bool withFolders) const
{
    wxArrayString out;
    for (int i = 0; i < GetItemCount(); ++i) {
        const CPhotoItem* item = GetPhotoItem(i);
        if (!item->m_bSelected)
            continue;
        if (item->m_nType == CPhotoItem::kFolderType && (!withFolders || item->m_szName[0] == L'.'))
            continue;
        out.Add(item->m_szPath);
    }
    return out;
}

// Builds the text line by line, leaving out a line whose values are unset or whose format is null.
// The item is not const because Optimize changes its exposure fraction in place, so ShowTip calls
// this under the loader locks.
std::wstring CSAlbumPhotoList::TipText(CPhotoItem& item, const wchar_t* shotFormat, const wchar_t* modifyFormat,
                                       const wchar_t* flashText, int* lines)
{
    CMetaData::EXIF_INFO& e = item.m_exif;
    wchar_t name[kTipNameChars];
    sscpy(name, kTipNameChars, item.m_szName);
    std::wstring text = name;
    text += L"\r\n";
    int n = 0;
    std::wstring line;
    if (e.nWidth != 0)
        AppendFormat(line, L"%dx%d ", int(e.nWidth), int(e.nHeight));
    if (e.nFileSize != 0)
        AppendFormat(line, L"%.1fK", e.nFileSize / 1024.0);
    if (!line.empty()) {
        text += line + L"\r\n";
        ++n;
    }
    line.clear();
    if (e.fNumber.denominator != 0)
        AppendFormat(line, L"F%.1f ", double(e.fNumber.numerator) / e.fNumber.denominator);
    if (e.exposureTime.denominator != 0) {
        const double seconds = double(e.exposureTime.numerator) / e.exposureTime.denominator;
        // Longer than one second is shown as a decimal, 5/2 giving 2.5; anything up to and
        // including one second is shown as a fraction.
        if (seconds > 1) {
            AppendFormat(line, L"%.1f ", seconds);
        } else {
            e.exposureTime.Optimize();
            AppendFormat(line, L"%d/%d ", int(e.exposureTime.numerator), int(e.exposureTime.denominator));
        }
    }
    // The cast brings back speeds above 32767: 40000 is held as -25536 in int16_t and is printed
    // as 40000.
    if (e.nISO != kNotSet)
        AppendFormat(line, L"ISO %d ", int(uint16_t(e.nISO)));
    if (e.nFlash == 1 && flashText)
        line += flashText;
    if (!line.empty()) {
        text += line + L"\r\n";
        ++n;
    }
    const _SYSTEMTIME& shot = e.shootTime.wYear != 0 ? e.shootTime : e.digitizeTime;
    if (shot.wYear != 0 && shotFormat) {
        AppendFormat(text, shotFormat, int(shot.wYear), int(shot.wMonth), int(shot.wDay));
        text += L"\r\n";
        ++n;
    }
    const _SYSTEMTIME& m = e.fileTime;
    if (m.wYear != 0 && modifyFormat) {
        AppendFormat(text, modifyFormat, int(m.wYear), int(m.wMonth), int(m.wDay), int(m.wHour), int(m.wMinute));
        ++n;
    }
    if (text.size() >= size_t(kTipChars))
        text.resize(size_t(kTipChars) - 1);
    if (lines)
        *lines = n;
    return text;
}

// Hides the tip for a null or no longer valid item, or when the grid is not visible. An item with
// a negative type leaves the tip as it is, whatever show says.
void CSAlbumPhotoList::ShowTip(bool show, CPhotoItem* item)
{
    CRenderWindow* window = m_pTopWnd;
    if (!window)
        return;
    // Checked by address: a freed item is not read.
    if (!item || !g_MemID.IsMemValid(static_cast<const void*>(item)) || !IsVisible(true)) {
        window->HideTip();
        return;
    }
    if (item->m_nType < 0)
        return;
    if (!show) {
        window->HideTip();
        return;
    }
    CStringTab& table = g_App.m_StringTab;
    int lines = 0;
    std::wstring text;
    wxRect badge;
    {
        // The loaders write the record while they read the file.
        CHelpLoaderLocks locks;
        text = TipText(*item, table.Str("ShotTime"), table.Str("LastModify"), table.Str("exifFlash"), &lines);
        badge = item->m_rcExif;
    }
    // The tip moves up with its line count: for a badge at y 200 and three lines it is 200 - 42 -
    // 10 = 148, then converted to window coordinates. The text and rectangle were copied out, so
    // the loader locks are already released.
    const wxPoint at = ClientToTop(wxPoint(badge.x, badge.y - 14 * lines - 10));
    window->ShowTipAt(at.x, at.y, text.c_str(), false, false, false);
}

void CSAlbumPhotoList::ShowExifDetail(int index)
{
    const CPhotoItem* item = GetPhotoItem(index);
    if (index < 0 || !item || item->m_nType == CPhotoItem::kFolderType || !m_pPage)
        return;
    m_pPage->ShowExifDetail(item->m_szPath);
}

bool CSAlbumPhotoList::BeginDragFiles()
{
    const wxArrayString files = BuildSelectedFileList(true);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (files.empty() || !host)
        return false;
    host->DragFiles(files);
    return true;
}

void CSAlbumPhotoList::OnEraseBackGround()
{
    CSPhotoList::OnEraseBackGround();
    // Puts the image in the bottom right corner: on an 800x600 canvas a 100x80 image starts at
    // 700, 520.
    if (m_watermark.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_watermark, int(m_canvas.m_nWidth) - int(m_watermark.m_nWidth),
                                        int(m_canvas.m_nHeight) - int(m_watermark.m_nHeight), false, wxRect(), 256);
}

void CSAlbumPhotoList::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    const int index = GetSpriteUnderCursor(p) ? -1 : GetItemUnderPoint(p);
    const CPhotoItem* item = GetPhotoItem(index);
    // A click on the EXIF badge ends here, so the base does not see it and the selection stays as
    // it is.
    if (item && item->m_rcExif.Contains(p)) {
        ShowExifDetail(index);
        return;
    }
    CSPhotoList::OnLButtonDown(p, event);
}

void CSAlbumPhotoList::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (!GetSpriteUnderCursor(p) && !m_scrollBar.m_bDragging && event.LeftIsDown()) {
        const CPhotoItem* item = GetPhotoItem(GetItemUnderPoint(p));
        if (item && item->m_bSelected) {
            PostToParent(SMES_LIST_SELECT, uint64_t(int64_t(-1)), 0, this);
            // A press in the band state does not turn into a file drag. After a drag the base is
            // told that the capture is lost, before it gets this move below.
            if (GetPressState() != kPressBand && BeginDragFiles())
                CSPhotoList::OnLossMouseCapture();
        }
    }
    CSPhotoList::OnMouseMove(p, event);
}

void CSAlbumPhotoList::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    const int index = GetSpriteUnderCursor(p) ? -1 : GetItemUnderPoint(p);
    const CPhotoItem* item = GetPhotoItem(index);
    // A right click on a selected item keeps the whole selection, so the menu can act on several
    // photos. Otherwise the click selects first, and ControlDown wins over ShiftDown.
    if (!item || !item->m_bSelected)
        SelectItem(index, event.ControlDown() ? kSelectToggle : event.ShiftDown() ? kSelectRange : kSelectOnly);
    if (!m_pPage || !m_pTopWnd)
        return;
    m_menu.Free(false);
    m_pPage->FillPhotoMenu(m_menu);
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(p), true, true, this);
}

void CSAlbumPhotoList::OnLButtonDbClk(wxPoint p, wxMouseEvent& event)
{
    if (!m_pPage || m_pPage->GetDbClickForEdit() == 0 || GetSpriteUnderCursor(p)) {
        CSPhotoList::OnLButtonDbClk(p, event);
        return;
    }
    // The first selected item decides, not the point. A folder goes to the base even when a double
    // click means edit.
    const CPhotoItem* item = GetPhotoItem(GetFirstSel());
    if (!item)
        return;
    if (item->m_nType == CPhotoItem::kFolderType)
        CSPhotoList::OnLButtonDbClk(p, event);
    else
        PostMessage(SMES_MENU_COMMAND, kCmdEdit, 0, this);
}

void CSAlbumPhotoList::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // These letters stop here in any case: without the modifier they do nothing, and the base does
    // not get them.
    if (key == 'A' || key == 'C' || key == 'V' || key == 'X') {
        if (!event.ControlDown())
            return;
        if (key == 'A') {
            SelectAll();
            return;
        }
        for (const COMMAND_KEY& k : kCommandKeys)
            if (k.key == key && m_pPage)
                m_pPage->OnPhotoCommand(k.command);
        return;
    }
    switch (key) {
    case WXK_DELETE:
        if (m_pPage)
            m_pPage->OnPhotoCommand(kCmdDelete);
        return;
    case WXK_F2:
        if (m_pPage)
            m_pPage->OnPhotoCommand(kCmdRename);
        return;
    case WXK_F5:
        if (m_pPage)
            m_pPage->Refresh();
        return;
    default:
        CSPhotoList::OnKeyDown(event);
    }
}

// Turns hover messages into tips and menu messages into page commands, then hands the message to
// the base as well. lparam carries an item address that may be stale by now, which is why ShowTip
// checks it before reading.
bool CSAlbumPhotoList::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_LIST_HOVER) {
        const int mode = GetShowMode();
        if (mode == kModeThumbs || mode == kModeLarge) {
            if (m_pPage && m_pPage->IsPreviewVisible())
                ShowTip(false, nullptr);
            else
                ShowTip(mes->wparam != 0, reinterpret_cast<CPhotoItem*>(mes->lparam));
        }
    } else if (mes->code == SMES_MENU_COMMAND && m_pPage) {
        m_pPage->OnPhotoCommand(unsigned(mes->wparam));
    }
    return CSPhotoList::ProcessMessage(mes);
}

bool CSAlbumPhotoList::OnDropFile(wxPoint p, const wxArrayString& files)
{
    if (GetSpriteUnderCursor(p) || !m_pPage)
        return false;
    // On the search tab a drop tags the pictures and moves no file, and the result is false even
    // when the tagging worked.
    if (m_pPage->GetFolderMode() != 0) {
        if (m_pPage->DropFilesOnSelectedTag(files))
            m_pPage->Refresh();
        return false;
    }
    CDroppedFiles::MoveIntoFolder(m_pPage->GetCurPath(), files);
    return true;
}
