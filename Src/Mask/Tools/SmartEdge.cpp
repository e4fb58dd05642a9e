/*
 * Solves the alpha around an edit again in three steps. Prepare derives a map of fixed pixels and
 * a copy of the working alpha, the engine runs on that copy behind a progress box, and ApplyTo
 * writes m_alpha back when the box reports success. m_param holds pointers to m_alpha, m_known and
 * the source image, so this object and the source must outlive the run.
 */
#include "SmartEdge.h"

#include "ChannelOP.h"
#include "MaskDoc.h"
#include "ProgDlg.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"

bool CSmartEdge::Prepare(const CChannel8& changed, const CQuorinImage16& working, CQuorinImage16* source)
{
    m_rcReach = wxRect();
    const unsigned w = working.m_nWidth, h = working.m_nHeight;
    if (!source || !changed.GetBuffer() || !working.GetBuffer() || changed.m_nWidth != w || changed.m_nHeight != h ||
        source->m_nWidth != w || source->m_nHeight != h)
        return false;
    if (!m_known.Create(w, h) || !m_alpha.Create(w, h))
        return false;
    CChannelOP op;
    CChannel8 area;
    if (!area.DuplicateFrom(&changed) || !op.Expand(&area, &m_known, kReach) || !m_known.GetBuffer())
        return false;
    const wxRect box = op.GetMaskBoundary(&area);
    // A change box at x 4 with width 20 grows to x -6 with width 40, and the clipping below leaves
    // x 0 with width 34.
    if (box.width > 0) {
        m_rcReach = box;
        m_rcReach.Inflate(kReach);
        m_rcReach.Intersect(wxRect(0, 0, int(w), int(h)));
    }
    uint8_t* known = m_known.GetBuffer();
    for (size_t i = 0; i < m_known.m_nbyteSize; ++i)
        known[i] = uint8_t(255 - known[i]);
    const CPixel16* pixel = working.GetBuffer();
    uint16_t* alpha = m_alpha.GetBuffer();
    for (size_t i = 0; i < working.m_nTotalPixel; ++i)
        alpha[i] = pixel[i].a;
    m_param = LAPLACIAN_PARAM();
    m_param.pRefImage = source;
    m_param.pRefCh = nullptr;
    m_param.bSmallWindow = 1;
    m_param.pAlpha = &m_alpha;
    m_param.pchUnknown = &m_known;
    m_param.nPasses = kPasses;
    return true;
}

void CSmartEdge::ApplyTo(CQuorinImage16& image) const
{
    if (image.m_nWidth != m_alpha.m_nWidth || image.m_nHeight != m_alpha.m_nHeight || !m_alpha.GetBuffer())
        return;
    CPixel16* pixel = image.GetBuffer();
    const uint16_t* alpha = m_alpha.GetBuffer();
    for (size_t i = 0; i < image.m_nTotalPixel; ++i)
        pixel[i].a = alpha[i];
}

bool CSmartEdge::Run(CMaskDoc& doc, const CChannel8& changed, wxRect* reach)
{
    if (reach)
        *reach = wxRect();
    // An unchanged area leaves the reach empty and ends here, before a progress box opens.
    if (!Prepare(changed, doc.m_Image, &doc.m_SrcImage) || m_rcReach.IsEmpty())
        return false;
    if (reach)
        *reach = m_rcReach;
    const bool ok = ProgressBox(&m_engine, &m_param, g_App.m_StringTab.Str("inprog"), &doc.m_Image);
    if (ok)
        ApplyTo(doc.m_Image);
    doc.m_bRefresh = 1;
    return ok;
}
