#pragma once
// Real pointer clicks on the album's photo grid in the program's main
// window, and what the grid shows and has selected, for the album's window
// tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "SAlbumPhotoList.h"
#include "ShellWindow.h"

// The screen point of a point of a sprite.
inline wxPoint ScreenPoint(ShellWindow& shell, const CSprite& sprite, wxPoint p)
{
    const wxPoint top = sprite.ClientToTop(p);
    const double scale = shell.dlg->GetScaleFactor();
    return shell.frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale)));
}

inline void Settle(int ms = 150) { PumpUntil([] { return false; }, ms); }

// A real click of the button on the point, with Ctrl held when asked.
inline void ClickAt(wxPoint screen, int button = wxMOUSE_BTN_LEFT, bool control = false)
{
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Settle(120);
    if (control)
        sim.KeyDown(WXK_CONTROL);
    sim.MouseClick(button);
    if (control)
        sim.KeyUp(WXK_CONTROL);
    Settle(120);
}

inline int IndexOf(CSAlbumPhotoList& grid, const wchar_t* name)
{
    for (int i = 0; i < grid.GetItemCount(); ++i)
        if (wxString(grid.GetPhotoItem(i)->m_szName) == name)
            return i;
    return -1;
}

// The middle of a named cell on the screen.
inline wxPoint CellPoint(ShellWindow& shell, CSAlbumPhotoList& grid, const wchar_t* name)
{
    const CPhotoItem* item = grid.GetPhotoItem(IndexOf(grid, name));
    if (!item)
        return wxPoint();
    return ScreenPoint(shell, grid,
                       wxPoint(item->m_ptCurrent.x + item->m_size.x / 2,
                               item->m_ptCurrent.y - grid.GetScrollOffset() + item->m_size.y / 3));
}

// The names of the selected items, sorted.
inline std::vector<std::string> Selected(CSAlbumPhotoList& grid)
{
    std::vector<std::string> names;
    for (int i = 0; i < grid.GetItemCount(); ++i)
        if (grid.GetPhotoItem(i)->m_bSelected)
            names.push_back(wxString(grid.GetPhotoItem(i)->m_szName).ToStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the grid lists every one of the names.
inline bool Lists(CSAlbumPhotoList& grid, const std::vector<const wchar_t*>& names)
{
    for (const wchar_t* n : names)
        if (IndexOf(grid, n) < 0)
            return false;
    return true;
}

// The window as it stands once the screen settled, into the file.
inline void Shot(ShellWindow& shell, const char* file)
{
    Settle(400);
    EXPECT_TRUE(Screenshot(shell.frame).SaveFile(file, wxBITMAP_TYPE_PNG));
}
