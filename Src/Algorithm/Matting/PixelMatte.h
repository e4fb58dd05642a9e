#pragma once
#include "Pixel.h"

class CChannel8;
class CQuorinImage8;
class CQuorinImage16;

// The colour geometry shared by the matting engines: a distance in an
// opponent colour space, alpha estimates of a pixel between a foreground and
// a background colour, un-mixing a pixel from its background, and re-matting
// a painted area from picked foreground and background colours.
class CPixelMatte {
public:
    // Below this distance a colour is "close" to a pick.
    static constexpr double kCloseDistance = 12;

    // Opponent distance of the two colours' 8-bit sRGB table values.
    static double PixelDistance(const CPixel16& a, const CPixel16& b);
    // The same formula on 8-bit components.
    static double PixelDistance8(const CPixel8& a, const CPixel8& b);

    // Remembers the pair (and its distance) for EstimateAlpha and
    // CountReversePixel.
    void DesideType(const CPixel16& fore, const CPixel16& back);
    // Alpha of p between the stored pair, 0..1; ratio becomes the pair's
    // distance over the sum of p's distances to both.
    double EstimateAlpha(const CPixel16& p, double& ratio) const;
    // 1 near the colour, falling to 0 at distance 12 (the reverse with
    // inverse).
    static double EstimateAlpha(const CPixel16& p, const CPixel16& colour, bool inverse);
    // 0 on the line through c1 and c2, rising to 1 at distance 12 from it.
    static double EstimateAlpha_2Clr(const CPixel16& p, const CPixel16& c1, const CPixel16& c2);
    // 1 when p lies between c1 and c2, less the further it lies off.
    static double GetLinearError(const CPixel16& p, const CPixel16& c1, const CPixel16& c2);
    // p un-mixed from the stored background at alpha a (UnmixPixel with
    // m = a).
    CPixel16 CountReversePixel(const CPixel16& p, double a) const;
    // The un-mixing of the matting engines: the foreground colour that, laid
    // over background `back` with alpha a, gives pixel p. The result's alpha
    // is a in 16 bits; below 0.05 p's colour is kept, above 0.95 p is kept
    // whole. Otherwise F = back + (p - back) / m, and p moves toward F by how
    // far F lies along the colour difference (none, part, or all of it,
    // limited to 0..65535). Callers choose m (a itself, or at least 0.3).
    static CPixel16 UnmixPixel(const CPixel16& back, const CPixel16& p, double a, double m);
    // Index of the list colour nearest to p among those closer than 12; -1
    // when there is none.
    static int GetCloseColor(const CPixel16& p, const CPixel16* list, int n);

    // Re-mattes the non-zero area (its value the strength) of the photo into
    // out, from foreground and background picks (at least one each), blending
    // with prev by strength. photo, area, out and prev have one size. False
    // for an empty area, missing picks or colour maps that cannot be completed.
    bool MatteSelect(const CQuorinImage16* photo, const CChannel8* area, const CPixel16* fore, int nFore,
                     const CPixel16* back, int nBack, CQuorinImage16* out, const CQuorinImage16* prev);
    // Fills the unknown pixels (alpha 128) of a colour map from known ones
    // (alpha 255) nearby; false when some stay unreachable.
    static bool ExtendColor(CQuorinImage8* map);
    // Every unknown pixel takes the mean colour of the list.
    static void FillWithColor(CQuorinImage8* map, const CPixel16* list, int n);

    double m_dDistance = 0;
    CPixel16 m_clrFore = {0, 0, 0, 0};
    CPixel16 m_clrBack = {0, 0, 0, 0};
};
