#pragma once
#include "ColorAdjust.h"
#include "ColorContrast.h"
#include "CompareDlg.h"
#include "FilmAdjust.h"

// The colour enhancement: the layer unchanged and with more colour contrast
// (the film look's saturation), richer saturation (the colour adjust) and
// local colour contrast, one amount for all three. OK puts the chosen
// variant on the layer as one whole-document step named after it; the
// unchanged picture closes as cancelled.
class CColorEnhanceDlg : public CCompareDlg {
public:
    void StartPreview(int step) override;
    void OnRealOK() override;

    // The record of variant 1 to 3 for an amount; null for another number.
    void* FillRecord(int variant, int amount);
    // The algorithm of variant 1 to 3; null for another number.
    CAlgorithm* Algorithm(int variant);

    FILM_ADJUST_PARAM m_film;
    COLOR_ADJUST_PARAM m_adjust;
    COLOR_CONTRAST_PARAM m_contrast;

private:
    CAFilmAdjust m_filmAlgorithm;
    CColorAdjust m_adjustAlgorithm;
    CColorContrast m_contrastAlgorithm;
};
