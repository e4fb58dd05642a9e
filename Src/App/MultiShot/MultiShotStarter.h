#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "MultiShotMerge.h"
#include "ShakeMap.h"

class CQuorinImage8;
class IEditWorkspace;

// The album's three multi-shot commands on the selected photos: the noise
// reduction that averages aligned shots into a new edit page, the HDR merge
// of two or three aligned exposures through the HDR dialog, and the stereo
// picture of two photos through the stereo dialog. Each gathers the photos
// first (thumbnails compared for the same scene, the user asked about each
// one that differs), then checks the count, loads the reference's preview,
// aligns every other photo to it and hands on. Every failure ends the
// command with its message; nothing is made then.
class CMultiShotStarter {
public:
    enum class KIND { NOISE, HDR, STEREO };
    static constexpr uint32_t kThumbSize = 100;
    static constexpr int kMaxGreys = 3;

    // Shows the text of a string-table key (formatted with the argument
    // when it is a format) and answers the button pressed.
    using Ask = std::function<int(const char* key, const wxString& argument, int icon, int buttons)>;
    // Aligns the photo to the reference under a progress box with the
    // title; false when the alignment failed or was cancelled.
    using Align = std::function<bool(CQuorinImage8& reference, CQuorinImage8& photo, bool tripod,
                                     const wxString& title, SHAKE_MAP& map)>;
    // One exposure for the HDR dialog.
    struct EXPOSURE {
        MULTISHOT_PHOTO photo;
        uint8_t grey = 0;
        SHAKE_MAP map;
    };
    // Opens the HDR dialog on the exposures (in list order; reference is the
    // index of the exposure the others were aligned to).
    using OpenHdr = std::function<void(const std::vector<EXPOSURE>& exposures, size_t reference)>;
    // Opens the stereo dialog on the two photos.
    using OpenStereo = std::function<void(const MULTISHOT_PHOTO& first, const MULTISHOT_PHOTO& second)>;
    using Busy = std::function<void(bool on)>;

    CMultiShotStarter();

    // The selected photos in grid order, folders already left out.
    void OnMultiNR(const std::vector<MULTISHOT_PHOTO>& selected);
    void OnMultiHDR(const std::vector<MULTISHOT_PHOTO>& selected);
    void OnMulti3D(const std::vector<MULTISHOT_PHOTO>& selected);

    // The first stage of every command: each photo's thumbnail compared
    // with the first one's (the size alone for HDR), a photo that differs
    // kept only when the user says Yes. The greys of the first three
    // thumbnails go to greys (HDR). False when the command ends here.
    bool Gather(const std::vector<MULTISHOT_PHOTO>& selected, KIND kind, std::vector<MULTISHOT_PHOTO>& photos,
                std::vector<uint8_t>& greys);

    // Set by the owner; the defaults run the real boxes and dialogs.
    Ask m_ask;
    Align m_align;
    OpenHdr m_openHdr;
    OpenStereo m_openStereo;
    Busy m_busy;
    IEditWorkspace* m_pWorkspace = nullptr;

private:
    // The reference's preview, large enough to align on; false after
    // telling why.
    bool LoadReference(const MULTISHOT_PHOTO& photo, CQuorinImage8& base);
    // Aligns every other photo to the reference's preview; maps[i] belongs
    // to photos[i], the identity to the reference. False after telling why.
    bool AlignAll(const std::vector<MULTISHOT_PHOTO>& photos, size_t reference, CQuorinImage8& base, bool tripod,
                  std::vector<SHAKE_MAP>& maps);
    void SetBusy(bool on) const;
    int Say(const char* key, const wxString& argument, int icon, int buttons) const;
};
