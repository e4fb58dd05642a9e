/*
 * Keeps the two images behind a filter dialog in step: binding copies the layer into the source,
 * an algorithm run outside overwrites the destination, and FinishPreview then combines both. Since
 * the result is changed in place, FinishPreview belongs once after a run; a second call would
 * blend pixels that are already blended. Apply moves the starting point forward, and one backup
 * file, written by the first Apply, lets Restore go back past all of them.
 */
#include "FilterSession.h"

#include <algorithm>

#include <wx/ffile.h>
#include <wx/filefn.h>

#include "BlendMode.h"
#include "Channel8.h"
#include "EditedDocument.h"
#include "LosslessCodec.h"
#include "ProgDlg.h"
#include "TempFileStore.h"

CFilterSession::~CFilterSession() { DropBackup(); }

bool CFilterSession::SetDoc(IEditedDocument* doc)
{
    m_pDoc = doc;
    // Cleared before the copy, so a null document or a failed copy leaves no destination to write
    // to.
    m_pDest = nullptr;
    m_pMask = nullptr;
    if (!doc)
        return true;
    const CChannel8* selection = doc->GetSelection();
    if (CQuorinImage16* layer = doc->GetCurLayerImage()) {
        if (!m_source.DuplicateFrom(layer))
            return false;
        m_pDest = layer;
    }
    if (selection && selection->GetBuffer())
        m_pMask = selection;
    return true;
}

bool CFilterSession::SetIO(const CQuorinImage16* source, CQuorinImage16* destination, const CChannel8* mask)
{
    // A null source keeps the copy already held. The document is not touched either, and ApplyMask
    // does nothing without one.
    if (source && !m_source.DuplicateFrom(source))
        return false;
    m_pDest = destination;
    m_pMask = mask;
    return true;
}

void CFilterSession::SetBlend(int mode, int opacity)
{
    // Mode 3 with opacity 150 is held to 100 and stored as 0x00640003.
    opacity = std::clamp(opacity, 0, kFullOpacity);
    m_nBlend = (uint32_t(opacity) << 16) | (uint32_t(mode) & 0xFFFF);
}

bool CFilterSession::SameSize() const
{
    return m_pDest && m_pDest->GetBuffer() && m_source.GetBuffer() && m_pDest->m_nWidth == m_source.m_nWidth
        && m_pDest->m_nHeight == m_source.m_nHeight;
}

void CFilterSession::FinishPreview()
{
    if (!SameSize())
        return;
    // The blend must come before the mask. The other way round, pixels the mask had given back
    // from the source would be blended with themselves, which a mode such as multiply changes.
    if (GetBlendMode() != BLEND_NORMAL || GetOpacity() < kFullOpacity)
        ApplyBlending();
    if (m_pMask)
        ApplyMask();
}

void CFilterSession::ApplyBlending()
{
    if (!SameSize())
        return;
    const int mode = GetBlendMode();
    const int opacity = GetOpacity();
    const CPixel16* src = m_source.GetBuffer();
    CPixel16* res = m_pDest->GetBuffer();
    for (uint32_t i = 0; i < m_source.m_nTotalPixel; ++i) {
        CPixel16 out = res[i];
        BlendPixel(&src[i], &res[i], &out, mode);
        if (opacity < kFullOpacity) {
            // At opacity 25, a blended 1000 over a source 203 gives (25000 + 15225) / 100 = 402.
            auto mix = [opacity](int blended, int was) {
                return uint16_t((opacity * blended + (kFullOpacity - opacity) * was) / kFullOpacity);
            };
            out.b = mix(out.b, src[i].b);
            out.g = mix(out.g, src[i].g);
            out.r = mix(out.r, src[i].r);
        }
        out.a = res[i].a;
        res[i] = out;
    }
}

void CFilterSession::ApplyMask()
{
    if (!m_pDoc || !m_pMask || !SameSize())
        return;
    wxPoint offset(0, 0);
    m_pDoc->GetLayerPosition(m_pDest, &offset);
    ApplySelection(m_pDest, m_source, *m_pMask, m_pDoc->GetCanvasSize(), offset);
}

bool CFilterSession::Apply(CTempFileStore* store)
{
    if (!m_pDest)
        return false;
    if (!m_bApplied) {
        // Without a readable backup a later Cancel could not bring the layer
        // back, so a backup that cannot be written stops the Apply.
        const wxString path = store ? store->NewFile("filter") : wxString();
        if (path.empty())
            return false;
        wxFFile file(path, "wb");
        bool written = file.IsOpened() && CLosslessCodec::Encode(&m_source, &file);
        // Close comes first in the expression so that it runs even after a failed encode, and an
        // error while flushing counts as a failed write.
        written = file.Close() && written;
        if (!written) {
            wxRemoveFile(path);
            return false;
        }
        // Set only once the file is complete, so after a failure the next Apply tries the backup
        // again. Later Applies skip this block, as the file must keep the oldest state.
        m_strBackup = path;
        m_bApplied = true;
    }
    // If this copy fails, the backup remains and Restore can still use it.
    return m_source.DuplicateFrom(m_pDest);
}

void CFilterSession::Accept()
{
    // Only the file goes: a result made over an Apply stays one that its
    // last record alone cannot make again, for the step recorded next.
    if (m_bApplied && !m_strBackup.empty())
        wxRemoveFile(m_strBackup);
    m_strBackup.clear();
}

void CFilterSession::Restore()
{
    if (!m_pDest)
        return DropBackup();
    bool restored = false;
    if (m_bApplied) {
        // The file object lives in this block, so it is closed before DropBackup removes the file;
        // Windows may refuse to delete an open one.
        wxFFile file(m_strBackup, "rb");
        CQuorinImage16 before;
        restored = file.IsOpened() && CLosslessCodec::Decode(&file, &before) && before.m_nWidth == m_pDest->m_nWidth
            && before.m_nHeight == m_pDest->m_nHeight && m_pDest->DuplicateFrom(&before);
    }
    if (!restored)
        m_pDest->DuplicateFrom(&m_source);
    DropBackup();
}

void CFilterSession::DropBackup()
{
    // After Accept the flag is still set but the path is empty, and there is no file left to
    // remove.
    if (m_bApplied && !m_strBackup.empty())
        wxRemoveFile(m_strBackup);
    m_bApplied = false;
    m_strBackup.clear();
}

bool CFilterSession::IsAutomatable() const
{
    return !m_pMask && !m_bApplied && GetBlendMode() == BLEND_NORMAL && GetOpacity() >= kFullOpacity;
}
