#pragma once
#include <wx/gdicmn.h>

#include "Channel8.h"

// The footprint of one brush stroke on the document: a document-sized plane
// (0..255) into which every piece of a drag adds the brush, and the bounding
// rectangle of the stroke so far. A piece is drawn as a capsule (the brush's
// middle-row profile by the distance from the segment) or, for brushes wider
// than the profile table, as stamps of the whole brush along the segment.
// Only the piece's own box is visited, which gives the same plane as a pass
// over the whole document: the profile is 0 beyond the brush's radius.
class CStrokeMask {
public:
    static constexpr int kProfileSize = 1024;
    // Brushes up to this width are drawn as capsules.
    static constexpr int kMaxCapsuleWidth = 1023;

    // A plane of the document's size; false when memory runs out.
    bool Create(unsigned width, unsigned height);
    void Free() { m_Mask.Free(); }
    // All 0 and an empty stroke rectangle, for a new stroke.
    void Clear();
    // Adds the piece from p1 to p2 (document pixels) of the brush mask at
    // opacity percent: a capsule when smooth and the brush is at most
    // kMaxCapsuleWidth wide, else stamps. Returns the piece's box clipped to
    // the document (what changed), which the stroke rectangle now includes.
    wxRect Add(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2, bool smooth);

    const wxRect& GetRect() const { return m_rcStroke; }

    CChannel8 m_Mask;

private:
    wxRect AddCapsule(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2);
    wxRect AddStamps(const CChannel8& brush, int opacity, wxPoint p1, wxPoint p2);
    wxRect Document() const { return wxRect(0, 0, int(m_Mask.m_nWidth), int(m_Mask.m_nHeight)); }

    wxRect m_rcStroke;
};
