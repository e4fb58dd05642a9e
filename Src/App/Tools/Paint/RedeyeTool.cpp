#include "RedeyeTool.h"

#include "Channel8.h"
#include "RedEye.h"

CRedeyeTool::CRedeyeTool() { SetSettingsName(L"Redeye"); }

void CRedeyeTool::OnUpdateImage()
{
    if (!m_pSrcImage || !m_backup.GetBuffer() || m_backup.m_nTotalPixel != m_pSrcImage->m_nTotalPixel)
        return;
    // Beyond the stroke's rectangle the mask is 0 and nothing would change,
    // so only that part of the layer is walked.
    const wxRect layer(m_ptLayer, wxSize(int(m_backup.m_nWidth), int(m_backup.m_nHeight)));
    const wxRect area = wxRect(m_stroke.GetRect()).Intersect(layer);
    for (int y = area.y; y < area.GetBottom() + 1; ++y) {
        const uint8_t* m = m_stroke.m_Mask.GetRow(unsigned(y));
        const CPixel16* back = m_backup.GetRow(unsigned(y - m_ptLayer.y));
        CPixel16* out = m_pSrcImage->GetRow(unsigned(y - m_ptLayer.y));
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (m[x] > 1)
                Tint(out[x - m_ptLayer.x], back[x - m_ptLayer.x], m[x] / 2);
    }
    SetModified();
}

void CRedeyeTool::OnPaintEnd()
{
    const wxSharedPtr<COVLayer> layer = SourceLayer(nullptr);
    CChannel8 area;
    if (!layer || !MapMaskToLayer(layer, &area, &m_stroke.m_Mask))
        return;
    CChannel8* param = &area;
    CRedEye removal;
    // A failed removal has left the layer as the stroke found it.
    RunOverStroke(&removal, &param, "hisRedeye");
}
