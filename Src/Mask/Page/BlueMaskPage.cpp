/*
 * Runs the chroma key for a picked backdrop colour. A pick message samples the source image,
 * passes the colour to the range control and asks for a preview. OnPreview copies the sample and
 * the panel's settings into the record and hands it to the algorithm thread, and OnStepEnd puts a
 * good result through the curve and records it.
 */
#include "BlueMaskPage.h"

#include "AlgorithmThread.h"
#include "CurveBox.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"

CBlueMaskPage::CBlueMaskPage(const wchar_t* title)
    : CMaskPage(title), m_panel(L""), m_say([](const char* key) {
          QuorinMessageBox(g_App.m_StringTab.Str(key), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
      })
{
}

void CBlueMaskPage::OnAddPage()
{
    m_panel.SetOwner(this);
    m_panel.SetName(g_App.m_StringTab.Str("masksettings"));
    if (m_rightColumn.AddPage(&m_panel, kPanelPriority, kPanelHeight) >= 0)
        m_btnFinish.EnableButton(false);
}

bool CBlueMaskPage::ProcessMessage(SpriteMesPtr mes)
{
    // The position is packed with x in the low 16 bits and y in the next 16: 0x00C80064 is x 100,
    // y 200.
    if (mes->code == SMES_COLOR_PICKED)
        OnPickColor(wxPoint(int(mes->lparam & 0xFFFF), int((mes->lparam >> 16) & 0xFFFF)));
    return CMaskPage::ProcessMessage(mes);
}

void CBlueMaskPage::OnPickColor(wxPoint point)
{
    const CPixel16 colour = GetSample(&m_Doc.m_SrcImage, point, kSampleRadius);
    // Zero alpha means there is no usable colour; the earlier sample then stays.
    if (colour.a == 0)
        return;
    m_samples.assign(1, SAMPLE_POINT{point.x, point.y, colour});
    SelectTool(nullptr);
    m_panel.UpdateInterface();
    m_panel.SetRedrawFlag();
    m_panel.m_range.SetSampleColor(colour);
    Preview();
}

void CBlueMaskPage::EnableMatting() { m_panel.m_btnApply.EnableButton(!m_samples.empty()); }

void CBlueMaskPage::OnPreview()
{
    if (m_samples.empty() || !g_AThread)
        return;
    // The record is reused between runs, so the count starts over.
    m_param.nSampleCount = 0;
    for (const SAMPLE_POINT& s : m_samples) {
        if (m_param.nSampleCount >= kMaxSamples)
            break;
        m_param.rgSamples[m_param.nSampleCount++] = s.colour;
    }
    m_param.nHueBelow = uint16_t(m_panel.m_range.GetLowerSpread());
    m_param.nHueAbove = uint16_t(m_panel.m_range.GetUpperSpread());
    m_param.nEdgeRefine = uint8_t(m_panel.m_edge.GetValue() / m_panel.m_edge.GetScale());
    m_param.nSatMix = 0;
    m_param.nReflection = uint8_t(m_panel.m_reflection.GetValue() / m_panel.m_reflection.GetScale());
    m_param.nFeather = uint8_t(m_panel.m_feather.GetValue() / m_panel.m_feather.GetScale());
    g_AThread->DoAlgorithm(&m_engine, &m_Doc.m_SrcImage, &m_Doc.m_Image, &m_param, 0);
}

void CBlueMaskPage::OnStepEnd(int step, int result)
{
    // The curve changes the result's alpha, so it must come before Backup, which would otherwise
    // store the picture without it.
    if (result == 1) {
        {
            wxMutexLocker lock(m_Doc.m_mutex);
            m_panel.UpdateCurve(&m_Doc.m_Image);
        }
        m_panel.SetRedrawFlag();
        m_History.Backup(CMaskHistory::kReset, g_App.m_StringTab.Str("hisBlueMatte"));
        m_panel.m_btnBatch.EnableButton(true);
    }
    CMaskPage::OnStepEnd(step, result);
    if (m_engine.IsGreyKey() && m_bWarnOnce) {
        m_bWarnOnce = false;
        if (m_say)
            m_say("badchromakeycolor");
    }
    m_btnFinish.EnableButton(HaveModified());
}
