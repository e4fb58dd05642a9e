#pragma once
#include <wx/gdicmn.h>

#include "Channel16.h"
#include "Channel8.h"
#include "LaplacianMattingOptimize.h"

class CMaskDoc;
class CQuorinImage16;

// The smart edge pass of the refinement tools: after a tool changed the alpha
// of an area, the matting Laplacian solves the alpha again within kReach
// pixels of the change, guided by the source colours, while every pixel
// further away stays fixed. The refined alpha lands in the working image only
// when the run was not cancelled.
class CSmartEdge {
public:
    static constexpr int kReach = 10;
    static constexpr int kPasses = 7;

    // Steps before the run: the known map (255 fixed, 0 within kReach of a
    // non-zero pixel of changed) and the alpha to refine, taken from the
    // working image. source is the colour reference. False when memory runs
    // out or the sizes differ.
    bool Prepare(const CChannel8& changed, const CQuorinImage16& working, CQuorinImage16* source);
    // The box the pass may change: the changed area's box grown by kReach and
    // clipped to the document; empty when nothing changed.
    const wxRect& GetReach() const { return m_rcReach; }
    // The record for the Laplacian, valid after Prepare.
    LAPLACIAN_PARAM* GetParam() { return &m_param; }
    CLaplasianMattingOptimize& GetEngine() { return m_engine; }
    // The refined alpha becomes the image's alpha.
    void ApplyTo(CQuorinImage16& image) const;

    // The whole pass on the document under the modal progress box. True when
    // the refined alpha was taken; reach (may be null) receives the box the
    // pass may have changed, empty when it did not run.
    bool Run(CMaskDoc& doc, const CChannel8& changed, wxRect* reach);

private:
    CChannel8 m_known;
    CChannel16 m_alpha;
    LAPLACIAN_PARAM m_param;
    CLaplasianMattingOptimize m_engine;
    wxRect m_rcReach;
};
