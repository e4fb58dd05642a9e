#pragma once
#include <memory>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "QuorinImage8.h"
#include "QuorinImageList.h"

class wxBitmap;
class wxMemoryDC;

// The toolkit's painter: the skin images its widgets are built from, the
// paths of named images, and the primitives with which sprites draw into
// their canvases. Colours are CPixel8; alphas run 0..255 unless said
// otherwise; line widths are in tenths of a pixel.
class CBasicImageResource {
public:
    CBasicImageResource();
    ~CBasicImageResource();
    CBasicImageResource(const CBasicImageResource&) = delete;
    CBasicImageResource& operator=(const CBasicImageResource&) = delete;

    // Loads the toolkit's pictures and makes the text context; false when
    // any of them fails. Needs a display (text and the desktop area).
    bool LoadResource();
    // The pictures alone: frame, button, round frame, tab title background
    // (painted in the accent), digit strips, scroll bar and the icon list.
    bool LoadImages();

    const CQuorinImage8& GetFrameImage() const { return m_FrameImage; }
    const CQuorinImage8& GetButtonImage() const { return m_ButtonImage; }
    const CQuorinImage8& GetRoundFrameImage() const { return m_RoundFrameImage; }
    const CQuorinImage8& GetTabTitleBk() const { return m_TabTitleBk; }
    const CQuorinImage8& GetScrollBarImage() const { return m_ScrollBarImage; }
    // Cells 0-3 check box, 4-5 expand marks, 6-9 radio button, 10-15
    // markers, 16-17 menu marks, 18-19 panel tiles.
    const CQuorinImageList& GetIconList() const { return m_IconList; }
    // The union of all displays' client areas (empty without a display).
    const wxRect& GetDesktopRect() const { return m_rcDesktop; }

    // Paths of named images: basic folder, skin folder (a named skin's own
    // file, else the standard one), schemes folder. Each call returns its own
    // string, so threads may build paths at once.
    static wxString GetResourcePath(const wxString& name);
    static wxString GetSkinPath(const wxString& name);
    static wxString GetSchemePath(const wxString& name);
    // Loads a named picture from the skin folder, else from the basic folder
    // (buttons' and menu items' icons).
    static bool LoadSkinImage(const wxString& name, CQuorinImage8& out);

    // Compositing. alpha 0..256 scales the layer's own alpha (256 = as is);
    // an empty clip (width 0) means the whole base.
    static void BlendImage(CQuorinImage8* base, const CQuorinImage8* layer, int x, int y, bool withAlpha,
                           wxRect clip, int alpha);
    // The part of the base that a layer at (x, y) covers, cut to the clip
    // when one is given. False when the layer lies wholly outside.
    static bool AdjustRectSize(const CQuorinImage8* base, const CQuorinImage8* layer, int x, int y,
                               const wxRect* clip, wxRect* out);
    // Nine-grid stretch of src over the whole of dst (already at its size):
    // corners and edges keep their size, the middle run repeats.
    static bool ExpandImage(CQuorinImage8* dst, const CQuorinImage8* src, int cornerX, int cornerY);
    // Paints a colour through a coverage bitmap (coverage in its red byte).
    static void BlendText(CQuorinImage8* base, const CQuorinImage8* text, int x, int y, CPixel8 colour,
                          wxRect clip);
    // Stacks the images top to bottom, left-aligned, into out: as wide as
    // the widest, clear where a narrower one leaves room. images is not empty.
    static bool StackImages(const std::vector<std::unique_ptr<CQuorinImage8>>& images, CQuorinImage8* out);

    // Draws "0".."9" and "+" from the large (20-pixel advance) or small
    // (5-pixel) digit strip; other characters are skipped without a gap.
    void PutDigi(CQuorinImage8* bmp, const wchar_t* digits, int x, int y, CPixel8 colour, bool large) const;

    // Shapes.
    static void FillSolidRect(CQuorinImage8* bmp, const wxRect& rect, CPixel8 colour, int alpha);
    // A one-pixel outline without its four corner pixels.
    static void Rectangle(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int alpha);
    void MoveTo(wxPoint p) { m_ptCurrent = p; }
    wxPoint GetCurrentPoint() const { return m_ptCurrent; }
    // Anti-aliased line from the current point; dashed 1 alternates the
    // colour with black every four pixels.
    void LineTo(CQuorinImage8* bmp, wxPoint to, CPixel8 colour, int width10, int dashed, int alpha);
    void RectangleFrame(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int width10, int dashed, int alpha);
    // An ellipse inscribed in the rectangle, made of line segments.
    void Round(CQuorinImage8* bmp, wxRect rect, CPixel8 colour, int width10, int dashed, int alpha);
    // A horizontal or vertical one-pixel line running from c1 to c2; mode 1
    // runs from the middle out to both ends.
    static void GradientLine(CQuorinImage8* bmp, wxPoint from, wxPoint to, CPixel8 c1, CPixel8 c2, int mode,
                             double power);

    // Text into coverage bitmaps (every byte of a pixel holds the coverage).
    // Needs the text context made by PrepareTextContext.
    bool StringToBitmap(const wchar_t* text, CQuorinImage8* bmp, const wchar_t* fontName = nullptr, int size = 0,
                        int maxWidth = 0, bool* truncated = nullptr, bool bold = false);
    bool StringToBitmapFromFont(wxFont font, const wchar_t* text, CQuorinImage8* bmp, int maxWidth,
                                bool* truncated, bool allowShrink);
    bool MultiLineStringToBitmap(CQuorinImage8* bmp, const wchar_t* text, int width,
                                 const wchar_t* fontName = nullptr, int size = 0);
    static const wchar_t* GetDefaultFontName() { return L"Helvetica"; }
    static int GetDefaultFontSize() { return 13; }

    // The 1024 x 1024 text bitmap and its drawing context; needs a display.
    bool PrepareTextContext();
    // The recursive lock around every use of the text bitmap and context,
    // for code that draws text on its own.
    wxMutex& TextLock() { return m_TextLock; }

private:
    int FaceOffset(const wxString& face, int h) const;

    wxMutex m_TextLock{wxMUTEX_RECURSIVE};
    std::unique_ptr<wxMemoryDC> m_pDC;
    std::unique_ptr<wxBitmap> m_pTextBitmap;
    wxPoint m_ptCurrent{0, 0};
    CQuorinImage8 m_FrameImage;
    CQuorinImage8 m_ButtonImage;
    CQuorinImage8 m_RoundFrameImage;
    CQuorinImage8 m_TabTitleBk;
    CQuorinImageList m_LargeDigits;
    CQuorinImageList m_SmallDigits;
    CQuorinImageList m_IconList;
    CQuorinImage8 m_ScrollBarImage;
    wxRect m_rcDesktop;
};
