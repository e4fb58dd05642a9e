/*
 * Works through the list one file at a time as a chain of completions. ProcessImage loads a file
 * and queues the scheme; OnStepEnd takes the completion and calls ProcessSave, which either moves
 * on to the next index or queues the JPEG writer, whose own completion moves on. One set of work
 * images, metadata and JPEG settings serves the whole list, so a file must be finished before the
 * next begins. The status left on a file decides whether a later Start takes it up: done and
 * failed files are skipped.
 */
#include "BatchRun.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "AutoSchemeSteps.h"
#include "BatchFile.h"
#include "ImageCodec.h"
#include "MessageCodes.h"
#include "MessageReceiver.h"
#include "OVDoc.h"
#include "OVLayer.h"

namespace {

constexpr int kSrgb = 1;

} // namespace

CBatchRun::CBatchRun(std::vector<BATCH_FILE>& files, IBatchRunView* view, IMessageReceiver* receiver)
    : m_rgFiles(files), m_pView(view), m_pReceiver(receiver)
{
}

bool CBatchRun::Start()
{
    const auto clashes = CBatchNaming::FindCollisions(m_rgFiles, m_naming);
    if (!clashes.empty()) {
        const auto& c = clashes.front();
        m_pView->ShowClash(c.bSource ? "BatchWritesSource" : "BatchSameOutput",
                           wxString(m_rgFiles[size_t(c.nFirst)].szPath), wxString(m_rgFiles[size_t(c.nSecond)].szPath));
        return false;
    }
    m_bRunning = true;
    m_bCancel = false;
    m_bOverwriteAnswered = false;
    m_nIndex = 0;
    m_nFileProgress = 0;
    if (!m_pScheme)
        for (BATCH_FILE& file : m_rgFiles)
            file.bProcessed = true;
    ProcessImage(0);
    return true;
}

void CBatchRun::EndRun(IBatchRunView::RunEnd how)
{
    // Cleared before the view is told, so the view already sees the run as stopped and OnStepEnd
    // ignores completions that arrive later.
    m_bRunning = false;
    m_pView->OnRunEnd(how);
}

void CBatchRun::SetStatus(int index, int status)
{
    m_rgFiles[size_t(index)].nStatus = status;
    m_pView->OnFileStatus(index, status);
}

// Carries the run on before returning, possibly to its end, so callers must return at once and not
// touch the per-file members again.
void CBatchRun::FailFile(int index, const char* key)
{
    m_pView->ShowFileError(key, wxString(m_rgFiles[size_t(index)].szName));
    SetStatus(index, BATCH_FILE::STATUS_FAILED);
    ProcessImage(index + 1);
}

void CBatchRun::PostJob(CAlgorithm* algorithm, CQuorinImage16* src, CQuorinImage16* dst, void* param, int step)
{
    // Set before the job is queued, so that its completion reaches this run's receiver.
    g_AThread->SetNotifySprite(m_pReceiver);
    g_AThread->DoAlgorithm(algorithm, src, dst, param, step);
}

void CBatchRun::ProcessImage(int index)
{
    // Skipping files done or failed earlier is a loop, not a recursion.
    for (;; ++index) {
        // Updated before the end check, so that a finished list of 3 files reports 300 overall.
        // The end is also tested before the cancel flag: a cancel during the last file still
        // counts as finished.
        m_nIndex = index;
        m_nFileProgress = 0;
        m_pView->OnProgress(GetOverall());
        if (index >= int(m_rgFiles.size())) {
            EndRun(IBatchRunView::END_FINISHED);
            return;
        }
        if (m_bCancel) {
            EndRun(IBatchRunView::END_CANCELLED);
            return;
        }
        const int status = m_rgFiles[size_t(index)].nStatus;
        if (status != BATCH_FILE::STATUS_DONE && status != BATCH_FILE::STATUS_FAILED)
            break;
    }
    BATCH_FILE& file = m_rgFiles[size_t(index)];
    SetStatus(index, BATCH_FILE::STATUS_RUNNING);
    // An image supplied by the opener skips LoadFile, so without this its output would receive the
    // previous file's metadata.
    m_pMeta.reset();
    if (!file.pImage) {
        if (!LoadFile(file)) {
            FailFile(index, "ErrOpeninbat");
            return;
        }
        file.pImage = &m_Work;
    }
    PrepareItemThumb(file);
    if (!m_pScheme || file.bProcessed) {
        if (!m_Result.DuplicateFrom(file.pImage)) {
            FailFile(index, "Errinbat");
            return;
        }
        // Posts the completion a scheme job would send, so a plain copy also reaches ProcessSave
        // through OnStepEnd and not from inside this call.
        m_pReceiver->PostMessage(SMES_ALGORITHM, ALGORITHM_END + kSchemeStep + index, 1);
        return;
    }
    m_Player.m_nStrength = 100;
    // A file's percent is shared out by stage: loading ends at 20, the scheme runs from 20 to 80
    // and the JPEG writer from 80 to 100.
    m_Player.SetProgressInfo(nullptr, 20, 80);
    PostJob(&m_Player, file.pImage, &m_Result, m_pScheme.get(), kSchemeStep + index);
}

bool CBatchRun::LoadFile(BATCH_FILE& file)
{
    COVDoc doc;
    if (!doc.LoadFromFlatFile(file.szPath))
        return false;
    const wxSharedPtr<COVLayer> layer = doc.GetCurLayer();
    // The document is local and goes away on return, so the layer's pixels are copied into m_Work.
    if (!layer || !m_Work.DuplicateFrom(&layer->m_Bmp))
        return false;
    m_pMeta.reset(new CMetaData);
    if (CImageCodec::GetImageType(file.szPath) != IMAGE_TYPE_JPEG || m_jpeg.byExif != 0)
        m_pMeta->FromFile(file.szPath);
    m_nFileProgress = 20;
    m_pView->OnProgress(GetOverall());
    return true;
}

void CBatchRun::PrepareItemThumb(BATCH_FILE& file)
{
    // A failure here only leaves the thumbnail unmade; the run goes on.
    CQuorinImage8 small;
    const int height = std::max(1, m_nThumbHeight - 10);
    if (!file.pImage || !file.pImage->To8Bit(&small, kSrgb) || small.m_nHeight == 0)
        return;
    // Keeps the proportions: with a strip height of 60 the thumbnail is 50 high, and a 6000 x 4000
    // image becomes 75 wide. The 64-bit product cannot overflow, and very narrow images still get
    // one pixel.
    const int width = std::max(1, int(int64_t(small.m_nWidth) * height / small.m_nHeight));
    CImageCodec::Resample(&small, &file.Thumb, width, height, false);
}

void CBatchRun::OnAlgorithmProgress(int percent)
{
    m_nFileProgress = std::clamp(percent, 0, 100);
    m_pView->OnProgress(GetOverall());
}

void CBatchRun::OnStepEnd(int step, bool ok)
{
    if (!m_bRunning)
        return;
    // The step number carries both stage and file: 1007 is the scheme for index 7, 2007 the JPEG
    // writer for the same file.
    const int index = step >= kJpegStep ? step - kJpegStep : step - kSchemeStep;
    if (index < 0 || index >= int(m_rgFiles.size()))
        return;
    if (!ok) {
        FailFile(index, "Errinbat");
        return;
    }
    if (step < kJpegStep) {
        ProcessSave(index);
        return;
    }
    // The JPEG exists on disk only now, so its metadata could not be added in ProcessSave as it is
    // for PNG.
    AddExif(m_strOutput);
    SetStatus(index, BATCH_FILE::STATUS_DONE);
    ProcessImage(index + 1);
}

void CBatchRun::ProcessSave(int index)
{
    const BATCH_FILE& file = m_rgFiles[size_t(index)];
    int type = IMAGE_TYPE_UNKNOWN;
    switch (CBatchNaming::BuildOutputPath(file, index, m_naming, m_strOutput, type)) {
    case CBatchNaming::NO_SOURCE:
        m_pView->ShowFileError("IgnoreNoFileinbat", wxString(file.szName));
        // Back to waiting and not failed, so a later start takes the record up again.
        SetStatus(index, BATCH_FILE::STATUS_WAITING);
        ProcessImage(index + 1);
        return;
    case CBatchNaming::TOO_LONG:
        FailFile(index, "ErrBatSave");
        return;
    case CBatchNaming::OK:
        break;
    }
    // Asked at most once per run after a Yes, and not in replace mode, where overwriting is the
    // chosen option. Case is ignored here, unlike in FindCollisions.
    if (!m_naming.bReplace && !m_bOverwriteAnswered && m_strOutput.CmpNoCase(wxString(file.szPath)) == 0) {
        if (!m_pView->AskOverwrite()) {
            // The file is neither done nor failed: a new start takes it up again.
            SetStatus(index, BATCH_FILE::STATUS_WAITING);
            EndRun(IBatchRunView::END_STOPPED);
            return;
        }
        m_bOverwriteAnswered = true;
    }
    if (!m_Result.To8BitWithDither(&m_Result8, kSrgb)) {
        FailFile(index, "ErrBatSave");
        return;
    }
    switch (type) {
    case IMAGE_TYPE_JPEG: {
        // Works on a copy so the chosen preset stays untouched. The block and the images it points
        // to are members because the job outlives this call.
        m_jpegRun = m_jpeg;
        m_jpegRun.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
        const std::wstring path = m_strOutput.ToStdWstring();
        // Zeroing first terminates the copied path. The copy has no length check of its own and
        // relies on BuildOutputPath having refused paths over kMaxPath.
        std::fill(m_jpegRun.szPath, m_jpegRun.szPath + JPEG_OPTIMIZE_PARAM::kPathLength, L'\0');
        std::copy(path.begin(), path.end(), m_jpegRun.szPath);
        m_jpegRun.pSource = &m_Result8;
        m_jpegRun.pSource2 = &m_Result8;
        m_jpegRun.pWork = &m_Work8;
        m_Optimizer.SetProgressInfo(nullptr, 80, 100);
        PostJob(&m_Optimizer, nullptr, nullptr, &m_jpegRun, kJpegStep + index);
        return;
    }
    case IMAGE_TYPE_PNG:
    case IMAGE_TYPE_BMP:
        if (!m_Result8.SaveToFile(m_strOutput, type == IMAGE_TYPE_PNG)) {
            FailFile(index, "ErrBatSave");
            return;
        }
        if (type == IMAGE_TYPE_PNG)
            AddExif(m_strOutput);
        SetStatus(index, BATCH_FILE::STATUS_DONE);
        ProcessImage(index + 1);
        return;
    default:
        // Replace mode keeps the source's format, which may be one the batch
        // cannot write: that file fails and the run goes on.
        FailFile(index, "ErrBatSave");
        return;
    }
}

void CBatchRun::AddExif(const wxString& path)
{
    if (!m_pMeta)
        return;
    const std::wstring target = path.ToStdWstring();
    // For JPEG output, byExif 1 writes only the Exif block, 2 writes all metadata and other values
    // write none. Other formats get all of it whatever the setting.
    if (CImageCodec::GetImageType(target.c_str()) == IMAGE_TYPE_JPEG && m_jpegRun.byExif != 2) {
        if (m_jpegRun.byExif == 1)
            CMetaData::SaveExifToFile(target.c_str(), &m_pMeta->m_Info);
        return;
    }
    m_pMeta->SaveAllMetaToFile(target.c_str());
}
