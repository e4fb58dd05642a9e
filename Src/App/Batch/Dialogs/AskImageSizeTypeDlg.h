#pragma once
#include <cstdint>

#include "DialogSprite.h"

// Asks how a recorded resize is fitted to photos of other sizes, layout
// "IDD_DLG_ASK_ISTYPE": to the width, to the height, the longer side or the
// pixel count of the recorded size. OK stays off until one is chosen; the
// choice is written into the step's record.
class CAskImageSizeTypeDlg : public CDialogSprite {
public:
    enum : unsigned { kTipId = 1002, kWidthId = 1150, kHeightId = 1151, kPixelsId = 1152, kLongId = 1155 };

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void UpdateInterface();

    // The image-size step's stored record, the opener's; set before DoModal.
    unsigned char* m_pRecord = nullptr;
    // The fit mode read from the record and chosen here.
    int32_t m_nFit = 0;

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
