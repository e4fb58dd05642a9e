#pragma once
// Pictures of plain colours for window tests, and whether a screenshot shows
// a colour at a point.
#include <cstdlib>

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>

// A w x h picture, its left half `left` and its right half `right`, written
// as JPEG (quality 95) or, for a ".png" path, as PNG.
inline bool WriteTwoColourPicture(const wxString& path, int w, int h, const wxColour& left, const wxColour& right)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const wxColour& c = x < w / 2 ? left : right;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    return image.SaveFile(path, path.EndsWith(".png") ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG);
}

// Whether the screenshot's pixel at p is within 24 of the colour in each
// channel.
inline bool NearColour(const wxImage& shot, wxPoint p, const wxColour& c)
{
    return wxRect(shot.GetSize()).Contains(p) && std::abs(shot.GetRed(p.x, p.y) - c.Red()) <= 24
           && std::abs(shot.GetGreen(p.x, p.y) - c.Green()) <= 24 && std::abs(shot.GetBlue(p.x, p.y) - c.Blue()) <= 24;
}
