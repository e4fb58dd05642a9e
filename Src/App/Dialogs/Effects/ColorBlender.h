#pragma once
#include "Pixel.h"
#include "RGBBlender.h"

// The graduated filter's band bar: its three shares are the start of the
// transition band, the band's width and the rest, in percent of the
// filter's span; the start part shows the start colour, the end part the
// end colour and the band the blend between them.
class CColorBlender : public CRGBBlender {
public:
    CColorBlender();
    bool RenderBaseLayer(unsigned now) override;

    // The colours of the two outer parts: the filter's working colours.
    CPixel16 m_clrStart{0, 0, 0, 65535};
    CPixel16 m_clrEnd{65525, 65525, 65525, 65535};
};
