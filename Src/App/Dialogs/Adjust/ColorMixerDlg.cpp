/*
 * Edits a four-row mixing record through one set of four sliders, with a menu choosing which row
 * they show. UpdateInterface copies the current row to the sliders, and UpdateValue copies the
 * sliders back into it. m_nRow must therefore be set before either is called, or values would land
 * in another row. Mode and row change together: the luminance row goes with luminance mode, the
 * other three with colour mode.
 */
#include "ColorMixerDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"

namespace {

constexpr int kMenuZ = 201;
constexpr unsigned kSliderIds[4] = {CColorMixerDlg::kRedSlider, CColorMixerDlg::kGreenSlider,
                                    CColorMixerDlg::kBlueSlider, CColorMixerDlg::kConstantSlider};
// Indexed by row number: the same order serves Row, the button text and the menu ids from
// kFirstRow on.
constexpr const char* kRowKeys[4] = {"dlgRed", "dlgGreen", "dlgBlue", "dlgY"};

} // namespace

// Returns a pointer into the record itself, so writes through it change the parameters directly.
// The row must be 0 to 3, as there is no range check.
int32_t* CColorMixerDlg::Row(int row)
{
    int32_t* rows[4] = {m_param.rgRed, m_param.rgGreen, m_param.rgBlue, m_param.rgLuma};
    return rows[row];
}

bool CColorMixerDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_param = COLOR_MIXER_PARAM{};
    m_nRow = kRowRed;
    // The menu is created on the top window rather than as a child of this dialog, which is why
    // Free releases it separately.
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_pOutput = dynamic_cast<CSButton*>(GetDlgItem(kOutputButton));
    if (!m_pOutput)
        return false;
    m_pOutput->m_bDropDown = true;
    for (int i = 0; i < 4; ++i) {
        m_pSliders[i] = dynamic_cast<CSliderSprite*>(GetDlgItem(kSliderIds[i]));
        if (!m_pSliders[i])
            return false;
        m_pSliders[i]->SetRange(-200, 200, 0, 1, nullptr);
    }
    // Runs last because it needs the output button, all four sliders and their ranges, as well as
    // the default record and row set above.
    UpdateInterface();
    return true;
}

void CColorMixerDlg::UpdateInterface()
{
    if (m_pOutput)
        m_pOutput->SetText(g_App.m_StringTab.Str(kRowKeys[m_nRow]));
    const int32_t* row = Row(m_nRow);
    // Each change posts its message: the row is read back and previewed.
    for (int i = 0; i < 4; ++i)
        if (m_pSliders[i])
            m_pSliders[i]->SetValue(row[i], true);
}

void CColorMixerDlg::OnOutput()
{
    if (!m_pOutput || !m_pTopWnd)
        return;
    auto& text = g_App.m_StringTab;
    // The menu is emptied and built again at each opening, so entries do not pile up and the check
    // marks match the current state.
    m_menu.Free(false);
    m_menu.AddMenuItemI(nullptr, kRgbMode, text.Str("dlgCMRGB"), nullptr, nullptr, nullptr, wxITEM_CHECK);
    m_menu.AddMenuItemI(nullptr, kLumaMode, text.Str("dlgCMYUV"), nullptr, nullptr, nullptr, wxITEM_CHECK);
    m_menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    for (int row = 0; row < 4; ++row)
        m_menu.AddMenuItemI(nullptr, kFirstRow + unsigned(row), text.Str(kRowKeys[row]), nullptr, nullptr, nullptr,
                            wxITEM_CHECK);
    // Two marks are set, one for the mode and one for the row on the sliders.
    m_menu.CheckItem(m_param.nLumaMode ? kLumaMode : kRgbMode, true);
    m_menu.CheckItem(kFirstRow + unsigned(m_nRow), true);
    const wxRect r = m_pOutput->m_rect;
    // The button rectangle is in dialog coordinates, so its top right corner is converted for the
    // top window. Passing this dialog brings the chosen command back to ProcessMessage.
    m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}

void CColorMixerDlg::OnMenu(unsigned id)
{
    const bool luma = m_param.nLumaMode != 0;
    // Choosing the mode already active does nothing, so the current row is not lost. A real change
    // also picks the first row that belongs to the new mode.
    if (id == kLumaMode && !luma) {
        m_param.nLumaMode = 1;
        m_nRow = kRowLuma;
        UpdateInterface();
        Preview();
    } else if (id == kRgbMode && luma) {
        m_param.nLumaMode = 0;
        m_nRow = kRowRed;
        UpdateInterface();
        Preview();
    } else if (id >= kFirstRow && id <= kLumaRow && int(id - kFirstRow) != m_nRow) {
        // Id 204 gives row 2, blue. Coming from the luminance row it also turns luminance mode
        // off; coming from red just the sliders change.
        m_nRow = int(id - kFirstRow);
        const int mode = id == kLumaRow ? 1 : 0;
        const bool changed = mode != m_param.nLumaMode;
        m_param.nLumaMode = mode;
        UpdateInterface();
        // The mode alters the picture even if the new row holds the same slider values, so it asks
        // for a preview itself.
        if (changed)
            Preview();
    }
}

void CColorMixerDlg::UpdateValue()
{
    int32_t* row = Row(m_nRow);
    for (int i = 0; i < 4; ++i)
        row[i] = SliderInt(m_pSliders[i], row[i]);
}

// The record needs no filling here, since UpdateValue has stored the sliders as their messages
// came in.
void CColorMixerDlg::OnPreview() { RunPreview(&m_algorithm, &m_param); }

bool CColorMixerDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kOutputButton)
            OnOutput();
        break;
    case SMES_MENU_COMMAND:
        OnMenu(unsigned(mes->wparam));
        break;
    case SMES_SLIDER:
        UpdateValue();
        Preview();
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CColorMixerDlg::OnApply()
{
    if (KeepCurrentResult(&m_algorithm, [this] { return &m_param; }))
        CFilterDialog::OnApply();
}

void CColorMixerDlg::ResetParameters()
{
    // The record and the row are reset before UpdateInterface, which reads both to set the button
    // text and the sliders.
    m_param = COLOR_MIXER_PARAM{};
    m_nRow = kRowRed;
    UpdateInterface();
}

bool CColorMixerDlg::OnOK()
{
    // The step must describe what the layer holds.
    const bool kept = KeepCurrentResult(&m_algorithm, [this] { return &m_param; });
    return CloseWithRecord(*this, kept, m_param, L"hisColorMix", kStepId);
}

void CColorMixerDlg::Free(bool all)
{
    m_menu.Free(true);
    CFilterDialog::Free(all);
}
