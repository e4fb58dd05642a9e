#pragma once
#include <cstdint>

#include <wx/string.h>

#include "QuorinImage16.h"

class CChannel8;
class CTempFileStore;
class IEditedDocument;

// The pixels behind a filter dialog, apart from its window: an untouched
// copy of the layer (the source the algorithm reads), the layer's own image
// (the destination the algorithm writes in place), the mask that limits the
// result, the blend word laid over every finished preview, and the Apply
// backup that lets Cancel bring the layer back across any number of Applies.
class CFilterSession {
public:
    static constexpr int kFullOpacity = 100;

    CFilterSession() = default;
    ~CFilterSession();
    CFilterSession(const CFilterSession&) = delete;
    CFilterSession& operator=(const CFilterSession&) = delete;

    // Binds the current layer of the document: its image is copied into the
    // source and becomes the destination, the selection (when it holds
    // pixels) the mask. Null unbinds (no destination, no mask). False when
    // the copy fails.
    bool SetDoc(IEditedDocument* doc);
    // Copies `source` into the source when given (false when that fails) and
    // keeps the destination and mask, which stay the caller's.
    bool SetIO(const CQuorinImage16* source, CQuorinImage16* destination, const CChannel8* mask);
    void SetMask(const CChannel8* mask) { m_pMask = mask; }

    // Low 16 bits the blend mode, high 16 bits the opacity in percent.
    uint32_t GetBlendWord() const { return m_nBlend; }
    int GetBlendMode() const { return int(m_nBlend & 0xFFFF); }
    int GetOpacity() const { return int(m_nBlend >> 16); }
    // Opacity is held to 0..100.
    void SetBlend(int mode, int opacity);

    // After a finished preview: the blend (unless normal at full opacity),
    // then the mask, both only when source and destination are one size.
    void FinishPreview();
    // Each result pixel becomes BlendPixel(source, result, mode) mixed with
    // the source by the opacity (colour only, truncated); alpha stays the
    // result's.
    void ApplyBlending();
    // Mask 255 keeps the result, 0 gives the source pixel back whole, other
    // values mix the colour; the layer's place in the document picks the
    // mask bytes. Needs a document and a mask of its canvas size.
    void ApplyMask();

    // Makes the current result the new starting point. The first Apply
    // writes the source into a new file of `store` first; when that file
    // cannot be made or written the Apply stops and the layer stays as it
    // is. False on any failure (the dialog then shows "errorApply").
    bool Apply(CTempFileStore* store);
    // Keeps the result: the backup goes.
    void Accept();
    // Puts the layer back as it was before the first Apply (from the backup;
    // when that cannot be read, from the source, the last Apply's state).
    void Restore();

    // A history step may join an automation scheme only when the filter
    // alone made it: no mask, no Apply, normal blend at full opacity.
    bool IsAutomatable() const;
    bool IsApplied() const { return m_bApplied; }
    const wxString& GetBackupPath() const { return m_strBackup; }
    const CQuorinImage16& GetSource() const { return m_source; }
    // The algorithm's input, handed to it and to the before view.
    CQuorinImage16& Source() { return m_source; }
    CQuorinImage16* GetDestination() const { return m_pDest; }
    const CChannel8* GetMask() const { return m_pMask; }
    IEditedDocument* GetDoc() const { return m_pDoc; }

private:
    bool SameSize() const;
    void DropBackup();

    IEditedDocument* m_pDoc = nullptr;
    CQuorinImage16 m_source;
    CQuorinImage16* m_pDest = nullptr;
    const CChannel8* m_pMask = nullptr;
    uint32_t m_nBlend = uint32_t(kFullOpacity) << 16;
    bool m_bApplied = false;
    wxString m_strBackup;
};
