#pragma once
#include <wx/gdicmn.h>

#include "Channel8.h"

class CQuorinImage8;

// The edit view's outline of the document's selection at display size and
// the marching ants drawn along it. A pixel lies on the outline when its
// selection sample reaches half the selection's largest sample and it is on
// the display's border or next to a pixel that does not.
class CSelectionOutline {
public:
    // Rebuilds the outline for a display of that size showing the document
    // from `origin` at the ratio. A selection whose largest sample is below
    // 2 changes nothing (false): the ants keep their previous shape.
    bool Build(const CChannel8& selection, wxSize display, double ratio, wxPoint origin);
    // Draws the ants of step n into the canvas with the display's top-left
    // corner at `at`: nothing unless the outline has the display's size.
    // Each outline pixel is mixed towards white or black by the selection's
    // strength; the pattern moves one pixel per step.
    void DrawAnts(CQuorinImage8* canvas, const wxRect& display, unsigned n) const;

    const CChannel8& GetOutline() const { return m_Outline; }
    // The largest selection sample at the last build.
    int GetStrength() const { return m_nStrength; }

private:
    CChannel8 m_Outline;
    int m_nStrength = 0;
};
