/*
 * Tints the layer by the stroke mask during the drag and, at its end, either fills the masked area
 * or, when a lost capture has set m_bCancel, puts the backup back.
 */
#include "RepairTool.h"

#include "Channel8.h"
#include "ImageInpainting.h"
#include "SMessageDlg.h"
#include "ToolText.h"

CRepairTool::CRepairTool() { SetSettingsName(L"Repair"); }

void CRepairTool::OnUpdateImage()
{
    ForEachStrokePixel([](CPixel16& out, const CPixel16& back, int, int, int m) { Tint(out, back, m); });
    m_bCancel = false;
}

void CRepairTool::OnLossCapture()
{
    if (m_bPainting) {
        // Set before EndPaint, since OnPaintEnd reads the flag to choose restoring over filling.
        m_bCancel = true;
        EndPaint();
    }
    m_ptPointer = wxPoint(-1, -1);
}

void CRepairTool::OnPaintEnd()
{
    if (m_bCancel) {
        m_bCancel = false;
        RestoreBackup();
        return;
    }
    const wxSharedPtr<COVLayer> layer = SourceLayer(nullptr);
    CChannel8 area;
    if (!layer || !MapMaskToLayer(layer, &area, &m_stroke.m_Mask))
        return;
    INPAINT_PARAM param;
    // The parameters only point at the local mask, so it has to outlive the run.
    param.pArea = &area;
    param.nBlockSize = m_brush.m_nSize;
    param.nExtendMode = 0;
    param.nReserved = 1;
    param.nFeatherArea = 0;
    CImageInpainting fill;
    if (!RunOverStroke(&fill, &param, "selinpaint")) {
        QuorinMessageBox(ToolText("smarterasefaild"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        RestoreBackup();
    }
}
