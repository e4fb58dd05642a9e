#pragma once

class CChannel8;
class CQuorinImage8;

// gray becomes the grey (B + 3R + 6G) / 10 of every pixel of the image, at
// its size (rows on the helpers). False for an empty image or when memory
// runs out.
bool MakeGrayChannel(const CQuorinImage8* image, CChannel8& gray);
