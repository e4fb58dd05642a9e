#pragma once
#include <wx/gdicmn.h>

#include "QuorinImage8.h"

// Writes a bold text of the given size into a button picture, inside rect:
// hAlign and vAlign 0 align to the start, 1 centre, 2 align to the end. The
// text is cut to the rect's width and painted in the colour, clipped to the
// rect. False when the text cannot be rendered.
bool toolPutTextOnButton(CQuorinImage8* image, const wchar_t* text, int size, wxRect rect, CPixel8 colour, int hAlign,
                         int vAlign);
