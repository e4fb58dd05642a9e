#include "RedeyeTool.h"

#include "Channel8.h"
#include "RedEye.h"

CRedeyeTool::CRedeyeTool() { SetSettingsName(L"Redeye"); }

void CRedeyeTool::OnUpdateImage()
{
    if (!m_pSrcImage || !m_backup.GetBuffer() || m_backup.m_nTotalPixel != m_pSrcImage->m_nTotalPixel)
        return;
    const CChannel8& mask = m_stroke.m_Mask;
    const int mw = int(mask.m_nWidth), mh = int(mask.m_nHeight);
    const int w = int(m_backup.m_nWidth), h = int(m_backup.m_nHeight);
    for (int ly = 0; ly < h; ++ly) {
        const int y = ly + m_ptLayer.y;
        if (y < 0 || y >= mh)
            continue;
        const uint8_t* m = mask.GetRow(unsigned(y));
        const CPixel16* back = m_backup.GetRow(unsigned(ly));
        CPixel16* out = m_pSrcImage->GetRow(unsigned(ly));
        for (int lx = 0; lx < w; ++lx) {
            const int x = lx + m_ptLayer.x;
            if (x >= 0 && x < mw && m[x] > 1)
                Tint(out[lx], back[lx], m[x] / 2);
        }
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
