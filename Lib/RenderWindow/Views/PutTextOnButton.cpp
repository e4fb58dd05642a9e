/*
 * Renders the string into a temporary picture, places it along each axis of the rectangle, and
 * blends it into the button in one colour.
 */
#include "PutTextOnButton.h"

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {
// Where a piece of `length` starts in `room` for an alignment.
int Align(int start, int room, int length, int align)
{
    // With start 10, room 100 and length 40, centre gives 40 and end gives 70.
    return start + (align == 2 ? room - length : align == 1 ? (room - length) / 2 : 0);
}
} // namespace

bool toolPutTextOnButton(CQuorinImage8* image, const wchar_t* text, int size, wxRect rect, CPixel8 colour, int hAlign,
                         int vAlign)
{
    CQuorinImage8 rendered;
    if (!image || !g_App.m_ImageResource.StringToBitmap(text, &rendered, nullptr, size, rect.width, nullptr, true))
        return false;
    CBasicImageResource::BlendText(image, &rendered, Align(rect.x, rect.width, int(rendered.m_nWidth), hAlign),
                                   Align(rect.y, rect.height, int(rendered.m_nHeight), vAlign), colour, rect);
    return true;
}
