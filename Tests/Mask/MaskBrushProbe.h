#pragma once
// Reaches the stroke of a refinement brush without a window: a brush of the
// given size on a document, with no profile, panel or view behind it.
#include "MaskDoc.h"
#include "MaskPaintTool.h"

template <class Tool>
class BrushProbe : public Tool {
public:
    bool Prepare(CMaskDoc& doc, int size, int softness, int opacity = 100)
    {
        this->m_pDoc = &doc;
        this->m_brush.m_nSize = size;
        this->m_brush.m_nSoftness = softness;
        this->m_brush.m_nOpacity = opacity;
        this->m_brush.UpdateBrush();
        return this->m_stroke.Create(doc.m_Image.m_nWidth, doc.m_Image.m_nHeight);
    }
    const CQuorinImage16& StrokeCopy() const { return this->m_strokeCopy; }
    void OnPaintEnd() override
    {
        if (!skipPaintEnd)
            Tool::OnPaintEnd();
    }

    // Leaves out the tool's end of stroke (for passes that need a window).
    bool skipPaintEnd = false;
};
