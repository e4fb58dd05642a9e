#pragma once
#include <wx/gdicmn.h>

#include "Channel8.h"
#include "QuorinImage8.h"

// The round brush of the painting tools: size (diameter in pixels),
// softness (0 a hard edge) and opacity (percent), the square stamp mask built
// from size and softness (255 full coverage; larger than the diameter when
// soft, to hold the blurred edge) and the brush icon shown as cursor and
// button picture. Mask and icon are caches: callers rebuild them after a
// change. Opacity does not enter the mask; tools apply it as they paint.
class CPaintBrush {
public:
    // Side of the mask for a size and softness: (int)(size * (softness / 80
    // + 1) + 1).
    static int MaskSide(int size, int softness);

    // Rebuilds the mask: an anti-aliased disc of the diameter, blurred by
    // (size * softness) / 400 when soft, its faint outer part pulled down.
    void UpdateBrush();
    // Rebuilds the icon side x side from the mask (built first when empty):
    // centred when it fits, else the brush shrunk with its size in digits.
    void BuildIcon(int side);
    // Lets the user change the brush in the brush dialog: sizes up to
    // maxSize (at most 512), the dialog's top-left at pos unless it is
    // (-1, -1), only the size with sizeOnly. On OK takes size, softness and
    // opacity and rebuilds the mask (callers rebuild their icon); false
    // when cancelled or when the dialog cannot open, the brush unchanged.
    bool SetBrush(int maxSize, wxPoint pos, bool sizeOnly);

    // Size, opacity and softness from the "PaintSettings" profile keys of
    // the settings name; the size is kept between 1 and maxSize, the others
    // between 0 and 100, whatever the profile holds.
    void ReadSettings(const wchar_t* name, int maxSize);
    void WriteSettings(const wchar_t* name) const;
    // One keyboard step: a third larger (never past min(maxSize, 512)) or
    // two thirds, at least 1. The mask is left to the caller.
    void StepSize(int step, int maxSize);
    // The size step of a typed key: "+", "=", "A", "a" grow (1), "-", "Z",
    // "z" shrink (-1), any other key 0.
    static int KeyStep(unsigned code);

    static constexpr int kBrushCap = 512;

    int m_nSize = 1;
    int m_nSoftness = 50;
    int m_nOpacity = 100;
    CQuorinImage8 m_Icon;
    CChannel8 m_Mask;
};
