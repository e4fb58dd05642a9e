#pragma once
#include <wx/cursor.h>

// The toolkit's built-in cursor: the grabbing hand shown while content is
// moved, built by the main window from its XPM picture.
class CQuorinResource {
public:
    // Asks the main window for the cursor; false without a main window or
    // when the cursor is not valid.
    bool Create();
    const wxCursor& GetGrabCursor() const { return m_grabCursor; }

private:
    wxCursor m_grabCursor;
};
