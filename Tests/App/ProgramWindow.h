/*
 * Locates a viewable window by scanning the root window's direct children for a matching process
 * id, then copies that window's area out of the root window's pixels. Find stores the area in
 * m_rect, which Picture reads and Shot saves as a PNG, so a successful Find has to come first. The
 * area is not refreshed afterwards; a window that moves or resizes needs another Find.
 */
#pragma once
// A top-level window of another process (the built program) on the X
// server, found by its process id and read from the screen. Include it last:
// the X headers define names such as Status as macros.
#include <sys/types.h>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

// Its place, and its picture read from the screen.
class ProgramWindow {
public:
    // Screenshots are named "<shotPrefix>-<name>.png".
    explicit ProgramWindow(const char* shotPrefix) : m_prefix(shotPrefix), m_display(XOpenDisplay(nullptr)) {}
    ~ProgramWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    // The shown top-level window whose owner is the process.
    bool Find(pid_t pid)
    {
        if (!m_display)
            return false;
        // With True the atom is looked up but not created; None means no client has interned the
        // name, so no window can carry the property.
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return false;
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // Success is also returned for a window without the property, with data left null,
            // hence the second test.
            if (XGetWindowProperty(m_display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success && data) {
                XWindowAttributes attributes;
                // Xlib hands back format 32 items as longs, even where a long has 64 bits, so the
                // value is read as unsigned long.
                if (items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid &&
                    XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable) {
                    int x = 0, y = 0;
                    Window child = 0;
                    // Turns the window's own origin into root coordinates, the ones XGetImage
                    // needs in Picture.
                    XTranslateCoordinates(m_display, children[i], root, 0, 0, &x, &y, &child);
                    m_rect = wxRect(x, y, attributes.width, attributes.height);
                    found = true;
                }
                XFree(data);
            }
        }
        if (children)
            XFree(children);
        return found;
    }
    wxImage Picture() const
    {
        // Reading the root window means anything lying over the area appears in the picture too.
        XImage* shot = XGetImage(m_display, DefaultRootWindow(m_display), m_rect.x, m_rect.y, unsigned(m_rect.width),
                                 unsigned(m_rect.height), AllPlanes, ZPixmap);
        wxImage image(m_rect.width, m_rect.height);
        if (!shot)
            return image;
        for (int y = 0; y < m_rect.height; ++y)
            for (int x = 0; x < m_rect.width; ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                // Assumes red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000
                // gives 255, 128, 0.
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(shot);
        return image;
    }
    bool Shot(const char* name) const
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        return Picture().SaveFile(wxString::Format("%s-%s.png", m_prefix, name), wxBITMAP_TYPE_PNG);
    }

    wxRect m_rect;

private:
    // Only the pointer is kept, so the string must outlive this object.
    const char* m_prefix;
    Display* m_display;
};

