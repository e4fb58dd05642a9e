#pragma once
#include <vector>

#include "Channel8.h"
#include "MaskPaintTool.h"
#include "Pixel.h"
#include "QuorinImage8.h"

class CPixelMatte;

// The re-matte brush: recomputes the alpha of painted pixels from colours the
// user picks in the source (up to six of the object and six of the
// backdrop). With both lists the stroke area is re-matted by the per-pixel
// matte estimator; with backdrop colours only, painted pixels lose opacity by
// their colour distance to the backdrop colours. Every stroke ends with the
// smart edge pass.
class CMaskReMatte : public CMaskPaintTool {
public:
    static constexpr unsigned kID = 3022;
    static constexpr int kMaxColors = 6;
    enum : int { kPainting = 0, kPickFore = 1, kPickBack = 2 };
    enum : unsigned {
        kResetItem = 30002,
        kPaintItem = 30011,
        kForeItem = 30012,
        kBackItem = 30013,
        kForeSwatch = 30030,
        kBackSwatch = 30050,
    };
    // What AddColor did with a colour.
    enum class Pick { kAdded, kSimilar, kFull };
    // Closer than this to a listed colour is the same colour.
    static constexpr double kSimilarDistance = 4;

    CMaskReMatte() { SetSettingsName(L"MaskMatteTool"); }

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnSetCursor() override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    bool OnChar(unsigned short key) override;
    void ProcessMessage(SpriteMesPtr mes) override;
    void OnUpdateImage() override;
    // The smart edge pass over the stroke.
    void OnPaintEnd() override;

    // The source's colour around a document point into the chosen list; the
    // "similarcolor" message when it is too close to a listed colour.
    void PickColor(wxPoint docPoint, bool foreground);
    // Appends unless the colour is close to any listed one or the list is full.
    Pick AddColor(const CPixel16& colour, bool foreground);
    // Empties both lists and picks backdrop colours next.
    void ResetColor();
    void SetMode(int mode);
    // Items, preview and view mode follow the picking mode.
    void UpdateStatusCheck();

    int GetMode() const { return m_nMode; }
    const std::vector<CPixel16>& GetForeground() const { return m_fore; }
    const std::vector<CPixel16>& GetBackground() const { return m_back; }

private:
    void DrawSwatches();
    // One list's swatch item clicked: removes colour i, or adds one from the
    // colour picker to an empty slot.
    void SwatchClicked(std::vector<CPixel16>& list, size_t i);
    // Background colours only: alpha can only fall, by the pixel's distance
    // to the backdrop colours; each piece compounds, so the whole stroke
    // rectangle is visited.
    void MatteBackgroundOnly();
    // The backdrop matte of one source pixel from the alpha it has now.
    unsigned BackdropAlpha(const CPixelMatte& matte, const CPixel16& pixel, uint16_t alpha) const;

    std::vector<CPixel16> m_fore;
    std::vector<CPixel16> m_back;
    CChannel8 m_area;
    CQuorinImage8 m_picker;
    int m_nMode = kPickBack;
    int m_nSavedView = -1;
};
