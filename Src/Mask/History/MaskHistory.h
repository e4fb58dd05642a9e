#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class CMaskDoc;

// The undo and redo of one extraction page. The data of every step lives in
// one file in the private temporary folder; memory holds one small record
// per step. A step stores everything (working image and all mark channels),
// a rectangle of the working image, the whole working image or mark
// channels; going to a step replays the stored data from the nearest step
// holding a whole working image. GUI thread only.
//
// The file is a plain concatenation of blocks (little-endian, image and
// plane records of CLosslessCodec):
//   full:        u16 channel count N, the image, N planes (channel 0 first);
//   rectangle:   x, y, width, height as i32, then the image of that
//                rectangle (0, 0, 0, 0 and the whole image for a whole-image
//                step or an empty rectangle);
//   mark:        one plane, or one plane per channel when all are stored.
// Everything read back is checked against the document, so a damaged file
// fails a replay instead of writing outside the picture.
class CMaskHistory {
public:
    enum : int { kFull = 0, kRect = 1, kWholeImage = 2, kMark = 3, kReset = 255 };
    // A mark step with this channel (or any beyond the last) stores them all.
    static constexpr unsigned kAllChannels = 1000;
    static constexpr int kPathChars = 1024;
    // At most this many rectangle or mark steps follow a whole-image or full
    // step, which bounds the cost of an undo.
    static constexpr int kMaxPartial = 7;
    // Whole-image steps after the last full step before another full one.
    static constexpr int kMaxWhole = 3;

    struct INDEX {
        uint8_t type;      // the stored type, kFull .. kMark
        uint32_t channel;  // a mark step's channel as given
        uint32_t offset;   // where the block starts in the file
        uint32_t length;   // its length in bytes
    };

    CMaskHistory() = default;
    ~CMaskHistory();
    CMaskHistory(const CMaskHistory&) = delete;
    CMaskHistory& operator=(const CMaskHistory&) = delete;

    // Creates the history file (exclusively, in the private temporary folder)
    // for the document. False when no file can be made.
    bool Create(CMaskDoc* doc);
    // Called after every recorded step, undo and redo (the page refreshes its
    // tool buttons).
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

    // Records a step of the type (kReset drops every step and records a full
    // one); rect is the changed rectangle of a kRect step, channel the
    // changed channel of a kMark step. A failed write keeps every step
    // (the redo steps too) and returns false.
    bool Backup(int type, const wchar_t* caption, unsigned channel = kAllChannels, const wxRect* rect = nullptr);
    // One step back or forward; the document's refresh flag is set. False
    // when there is nothing to do or the replay failed, in which case the
    // document is put back to the step it showed where the file allows.
    bool Undo();
    bool Redo();
    // Replays the document to step n from its base (the nearest full or
    // whole-image step at or before n).
    bool GotoStep(int n);
    // Restores the data of one step into the document.
    bool RecoverStep(int n);

    bool CanUndo() const { return m_nCurStep > 0; }
    bool CanRedo() const { return m_nCurStep >= 0 && m_nCurStep + 1 < GetTotalStep(); }
    int GetTotalStep() const { return int(m_rgIndex.size()); }
    int GetCurrentStep() const { return m_nCurStep; }
    const std::vector<INDEX>& GetIndex() const { return m_rgIndex; }
    const wxString& GetFileName() const { return m_strFile; }

private:
    // Appends the block of a step of the stored type to the file at path;
    // its offset and length come back. False when nothing usable was written.
    bool WriteBlock(const wxString& path, int stored, unsigned channel, const wxRect& rect, INDEX* index) const;
    // Partial and whole-image steps on the way back from the current step
    // to its last full step.
    void CountSinceBase(int* partial, int* whole) const;
    // Undo and redo: replays step n and tells the view and the page.
    bool Move(int n);
    void Changed()
    {
        if (m_onChange)
            m_onChange();
    }

    CMaskDoc* m_pDoc = nullptr;
    std::vector<INDEX> m_rgIndex;
    int m_nCurStep = -1;
    wxString m_strFile;
    std::function<void()> m_onChange;
};
