#pragma once
#include <atomic>

#include "MessageSprite.h"

// The render window's tooltip: a text (or an image) on a skin frame, with or
// without a pointer at its top. It never takes input.
class CSTip : public CMessageSprite {
public:
    // Text capacity with the terminator; one more character stays 0.
    static constexpr int kTextCapacity = 1024;
    // Height of the pointer of "tippoint.png" and its corners.
    static constexpr int kPointerHeight = 5;
    static constexpr int kPointerCornerX = 19;
    static constexpr int kPointerCornerY = 9;
    // Where the pointer's tip stands, from the left edge.
    static constexpr int kPointerX = 13;
    // Width at which a text of one line wraps.
    static constexpr int kWrapWidth = 1024;

    // Loads "tip.png" and "tippoint.png"; clears the class-id word.
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;

    // Renders the text, escapes resolved, one image per line stacked from
    // the top. The same text again costs nothing. False only when the text
    // image cannot be allocated; a text that renders no line leaves no text
    // image.
    bool CreateFromText(const wchar_t* text, bool withPointer);
    // The tip shows a copy of image instead of a text.
    bool CreateFromImage(const CQuorinImage8* image);
    // Resolves the escapes of the text in place.
    void EscapeString();

    bool HasTextImage() const { return m_textImage.GetBuffer() != nullptr; }
    wxSize GetTextImageSize() const { return wxSize(int(m_textImage.m_nWidth), int(m_textImage.m_nHeight)); }

    CQuorinImage8 m_frame;
    CQuorinImage8 m_pointFrame;
    wchar_t m_szText[kTextCapacity + 1] = {};
    std::atomic<bool> m_bWithPointer{false};
    CQuorinImage8 m_textImage;
    CQuorinImage8 m_picture;
    // The inside of the frame is made fully opaque.
    std::atomic<bool> m_bOpaque{false};

private:
    // Frees the canvas under the window's frame lock, so that no frame
    // composes it meanwhile.
    void FreeCanvasLocked();
};
