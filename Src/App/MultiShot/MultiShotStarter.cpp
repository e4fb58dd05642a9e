/*
 * Carries the three multi-shot commands from the selected photos to a merged document or a dialog.
 * Each command starts with Gather, which compares small thumbs and measures brightness. Noise
 * reduction and HDR then load the reference preview and have AlignAll produce one map per photo,
 * while stereo skips the alignment. Messages, alignment, dialogs and the busy cursor go through
 * function members that the constructor fills with defaults. The busy state is switched off before
 * a message appears.
 */
#include "MultiShotStarter.h"

#include <algorithm>

#include "3DMergeDlg.h"
#include "FormatCheck.h"
#include "HDRDialog.h"
#include "ImageCodec.h"
#include "MergeAccumulator.h"
#include "OrvaneDlg.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SamePhoto.h"

namespace {
// Titles and names inside messages are cut to this.
constexpr size_t kTitleChars = 255;

wxString Text(const char* key)
{
    // A key without a text is shown as it is, so a message is never blank for lack of a
    // translation.
    const wchar_t* text = g_App.m_StringTab.Str(key);
    return text ? wxString(text) : wxString(key);
}

// A text with the one string its key's format takes; a format that takes
// anything else is not used.
wxString FormatText(const char* key, const wxString& argument)
{
    return FormatWithString(g_App.m_StringTab.Str(key), argument);
}

int DefaultAsk(const char* key, const wxString& argument, int icon, int buttons)
{
    // An empty argument means the text takes none and is shown without formatting.
    return QuorinMessageBox(argument.empty() ? Text(key) : FormatText(key, argument), icon, buttons, false);
}

bool DefaultAlign(CQuorinImage8& reference, CQuorinImage8& photo, bool tripod, const wxString& title,
                  SHAKE_MAP& map)
{
    CShakeMap align;
    SHAKEMAP_PARAM param;
    param.bTripod = tripod ? 1 : 0;
    // The parameters hold plain pointers, so both pictures must stay alive until ProgressBox
    // returns.
    param.pReference = &reference;
    param.pPhoto = &photo;
    if (!ProgressBox(&align, &param, title.wc_str(), nullptr))
        return false;
    // The map is written on success only; after a failure the caller's map is unchanged.
    map = align.m_map;
    return true;
}

IEditWorkspace* MainWorkspace()
{
    const auto* main = COrvaneDlg::Get();
    return main ? main->GetWorkspace() : nullptr;
}

bool LoadSmallThumb(const MULTISHOT_PHOTO& photo, CQuorinImage8& thumb)
{
    return CImageCodec::LoadThumb(photo.path.wc_str(), CMultiShotStarter::kThumbSize, &thumb, true, nullptr, nullptr,
                                  nullptr);
}
} // namespace

// The dialog handlers capture this object by pointer, so they are good only while it exists at the
// same address.
CMultiShotStarter::CMultiShotStarter() : m_ask(&DefaultAsk), m_align(&DefaultAlign)
{
    // The reference index goes unused, because the dialog sorts the exposures and picks its base
    // itself.
    m_openHdr = [this](const std::vector<EXPOSURE>& exposures, size_t) {
        CHDRDialog dialog;
        if (!dialog.Create("IDD_DLG_HDR", wxRect()))
            return;
        SetBusy(true);
        for (const EXPOSURE& e : exposures) {
            if (!dialog.AddPhoto(e.photo.path.wc_str(), e.photo.name.wc_str(), e.grey, e.map)) {
                SetBusy(false);
                Say("unexpect", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
                return;
            }
        }
        SetBusy(false);
        // The result is opened while the dialog still exists, because the merged document belongs
        // to it. A workspace set on the starter takes precedence over the main window's.
        if (dialog.DoModal() == CDialogSprite::kIDOK)
            dialog.OpenResult(m_pWorkspace ? m_pWorkspace : MainWorkspace(), Text("merge"));
    };
    m_openStereo = [this](const MULTISHOT_PHOTO& first, const MULTISHOT_PHOTO& second) {
        C3DMergeDlg dialog;
        if (!dialog.Create("IDD_DLG_3DMAKER", wxRect()))
            return;
        SetBusy(true);
        // The result is kept so that the busy cursor ends on both paths before a message or the
        // dialog appears.
        const bool added = dialog.AddImage(first.path.wc_str(), second.path.wc_str());
        SetBusy(false);
        if (!added) {
            Say("unexpect", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
            return;
        }
        dialog.DoModal();
    };
    m_busy = [](bool on) {
        if (!g_pMainWindow)
            return;
        if (on)
            g_pMainWindow->BeginWaitCursor(wxRect());
        else
            g_pMainWindow->EndWaitCursor();
    };
}

void CMultiShotStarter::SetBusy(bool on) const
{
    // Calling an empty std::function throws, hence the test; without a handler nothing happens.
    if (m_busy)
        m_busy(on);
}

int CMultiShotStarter::Say(const char* key, const wxString& argument, int icon, int buttons) const
{
    return m_ask ? m_ask(key, argument.Left(kTitleChars), icon, buttons) : 0;
}

// Loads a thumb of each photo and compares it with the first one, not with its neighbour. A false
// result means the command should end: the selection was empty, a thumb failed to load (already
// reported), or the user declined a photo. The output lists may then be partly filled, so callers
// use them only after true.
bool CMultiShotStarter::Gather(const std::vector<MULTISHOT_PHOTO>& selected, KIND kind,
                               std::vector<MULTISHOT_PHOTO>& photos, std::vector<uint8_t>& greys)
{
    photos.clear();
    greys.clear();
    if (selected.empty())
        return false;
    SetBusy(true);
    CQuorinImage8 first;
    if (!LoadSmallThumb(selected[0], first)) {
        SetBusy(false);
        Say("unexpect", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return false;
    }
    photos.push_back(selected[0]);
    greys.push_back(CSamePhoto::GetAverageGray(&first));
    for (size_t i = 1; i < selected.size(); ++i) {
        CQuorinImage8 thumb;
        if (!LoadSmallThumb(selected[i], thumb)) {
            SetBusy(false);
            Say("unexpect", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
            return false;
        }
        // Only HDR sets the last argument; noise reduction and stereo compare in the same way.
        if (!CSamePhoto::IsSamePhoto(&first, &thumb, kind == KIND::HDR)) {
            SetBusy(false);
            // A mismatch is a question and not an error: Yes keeps the photo, any other answer
            // ends the command.
            if (Say("photonotsame", selected[i].name, MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES)
                return false;
            SetBusy(true);
        }
        photos.push_back(selected[i]);
        // Greys stop at kMaxGreys while photos go on, so greys can be the shorter list and
        // greys[i] exists only below that limit.
        if (greys.size() < size_t(kMaxGreys))
            greys.push_back(CSamePhoto::GetAverageGray(&thumb));
    }
    SetBusy(false);
    return true;
}

bool CMultiShotStarter::LoadReference(const MULTISHOT_PHOTO& photo, CQuorinImage8& base)
{
    if (!CImageCodec::LoadImagePreview(photo.path.wc_str(), &base)) {
        Say("ErrOpeninbat", photo.name, MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    // The shorter side decides: a picture that is wide but too low is refused as well.
    if (std::min(base.m_nWidth, base.m_nHeight) < unsigned(CShakeMap::kMinSide)) {
        Say("toosmalltoalign", wxString(), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    return true;
}

// Fills maps in step with photos, so maps[i] belongs to photos[i]. It stops at the first photo
// that cannot be loaded or aligned, after telling the user, and maps is then incomplete.
bool CMultiShotStarter::AlignAll(const std::vector<MULTISHOT_PHOTO>& photos, size_t reference, CQuorinImage8& base,
                                 bool tripod, std::vector<SHAKE_MAP>& maps)
{
    maps.clear();
    for (size_t i = 0; i < photos.size(); ++i) {
        if (i == reference) {
            // The reference is not aligned with itself; a default map keeps its place in the list.
            maps.push_back(SHAKE_MAP());
            continue;
        }
        // Declared inside the loop so that each preview is freed before the next loads; only the
        // base stays throughout.
        CQuorinImage8 photo;
        if (!CImageCodec::LoadImagePreview(photos[i].path.wc_str(), &photo)) {
            Say("ErrOpeninbat", photos[i].name, MSGBOX_ICON_INFORMATION, MSGBOX_OK);
            return false;
        }
        const wxString title = FormatText("BuildMap", photos[i].name).Left(kTitleChars);
        SHAKE_MAP map;
        // A missing align handler counts as a failed alignment.
        if (!m_align || !m_align(base, photo, tripod, title, map)) {
            Say("Cannotalign", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
            return false;
        }
        maps.push_back(map);
    }
    return true;
}

void CMultiShotStarter::OnMultiNR(const std::vector<MULTISHOT_PHOTO>& selected)
{
    std::vector<MULTISHOT_PHOTO> photos;
    std::vector<uint8_t> greys;
    if (!Gather(selected, KIND::NOISE, photos, greys))
        return;
    if (photos.size() < 2) {
        Say("2photoatleast", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    // The sums are 16-bit: more shots would wrap them, so the limit is
    // told before anything is aligned.
    if (photos.size() > size_t(CMergeAccumulator::kMaxPhotos)) {
        Say("toomanyshots", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    // Four photos and five photos both give index 2, the third photo.
    const size_t reference = size_t(CMultiShotMerge::NoiseReference(int(photos.size())));
    std::vector<SHAKE_MAP> maps;
    {
        // The block frees the reference preview before the merge, which loads every preview again.
        CQuorinImage8 base;
        if (!LoadReference(photos[reference], base) || !AlignAll(photos, reference, base, false, maps))
            return;
    }
    SetBusy(true);
    // Tells whether the callback has already ended the busy state. It runs only after a successful
    // merge, so other results arrive below with the cursor still on, and it must be ended exactly
    // once.
    bool busy = true;
    const auto result = CMultiShotMerge::MergeToNewDoc(
        photos, maps, Text("merge"), m_pWorkspace ? m_pWorkspace : MainWorkspace(), nullptr, [&] {
            SetBusy(false);
            busy = false;
            Say("Sharpensuggest", wxString(), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        });
    if (busy)
        SetBusy(false);
    switch (result) {
    case CMultiShotMerge::PREVIEW_FAILED:
    case CMultiShotMerge::OPEN_FAILED:
        Say("unexpect", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        break;
    case CMultiShotMerge::TOO_FEW:
        Say("Cannotalign", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        break;
    case CMultiShotMerge::TOO_MANY:
        Say("toomanyshots", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        break;
    // Neither case adds a message: after a merge the sharpening hint was already shown, and lack
    // of memory stays silent.
    case CMultiShotMerge::MERGED:
    case CMultiShotMerge::NO_MEMORY:
        break;
    }
}

void CMultiShotStarter::OnMultiHDR(const std::vector<MULTISHOT_PHOTO>& selected)
{
    std::vector<MULTISHOT_PHOTO> photos;
    std::vector<uint8_t> greys;
    if (!Gather(selected, KIND::HDR, photos, greys))
        return;
    // Any count but two or three gives -1, so this also checks the number of photos before the
    // slow alignment. Greys of 200 and 90 give 1, the darker photo.
    const int reference = CMultiShotMerge::HdrReference(greys.data(), int(photos.size()));
    if (reference < 0) {
        Say("2or3photo", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    std::vector<SHAKE_MAP> maps;
    {
        CQuorinImage8 base;
        if (!LoadReference(photos[size_t(reference)], base))
            return;
        // The question waits until the reference has proved loadable and large enough, so it is
        // not asked in vain.
        const bool tripod = Say("tripodused", wxString(), MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_YES;
        if (!AlignAll(photos, size_t(reference), base, tripod, maps))
            return;
    }
    std::vector<EXPOSURE> exposures;
    // Exposures keep the order of the selection, so the reference index still fits them.
    for (size_t i = 0; i < photos.size(); ++i)
        exposures.push_back({photos[i], greys[i], maps[i]});
    if (m_openHdr)
        m_openHdr(exposures, size_t(reference));
}

void CMultiShotStarter::OnMulti3D(const std::vector<MULTISHOT_PHOTO>& selected)
{
    std::vector<MULTISHOT_PHOTO> photos;
    std::vector<uint8_t> greys;
    if (!Gather(selected, KIND::STEREO, photos, greys))
        return;
    // The count is tested after Gather, so questions about photos that do not match come first.
    if (photos.size() != 2) {
        Say("leftright", wxString(), MSGBOX_ICON_ERROR, MSGBOX_OK);
        return;
    }
    if (m_openStereo)
        m_openStereo(photos[0], photos[1]);
}
