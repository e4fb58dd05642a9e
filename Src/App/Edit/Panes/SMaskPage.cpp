/*
 * Shows the document's saved selections as list rows and turns strip clicks and double-clicks into
 * storing, recovering or deleting them. A row number is used directly as an index into the
 * document's m_rgpSelMasks, so the list is refilled by UpdateList after a store or delete made
 * here. The document's lock is held just around short accesses to shared data, and not while a
 * prompt or message is open. Button states follow from the chosen row and from whether the
 * document has a selection buffer.
 */
#include "SMaskPage.h"

#include <algorithm>
#include <climits>

#include <wx/string.h>

#include "EditOperations.h"
#include "EditPage.h"
#include "MessageCodes.h"
#include "QuorinMemory.h"
#include "RecoverFromMaskList.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"
#include "ToolText.h"

namespace {

constexpr unsigned char kPushButton = 1;
constexpr int kThumbSide = CSMaskList::kThumbSide;

struct STRIP_BUTTON {
    unsigned id;
    const char* tip;
    size_t cell;
    int y, h;
};
constexpr STRIP_BUTTON kButtons[] = {
    {CSMaskPage::kRecover, "mask2sel", 6, 0, 30},
    {CSMaskPage::kStore, "sel2mask", 7, 30, 30},
    {CSMaskPage::kDelete, "del sel", 1, 60, 30},
    {CSMaskPage::kMore, "more...", 5, 128, 40},
};

} // namespace

// The default prompt passes an empty title and the point (-1, -1); SetPrompt can put another in
// its place.
CSMaskPage::CSMaskPage(const wchar_t* title)
    : CSStripPage(title), m_prompt([](wchar_t* buffer, int length, const wchar_t* label) {
          return GetStringFromUser(buffer, length, L"", label, wxPoint(-1, -1));
      })
{
}

bool CSMaskPage::OnCreate()
{
    // CreateStripAndList has to come before PrepareTools, since it loads the icons and creates the
    // strip that the buttons go into.
    if (!CSTabPage::OnCreate() || !CreateStripAndList(m_list))
        return false;
    m_list.m_nRowHeight = CSMaskList::kRowHeight;
    if (!PrepareTools())
        return false;
    UpdateInterface();
    return true;
}

bool CSMaskPage::PrepareTools()
{
    for (const STRIP_BUTTON& b : kButtons) {
        // A cell past the loaded images gives a button without an icon instead of an out-of-range
        // read.
        const CQuorinImage8* icon = b.cell < m_icons.m_images.size() ? m_icons.m_images[b.cell] : nullptr;
        if (!m_strip.AddItem(b.id, wxRect(0, b.y, kStripWidth, b.h), kPushButton, nullptr, ToolText(b.tip), icon))
            return false;
    }
    return true;
}

void CSMaskPage::UpdateInterface()
{
    if (!m_pPage)
        return;
    const bool chosen = m_list.GetCurSel() >= 0;
    m_strip.EnableItem(kRecover, chosen);
    m_strip.EnableItem(kDelete, chosen);
    m_strip.EnableItem(kStore, m_pPage->m_doc.m_Channel.GetBuffer() != nullptr);
}

bool CSMaskPage::UpdateList()
{
    if (!m_pPage)
        return false;
    m_list.Clear();
    // The shared pointers are copied under the lock, so the masks stay alive while their
    // thumbnails are made without holding it.
    std::vector<wxSharedPtr<SEL_MASK>> masks;
    {
        wxMutexLocker lock(m_pPage->m_doc.m_Lock);
        masks = m_pPage->m_doc.m_rgpSelMasks;
    }
    // Every saved selection has its row, so that rows and saved selections
    // share their numbers; one whose thumbnail cannot be made is not drawn.
    for (const wxSharedPtr<SEL_MASK>& mask : masks) {
        // A failed update leaves the old thumbnail in place, so it is freed here to keep a stale
        // picture out of the row.
        if (!UpdateMaskThumb(*mask))
            mask->thumbnail.Free();
        // Stopping at a failure, not skipping the mask, keeps every row already added on the saved
        // selection of the same number.
        if (!m_list.AddMask(mask->szName, mask->thumbnail))
            break;
    }
    m_list.UpdateRectangle(wxRect(), true);
    return !masks.empty();
}

int CSMaskPage::NextMaskNumber(const std::vector<wxSharedPtr<SEL_MASK>>& masks)
{
    int largest = 0;
    for (const wxSharedPtr<SEL_MASK>& mask : masks)
        if (mask)
            largest = std::max(largest, CEditOperations::ParseNumber(mask->szName));
    // Names "03" and "12" give 13; the largest int is returned as it is because adding one would
    // overflow.
    return largest == INT_MAX ? INT_MAX : largest + 1;
}

bool CSMaskPage::UpdateMaskThumb(SEL_MASK& mask)
{
    const int W = mask.nCanvasWidth, H = mask.nCanvasHeight;
    if (W <= 0 || H <= 0)
        return false;
    // The longer side of the canvas gets 40 pixels and the other is scaled: 800 x 600 gives 40 x
    // 30. The lower bound of 1 matters for long canvases: 4000 x 20 would give 20 * 40 / 4000 = 0
    // rows.
    const int tw = std::max(H < W ? kThumbSide : W * kThumbSide / H, 1);
    const int th = std::max(H < W ? H * kThumbSide / W : kThumbSide, 1);
    CQuorinImage8 thumb;
    if (!thumb.Create(unsigned(tw), unsigned(th)))
        return false;
    const int mw = int(mask.mask.m_nWidth), mh = int(mask.mask.m_nHeight);
    const bool samples = mask.mask.GetBuffer() != nullptr;
    for (int j = 0; j < th; ++j) {
        CPixel8* row = thumb.GetRow(unsigned(j));
        for (int i = 0; i < tw; ++i) {
            int sum = 0, n = 0;
            // Averages up to four samples, two across and two down, spread over the canvas area
            // behind the thumbnail pixel. With an 800-wide canvas and a 40-wide thumbnail, pixel 1
            // samples canvas columns 2 * 800 / 80 = 20 and 30. The product is taken in 64 bits so
            // that it can't overflow.
            for (int r = 2 * j; r <= 2 * j + 1; ++r)
                for (int k = 2 * i; k <= 2 * i + 1; ++k) {
                    const int x = int(int64_t(k) * W / (2 * tw)) - mask.x;
                    const int y = int(int64_t(r) * H / (2 * th)) - mask.y;
                    // Samples outside the mask's own rectangle are left out of the average, not
                    // counted as zero: one sample of 200 with three outside gives 200. With none
                    // inside, the pixel is black.
                    if (!samples || x < 0 || y < 0 || x >= mw || y >= mh)
                        continue;
                    sum += mask.mask.GetRow(unsigned(y))[x];
                    ++n;
                }
            const uint8_t grey = uint8_t(n ? sum / n : 0);
            row[i] = CPixel8{grey, grey, grey, 255};
        }
    }
    mask.thumbnail.Swap(thumb);
    return true;
}

void CSMaskPage::OnAddMask()
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    wchar_t name[kTypedNameLength + 1];
    // The buffer carries the proposed name into the prompt and the typed one out; "%02d" turns 7
    // into "07".
    sscpy(name, kTypedNameLength + 1, wxString::Format("%02d", NextMaskNumber(doc.m_rgpSelMasks)).wc_str());
    if (!m_prompt(name, kTypedNameLength + 1, ToolText("InputChannelName")))
        return;
    // Names are compared without regard to case, so "Sky" asks before it replaces "sky".
    for (const wxSharedPtr<SEL_MASK>& mask : doc.m_rgpSelMasks)
        // Only a plain Yes replaces it.
        if (mask && WideCompareNoCase(mask->szName, name) == 0
            && m_pPage->Ask(L"Areaexist", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES)
            return;
    AddMaskWithName(name);
}

void CSMaskPage::AddMaskWithName(const wchar_t* name)
{
    if (!m_pPage)
        return;
    m_pPage->m_doc.KeepSelectionAs(name);
    UpdateList();
}

void CSMaskPage::RecoverMask(int row)
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    if (row < 0 || row >= int(doc.m_rgpSelMasks.size()))
        return;
    // This reference keeps the mask alive if the list drops it below, and its address finds the
    // mask again once rows may have shifted.
    const wxSharedPtr<SEL_MASK> chosen = doc.m_rgpSelMasks[size_t(row)];
    // Storing the selection may replace this very mask ("Lastarea").
    SEL_MASK copy;
    if (!copy.mask.DuplicateFrom(&chosen->mask))
        return;
    copy.x = chosen->x;
    copy.y = chosen->y;
    copy.nCanvasWidth = chosen->nCanvasWidth;
    copy.nCanvasHeight = chosen->nCanvasHeight;
    if (doc.m_Channel.GetBuffer()) {
        doc.KeepSelectionAs(ToolText("Lastarea"));
        wxMutexLocker lock(doc.m_Lock);
        doc.m_Channel.Free();
    }
    // The saved position counts from the canvas corner, so the mask is restored only on a canvas
    // of the same size. A restore that fails falls through to the same message and deletion as a
    // size mismatch.
    if (copy.nCanvasWidth == doc.m_sizeCavas.x && copy.nCanvasHeight == doc.m_sizeCavas.y) {
        bool restored;
        {
            wxMutexLocker lock(doc.m_Lock);
            restored = RecoverFromMaskList(&doc.m_Channel, doc.m_sizeCavas.x, doc.m_sizeCavas.y, &copy);
        }
        doc.m_bModified = true;
        if (restored)
            return;
    }
    m_pPage->Ask(L"failedmaskbycavaschanged", MSGBOX_ICON_ERROR, MSGBOX_OK);
    // The row number may be out of date after "Lastarea" was stored, so the mask is looked up by
    // pointer. If it has already been replaced, nothing more is deleted.
    const auto at = std::find(doc.m_rgpSelMasks.begin(), doc.m_rgpSelMasks.end(), chosen);
    if (at != doc.m_rgpSelMasks.end())
        DeleteMask(int(at - doc.m_rgpSelMasks.begin()));
    doc.m_bModified = true;
}

void CSMaskPage::DeleteMask(int row)
{
    if (!m_pPage)
        return;
    COVDoc& doc = m_pPage->m_doc;
    // The strip passes the list's current row, which is negative when none is chosen.
    if (row < 0 || row >= int(doc.m_rgpSelMasks.size()))
        return;
    {
        wxMutexLocker lock(doc.m_Lock);
        doc.m_rgpSelMasks.erase(doc.m_rgpSelMasks.begin() + row);
    }
    // The list is refilled first because UpdateInterface reads the chosen row from it.
    UpdateList();
    UpdateInterface();
}

bool CSMaskPage::ProcessMessage(SpriteMesPtr mes)
{
    // Handled messages still go on to the base class at the end.
    if (mes->code == SMES_TREE_SELECT && mes->sender == &m_list)
        UpdateInterface();
    else if (mes->code == SMES_TREE_DBLCLICK && mes->sender == &m_list)
        RecoverMask(int(int64_t(mes->wparam)));
    else if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_strip) {
        switch (mes->wparam) {
        case kDelete:
            DeleteMask(m_list.GetCurSel());
            break;
        case kRecover:
            RecoverMask(m_list.GetCurSel());
            break;
        case kStore:
            OnAddMask();
            break;
        default:
            break;
        }
    }
    return CSTabPage::ProcessMessage(mes);
}
