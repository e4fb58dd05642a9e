#pragma once
#include <wx/string.h>

#include <memory>
#include <vector>

#include "AutomationScheme.h"
#include "BatchNaming.h"
#include "JpegOptimize.h"
#include "MetaData.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

class CAutoSchemeSteps;
class IMessageReceiver;
struct BATCH_FILE;

// What the batch dialog shows of a run. Called on the GUI thread.
class IBatchRunView {
public:
    enum RunEnd { END_FINISHED, END_CANCELLED, END_STOPPED };
    virtual ~IBatchRunView() = default;
    // The message box of the string-table key formatted with the file's
    // name (error icon, OK).
    virtual void ShowFileError(const char* key, const wxString& name) = 0;
    // The message box of the key formatted with two files' names.
    virtual void ShowClash(const char* key, const wxString& first, const wxString& second) = 0;
    // "Askoverwrite" (Yes and No); true for Yes.
    virtual bool AskOverwrite() = 0;
    virtual void OnFileStatus(int index, int status) = 0;
    // Overall progress: file index x 100 + the file's percent.
    virtual void OnProgress(int overall) = 0;
    // FINISHED after the last file, CANCELLED at the file after a cancel
    // request, STOPPED when the overwrite question was answered No.
    virtual void OnRunEnd(RunEnd how) = 0;
};

// A batch run: each file of the list is loaded, played through the scheme
// on the algorithm thread, converted to 8 bits and saved under the name the
// options build (JPEG through the optimiser on the algorithm thread, PNG
// and BMP on the GUI thread). The owner hands the algorithm thread's
// completions (ALGORITHM_END + step) to OnStepEnd and its progress to
// OnAlgorithmProgress; steps are 1000 + index for the scheme, 2000 + index
// for the JPEG writer. A file that cannot be loaded, played, converted or
// saved is marked failed and the run goes on.
class CBatchRun {
public:
    static constexpr int kSchemeStep = 1000;
    static constexpr int kJpegStep = 2000;

    // files, view and receiver are the caller's and outlive the run; the
    // receiver is made the algorithm thread's target for every job.
    CBatchRun(std::vector<BATCH_FILE>& files, IBatchRunView* view, IMessageReceiver* receiver);

    // Options of the next Start.
    BATCH_NAMING m_naming;
    std::shared_ptr<CAutoSchemeSteps> m_pScheme;
    // The chosen preset's block; path, action and images are set per file.
    JPEG_OPTIMIZE_PARAM m_jpeg;
    // Height of the progress strip's thumbnails.
    int m_nThumbHeight = 60;

    // Checks the names first: when two files would write one file, or one
    // would write over another's source, the clash is shown and nothing
    // starts (false). Otherwise the run starts with the first file not yet
    // done or failed.
    bool Start();
    // Noted; the file in work is finished and the run ends at the next.
    void RequestCancel() { m_bCancel = true; }
    bool IsRunning() const { return m_bRunning; }
    int GetIndex() const { return m_nIndex; }
    int GetOverall() const { return m_nIndex * 100 + m_nFileProgress; }

    void OnStepEnd(int step, bool ok);
    void OnAlgorithmProgress(int percent);

private:
    void ProcessImage(int index);
    bool LoadFile(BATCH_FILE& file);
    void PrepareItemThumb(BATCH_FILE& file);
    void ProcessSave(int index);
    void AddExif(const wxString& path);
    void SetStatus(int index, int status);
    // Marks the file failed (showing the key's message) and goes on.
    void FailFile(int index, const char* key);
    void EndRun(IBatchRunView::RunEnd how);
    // Queues an algorithm with this run's receiver as the thread's target.
    void PostJob(CAlgorithm* algorithm, CQuorinImage16* src, CQuorinImage16* dst, void* param, int step);

    std::vector<BATCH_FILE>& m_rgFiles;
    IBatchRunView* m_pView;
    IMessageReceiver* m_pReceiver;
    bool m_bRunning = false;
    bool m_bCancel = false;
    bool m_bOverwriteAnswered = false;
    int m_nIndex = 0;
    int m_nFileProgress = 0;
    wxString m_strOutput;
    JPEG_OPTIMIZE_PARAM m_jpegRun;
    CQuorinImage16 m_Work;
    CQuorinImage16 m_Result;
    CQuorinImage8 m_Result8;
    CQuorinImage8 m_Work8;
    // The current file's metadata, read afresh for each file.
    std::unique_ptr<CMetaData> m_pMeta;
    CAutomationScheme m_Player;
    CJpegOptimize m_Optimizer;
};
