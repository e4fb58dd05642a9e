#pragma once
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "HisHead.h"

class COVDoc;
class COVLayer;
class IEditWorkspace;
class wxFFile;

// The undo history of one layered document. Every change of pixels or
// layers records one step after it is made: a header kept here and a payload
// in the history file (a whole document, one layer, a rectangle of one
// layer or the properties of all layers). Restoring a step replays the
// payloads from the nearest whole-document step up to it. Steps never hold
// the document's selections. GUI thread only.
//
// The history file is a private temporary file ("his" prefix). Payloads
// follow each other; a step recorded after an undo is written past every
// kept payload, so that a failed write leaves the redo steps whole, and the
// redo steps are dropped only once the new step is on disk.
class COVHistory {
public:
    static constexpr int kPathLength = 512;
    // A layer step becomes a whole-document step once more than this many
    // document areas have changed since the last one.
    static constexpr double kAreaLimit = 3.0;
    // Property records of the properties payload.
    static constexpr size_t kPropertyRecord = 144;

    COVHistory() = default;
    ~COVHistory();
    COVHistory(const COVHistory&) = delete;
    COVHistory& operator=(const COVHistory&) = delete;

    // Names and creates the history file and attaches the document; false
    // when the file cannot be made.
    bool Create(COVDoc* doc);
    // Told after each recorded step but the first, so that the
    // crash-recovery record follows; may be null.
    void SetWorkspace(IEditWorkspace* workspace) { m_pWorkspace = workspace; }
    // Told after every recorded step and every restore, so that the page's
    // step list follows; may be empty.
    void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // Records one step. layerIndex -1 is the current layer. The step id and
    // the record count only for automatable steps; a rectangle step takes
    // its rectangle (x, y, width, height as i32) from pParam and is never
    // automatable. False (the history unchanged, the reason in
    // GetLastError) when the step cannot be written.
    bool Backup(int type, int layerIndex, const wchar_t* caption, bool bAutomation, unsigned short stepId,
                const unsigned char* pParam, int paramLen);
    // Brings the document to the state after step `index`. When a payload
    // cannot be read back the document is put back to the step that was
    // current, and false tells it.
    bool Restore(int index, bool skipIfCurrent);
    // Applies the payload of one step and makes it current.
    bool RestoreStep(int index);
    // Re-applies the current step, dropping changes made since.
    bool RestoreTop() { return Restore(m_nCurStep, false); }
    // Attaches the document and rebuilds the last step from the first:
    // crash recovery, after LoadSteps.
    bool RetoreLastToDoc(COVDoc* doc);
    // Takes the steps of a history file read back from a crash-recovery
    // record: every header must be sound and its payload must lie inside
    // the file. Parameter records longer than a header holds are lost with
    // the process that wrote them; those steps are no longer automatable.
    bool LoadSteps(const wxString& path, const std::vector<HIS_HEAD>& steps);

    // Empties the step list; the current index, the file and the document
    // stay.
    void Free();
    // Deletes the history file (the page is closed or its document was
    // recovered) and forgets the steps.
    void RemoveFile();

    bool SaveMemory() { return true; }
    bool LoadMemory() { return false; }

    // The payload writers return the bytes written, 0 on failure.
    uint64_t BackupAll(wxFFile* file);
    uint64_t BackupLayer(wxFFile* file, COVLayer* layer, const wxRect& rect);
    uint64_t BackupProperties(wxFFile* file);
    bool RestoreAll(wxFFile* file);
    bool RestoreLayer(wxFFile* file, int32_t layerId, wxRect rect);
    bool RestoreProperties(wxFFile* file);

    int GetStepCount() const { return int(m_rgSteps.size()); }
    int GetCurStep() const { return m_nCurStep; }
    const HIS_HEAD& GetStep(int index) const { return m_rgSteps[size_t(index)]; }
    // Whether some step can be replayed on other photos.
    bool HasAutomatableStep() const;
    // The step's parameter record (inline or outside), null when it has
    // none.
    const unsigned char* GetStepParam(int index) const;
    const wchar_t* GetFilePath() const { return m_szPath; }
    COVDoc* GetDocument() const { return m_pDoc; }
    double GetChangedArea() const { return m_dArea; }
    const wxString& GetLastError() const { return m_strError; }

private:
    // Backup's work with the document locked.
    bool Record(int type, int layerIndex, const wchar_t* caption, bool bAutomation, unsigned short stepId,
                const unsigned char* pParam, int paramLen);
    // Replays steps from..to; the index of the first failure, or -1.
    int Replay(int from, int to);
    // The nearest whole-document step at or before index (0 at the least).
    int BaseStep(int index) const;
    bool Fail(const wxString& reason);

    std::vector<HIS_HEAD> m_rgSteps;
    // Parameter records longer than a header holds, one per step (empty
    // for the others).
    std::vector<std::vector<unsigned char>> m_rgOutsideParams;
    int m_nCurStep = -1;
    wchar_t m_szPath[kPathLength] = {};
    COVDoc* m_pDoc = nullptr;
    double m_dArea = 0;
    IEditWorkspace* m_pWorkspace = nullptr;
    std::function<void()> m_observer;
    wxString m_strError;
};
