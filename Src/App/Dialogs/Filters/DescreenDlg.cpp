/*
 * Offers three screen sizes as toggle buttons and a brightness-only check box, and previews on a
 * change of either. The size lives in m_nSize and is pushed out to the buttons, while the check
 * box is read back through UpdateData whenever the record is filled. OK stores the record only
 * after KeepSettings has succeeded.
 */
#include "DescreenDlg.h"

#include "BasicImageResource.h"
#include "DialogControls.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"

namespace {

constexpr unsigned char kToggleKind = 2;
constexpr const char* kSizeKeys[CDescreenDlg::kSizes] = {"dlgSmall", "dlgMedium", "dlgBig"};

} // namespace

bool CDescreenDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    // The dialog refuses to open without the check box, the panel or an icon for each size, so the
    // loop below can index the images freely.
    if (!GetDlgItem(kLumaCheck)
        || !m_icons.Create(CBasicImageResource::GetSkinPath("descreen.png").wc_str(), kIconCell)
        || m_icons.m_images.size() < size_t(kSizes)
        || !CreatePanelOver(this, GetDlgItem(kSizeArea), kSizePanelId, &m_sizePanel))
        return false;
    const wxRect panel = m_sizePanel.m_rect;
    // Whole-number division: a panel 200 wide gives three buttons of 66 and leaves 2 pixels over
    // at the right.
    const int third = panel.width / kSizes;
    for (int i = 0; i < kSizes; ++i)
        if (!m_sizePanel.AddItem(kSmallItem + unsigned(i), wxRect(third * i, 0, third, panel.height), kToggleKind,
                                 g_App.m_StringTab.Str(kSizeKeys[i]), nullptr, m_icons.m_images[size_t(i)]))
            return false;
    // The order matters: the variable is bound, its start value of 1 is written to the check box,
    // and only then does the preview read the box back.
    AddUpdateDataPair(kLumaCheck, &m_nLumaOnly, DATA_UINT, 0, 0);
    UpdateInterface();
    UpdateData(false);
    Preview();
    return true;
}

void CDescreenDlg::UpdateInterface()
{
    for (int i = 0; i < kSizes; ++i)
        m_sizePanel.CheckItem(kSmallItem + unsigned(i), i == m_nSize);
    m_sizePanel.SetRedrawFlag();
}

void CDescreenDlg::SetSize(int size)
{
    m_nSize = size;
    UpdateInterface();
    Preview();
}

void* CDescreenDlg::FillRecord()
{
    // A null record skips the preview and makes KeepSettings fail, which keeps the dialog open on
    // OK.
    if (!UpdateData(true))
        return nullptr;
    m_param = DESCREEN_PARAM{};
    m_param.nPattern = m_nSize;
    m_param.nStrength = kStrength;
    m_param.nLumaOnly = int32_t(m_nLumaOnly);
    return &m_param;
}

bool CDescreenDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_CHECK && mes->wparam == kLumaCheck)
        Preview();
    else if (mes->code == SMES_PANEL_CLICK && mes->sender == &m_sizePanel && mes->wparam >= kSmallItem
             && mes->wparam <= kBigItem)
        SetSize(int(mes->wparam - kSmallItem));
    return CFilterDialog::ProcessMessage(mes);
}

bool CDescreenDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(DESCREEN_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisDescreen", kStepId, record, sizeof record);
}
