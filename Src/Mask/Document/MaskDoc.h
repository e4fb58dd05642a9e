#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/thread.h>

#include "Channel8.h"
#include "QuorinImage16.h"

// The document of one extraction: the picture twice (an untouched source
// copy that the matting engines read, and a working copy whose alpha is the
// extraction result) and the mark channels the user paints. The extraction
// page owns it by value; the history, the view, the current tool and the
// algorithms hold plain pointers to it or shared references to its channels.
//
// Mark channels (inside/outside page only; the chroma-key page has none):
//   0 inside marks: 255 surely object, 0 unmarked (a new plane is all 0);
//   1 outside marks, inverted: 0 surely background, 255 unmarked (a new
//     plane is all 255); in the stroke mode 0 and 1 form the trimap
//     object (255, 255), unknown (0, 255), background (0, 0);
//   2 strokes: 3 keep, 1 drop, 0 none.
// A channel exists as an object from PrepareMask on but holds pixels only
// once a tool or engine creates it at the document's size; every user tests
// for the pixels first.
class CMaskDoc {
public:
    static constexpr int kPathChars = 1024;
    enum : int { kInside = 0, kOutside = 1, kStroke = 2 };

    CMaskDoc() = default;
    ~CMaskDoc() { Free(); }
    CMaskDoc(const CMaskDoc&) = delete;
    CMaskDoc& operator=(const CMaskDoc&) = delete;

    // The working image, then the source copy, become copies of source.
    // False (both images empty) for a source without pixels or when memory
    // runs out.
    bool Create(const CQuorinImage16* source);
    // Appends count new channels without pixels; nothing for count <= 0.
    bool PrepareMask(int count);
    // Releases the channels, last first; the images stay.
    void Free();

    // The channel at index when it exists and holds pixels, else null.
    CChannel8* GetMark(int index) const;
    int GetChannelCount() const { return int(m_rgpChannels.size()); }

    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    // Set by whoever changes the document behind the view's back (a matting
    // run, undo and redo, the tools); the view clears it and rebuilds its
    // picture. Read by the render thread.
    std::atomic<uint8_t> m_bRefresh{0};
    CQuorinImage16 m_Image;
    CQuorinImage16 m_SrcImage;
    std::vector<std::shared_ptr<CChannel8>> m_rgpChannels;
    // The file the picture came from, empty when none.
    wchar_t m_szSrcPath[kPathChars] = {};
};
