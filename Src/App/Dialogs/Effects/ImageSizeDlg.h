#pragma once
#include <array>
#include <cstdint>

#include <wx/gdicmn.h>

#include "AlgorithmDialog.h"
#include "ImageSize.h"
#include "SMenu.h"

class CEditSprite;
class CSButton;

// The image size dialog, layout "IDD_DLG_IMAGESIZE": resamples the whole
// document (every layer and its position, the selection, the saved
// selections) to a typed width and height by one of five methods, on the
// algorithm thread with the dialog's progress bar. OK starts the one run;
// its end records one whole-document step whose record replays the resize.
class CImageSizeDlg : public CAlgorithmDialog {
public:
    enum : unsigned {
        kWidthEdit = 1001,
        kHeightEdit = 1002,
        kKeepRatio = 1011,
        kDivider = 1057,
        kMethodButton = 1069,
        kSpread = 1071,
        kSharpen = 1072,
        kDetail = 1076,
        kMethodMenuId = 200,
    };
    enum : int { kNearest = 1, kBilinear = 2, kBicubic = 3, kAdvanced = 4, kDouble = 5 };
    static constexpr int kMaxSide = 32768;
    // More pixels than this are refused before anything runs.
    static constexpr int64_t kMaxPixels = 30000000;
    static constexpr unsigned short kStepId = 12;
    static constexpr int kRunStep = 100;

    CImageSizeDlg();
    ~CImageSizeDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void OnSetDefaultFocus() override;
    void OnPreview() override;
    void OnStepEnd(int step, int ok) override;

    void UpdateAlgorithm(int method);
    void ChangeSize(bool full);
    void ShowAlgorithmMenu();
    // The other side for a typed one, keeping the ratio (width / height);
    // false for text that is no number from 11 to 32767.
    static bool ProportionalSide(const wchar_t* typed, double ratio, bool typedWidth, int* other);
    // The resize's record from the dialog's values and document.
    void FillRecord();
    // The record as the step stores it: the document pointer cleared.
    std::array<uint8_t, sizeof(IMAGESIZE_PARAM)> StoredRecord() const;

    int m_nMethod = kAdvanced;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nKeepRatio = 1;
    int m_nSpread = 75;
    int m_nSharpen = 35;
    int m_nDetail = 1;
    double m_dRatio = 1.0;
    CSMenu m_menuMethod;

private:
    void KeepProportions(bool fromWidth);
    void EnableOK(bool enable);

    CEditSprite* m_pWidth = nullptr;
    CEditSprite* m_pHeight = nullptr;
    CSButton* m_pMethod = nullptr;
    wxRect m_rcFull;
    wxSize m_sizeDoc;
    CImageSize m_resize;
    IMAGESIZE_PARAM m_param;
};
