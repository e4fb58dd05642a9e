#pragma once
// A brush for the extraction page's tests: it marks, inside the box that the
// last piece of the stroke changed, every pixel the stroke covers at half
// strength or more in one mark channel (255 in the inside channel, 0 in the
// inverted outside channel) and records the channel as the stroke's undo
// step.
#include <cstring>

#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskPaintTool.h"
#include "MaskView.h"

class MarkBrush : public CMaskPaintTool {
public:
    explicit MarkBrush(int channel) : m_nChannel(channel) { m_bRecordHistory = false; }

    bool OnEnterTool() override
    {
        ++entered;
        if (refuse || !CMaskPaintTool::OnEnterTool())
            return false;
        CChannel8& plane = *m_pDoc->m_rgpChannels[size_t(m_nChannel)];
        if (plane.GetBuffer())
            return true;
        if (!plane.Create(m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight))
            return false;
        std::memset(plane.GetBuffer(), Unmarked(), plane.m_nbyteSize);
        return true;
    }
    void OnUpdateImage() override
    {
        ++updates;
        const wxRect r = GetUpdateRect();
        CChannel8& plane = *m_pDoc->m_rgpChannels[size_t(m_nChannel)];
        for (int y = r.y; y < r.GetBottom() + 1; ++y) {
            const uint8_t* stroke = GetStroke().m_Mask.GetRow(unsigned(y));
            uint8_t* mark = plane.GetRow(unsigned(y));
            for (int x = r.x; x < r.GetRight() + 1; ++x) {
                if (stroke[x] >= 128)
                    mark[x] = Marked();
            }
        }
        m_pDoc->m_bRefresh = 1;
    }
    void OnPaintEnd() override
    {
        if (m_pView && m_pView->m_pPage)
            m_pView->m_pPage->m_History.Backup(CMaskHistory::kMark, L"marks", unsigned(m_nChannel));
    }

    uint8_t Marked() const { return m_nChannel == CMaskDoc::kInside ? 255 : 0; }
    uint8_t Unmarked() const { return m_nChannel == CMaskDoc::kInside ? 0 : 255; }

    bool refuse = false;
    int entered = 0;
    int updates = 0;

private:
    int m_nChannel;
};
