/*
 * Offers saved schemes as a list of thumbnails and runs the picked one on the layer. UpdateList
 * fills m_gallery first and then adds one row per node in the same order, so a row index is also a
 * gallery index. List and slider messages lead to a preview, for which OnPreview copies the
 * selected node into m_chosen. FillRecord and OnOK work from that copy, so listing another folder
 * does not disturb a choice already made. The thumbnails are played on the calling thread once the
 * algorithm thread is idle.
 */
#include "InstantFilterDlg.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "HelpLoaderLocks.h"
#include "MessageCodes.h"
#include "OVHistory.h"
#include "SliderSprite.h"

namespace {

constexpr int kMargin = 10;
// Room kept below the list for the buttons.
constexpr int kBottomRoom = 60;

} // namespace

void CInstantFilterDlg::SetRootFolder(const wxString& folder)
{
    m_strRoot = folder.empty() ? CBasicImageResource::GetSchemePath(wxString()) : folder;
    m_strFolder = m_strRoot;
    // OnInitDialog sets m_pAmount, so a null pointer means there is no list to fill yet and only
    // the two paths are stored.
    if (m_pAmount)
        UpdateList();
}

bool CInstantFilterDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountId));
    CMessageSprite* title = GetDlgItem(kTitleId);
    if (!m_pAmount || !title)
        return false;
    // Strength() clamps to the same 1 to 100.
    m_pAmount->SetRange(1, 100, 100, 1, nullptr);

    // The list fills the control column below the title, clear of the
    // progress bar beside the column.
    const int y = title->m_rect.GetBottom() + 1 + kMargin;
    // Both sizes stay at least 1 in a very small dialog. With the progress bar at x 200, a dialog
    // height of 400 and y at 40, the list is 180 wide and 300 high.
    const wxRect place(kMargin, y, std::max(m_rcProgress.x - 2 * kMargin, 1),
                       std::max(m_rect.height - y - kBottomRoom, 1));
    if (!m_list.Create(this, nullptr, kListId, place, kListZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_list);
    }
    // OnPreview reads the first selected row and no other.
    m_list.DisableMultipleSelection();

    if (m_strRoot.empty())
        m_strRoot = CBasicImageResource::GetSchemePath(wxString());
    m_strFolder = m_strRoot;
    // A choice left from an earlier showing is dropped, so OK has nothing to keep until a scheme
    // is previewed again.
    m_chosen.m_rgSteps.clear();
    m_chosen.SetPath(L"");
    m_chosen.SetName(L"");
    // Must come before UpdateList, whose rows point at these pictures and whose thumbnails are
    // played on m_previewSource.
    if (!PrepareBitmaps())
        return false;
    UpdateList();
    m_list.MoveSprite(place);
    return true;
}

bool CInstantFilterDlg::PrepareBitmaps()
{
    if (!CBasicImageResource::LoadSkinImage("folderthumb.png", m_folderPicture)
        || !CBasicImageResource::LoadSkinImage("unknownthumb.png", m_unknownPicture))
        return false;
    return CSchemeGallery::MakePreviewSource(*GetSource(), m_previewSource);
}

void CInstantFilterDlg::UpdateList()
{
    // Returning before ResetList keeps the rows in step with the gallery, which also keeps its
    // nodes when listing fails.
    if (!m_gallery.List(m_strFolder, m_strRoot))
        return;
    // The old nodes may already be gone here: a running preview reads m_chosen, which has its own
    // steps, and not a node.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    m_list.ResetList();
    const size_t count = m_gallery.GetCount();
    for (size_t i = 0; i < count; ++i) {
        const int index = m_list.AddItem(m_gallery.GetNode(i)->m_szName, nullptr, unsigned(i));
        if (CListItem* item = m_list.GetItem(index)) {
            wxMutexLocker lock(m_list.m_mutex);
            // The row holds the address of a picture owned by the dialog, so the pictures must
            // outlive the rows.
            item->m_pPlaceholder = m_gallery.IsFolder(i) ? &m_folderPicture : &m_unknownPicture;
        }
    }
    // A second pass, so that each row has its placeholder before the slow playing starts. A scheme
    // that fails to play keeps the unknown picture.
    for (size_t i = 0; i < count; ++i) {
        CQuorinImage8 thumbnail;
        if (m_gallery.IsFolder(i) || !PrepareThumb(i, thumbnail))
            continue;
        // Locked for the exchange only, not while the scheme plays. Whoever takes this lock sees
        // picture, cache and dirty flag change together.
        wxMutexLocker lock(m_list.m_mutex);
        CHelpLoaderLocks locks;
        if (CListItem* item = m_list.GetItem(int(i))) {
            item->m_image.Swap(thumbnail);
            item->m_thumbCache.Free();
            item->m_bDirty = true;
        }
    }
    m_list.SetShowMode(CListSprite::kModeThumbs);
    m_list.SetRedrawFlag();
}

bool CInstantFilterDlg::PrepareThumb(size_t index, CQuorinImage8& thumbnail)
{
    // The run posts no progress: the dialog's bar belongs to the previews.
    if (g_AThread) {
        std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
        g_AThread->m_pNotifySprite = nullptr;
    }
    return m_gallery.MakeThumb(index, m_previewSource, thumbnail);
}

int CInstantFilterDlg::Strength() const { return std::clamp(int(Shown(m_pAmount, 100)), 1, 100); }

void CInstantFilterDlg::OnPreview()
{
    const int selected = m_list.GetFirstSel();
    // CopyScheme refuses folders and leaves m_chosen as it was, so the former choice stays valid.
    if (selected < 0 || !m_gallery.CopyScheme(size_t(selected), m_chosen))
        return;
    m_player.m_nStrength = Strength();
    RunPreview(&m_player, &m_chosen);
}

void* CInstantFilterDlg::FillRecord()
{
    if (!m_chosen.m_szPath[0])
        return nullptr;
    m_player.m_nStrength = Strength();
    return &m_chosen;
}

bool CInstantFilterDlg::ProcessMessage(SpriteMesPtr mes)
{
    const bool fromList = mes->sender == &m_list;
    const int64_t index = int64_t(mes->wparam);
    // Makes sure that GetNode below does not return null.
    const bool inRange = index >= 0 && size_t(index) < m_gallery.GetCount();
    if (fromList && mes->code == SMES_LIST_ACTIVATE && inRange) {
        if (m_gallery.IsFolder(size_t(index))) {
            // The path is copied before UpdateList, because listing frees the node that holds it.
            m_strFolder = m_gallery.GetNode(size_t(index))->m_szPath;
            UpdateList();
        } else {
            Preview();
        }
    } else if (fromList && mes->code == SMES_LIST_SELECT && inRange && !m_gallery.IsFolder(size_t(index))) {
        Preview();
    } else if (mes->code == SMES_SLIDER && mes->sender == m_pAmount) {
        Preview();
    }
    return CFilterDialog::ProcessMessage(mes);
}

bool CInstantFilterDlg::OnOK()
{
    // KeepSettings runs only once a scheme has been chosen.
    if (!m_chosen.m_szPath[0] || !KeepSettings())
        return false;
    return CloseAfterStep([this] {
        if (!m_bRecordHistory || !m_pHistory)
            return true;
        // The path with a whole zero character, as the player reads it back.
        const std::string data = CAutoSchemeSteps::NestedData(m_chosen.m_szPath);
        return m_pHistory->Backup(kHistoryType, -1, m_chosen.m_szName, m_session.IsAutomatable(),
                                  CAutomationScheme::STEP_NESTED, reinterpret_cast<const unsigned char*>(data.data()),
                                  int(data.size()));
    });
}

void CInstantFilterDlg::Free(bool all)
{
    m_gallery.FreeNodes();
    m_chosen.m_rgSteps.clear();
    CFilterDialog::Free(all);
}
