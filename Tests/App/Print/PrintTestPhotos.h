#pragma once
// Print test pictures of plain colours and the colour names read back from
// printed pages: an A4 page at 100 pixels per inch.
#include <string>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/string.h>

#include "QuorinImage8.h"

// 827 x 1169 page pixels for 2100 x 2970 dots.
constexpr int kPageW = 827, kPageH = 1169;

inline const CPixel8 kRed{0, 0, 255, 255}, kBlue{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kYellow{0, 255, 255, 255};

// Screenshots and pdftoppm's pages are PNG files.
inline void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// A 2:1 landscape photo: the left quarter red, the middle half blue, the
// right quarter green.
inline bool WriteWidePhoto(const wxString& path)
{
    CQuorinImage8 p;
    if (!p.Create(400, 200))
        return false;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 400; ++x)
            p.GetBuffer()[y * 400 + x] = x < 100 ? kRed : x < 300 ? kBlue : kGreen;
    return p.SaveToFile(path, false);
}

// A 2:3 portrait photo: the top half green, the bottom half yellow.
inline bool WriteTallPhoto(const wxString& path)
{
    CQuorinImage8 p;
    if (!p.Create(200, 300))
        return false;
    for (unsigned y = 0; y < 300; ++y)
        for (unsigned x = 0; x < 200; ++x)
            p.GetBuffer()[y * 200 + x] = y < 150 ? kGreen : kYellow;
    return p.SaveToFile(path, false);
}

// The plain colour at a page pixel, or its levels when it is none.
inline std::string ColourAt(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    const auto level = [](int v) { return v > 200 ? 'H' : v < 55 ? 'L' : '?'; };
    const std::string key{level(r), level(g), level(b)};
    if (key == "HLL")
        return "red";
    if (key == "LLH")
        return "blue";
    if (key == "LHL")
        return "green";
    if (key == "HHL")
        return "yellow";
    if (key == "HHH")
        return "white";
    return "other(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")";
}
