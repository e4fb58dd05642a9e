/*
 * Lets the user pick one of four ways to fit a resize and stores the answer in the caller's raw
 * record. OnInitDialog reads the size and the fit mode out of the record and builds the labels
 * from them. Each click then goes through ProcessMessage, which updates both m_nFit and the record
 * before UpdateInterface redraws the choice.
 */
#include "AskImageSizeTypeDlg.h"

#include <algorithm>
#include <cstring>

#include "AutomationScheme.h"
#include "FormatCheck.h"
#include "ImageSize.h"
#include "MessageCodes.h"
#include "ParamRecord.h"
#include "QuorinApplication.h"
#include "SButton.h"
#include "SCheckBox.h"

namespace {

// Read in both directions: UpdateInterface goes from fit mode to control, ProcessMessage from
// control to fit mode.
const struct {
    unsigned id;
    int32_t fit;
} kChoices[] = {
    {CAskImageSizeTypeDlg::kWidthId, CAutomationScheme::FIT_WIDTH},
    {CAskImageSizeTypeDlg::kHeightId, CAutomationScheme::FIT_HEIGHT},
    {CAskImageSizeTypeDlg::kLongId, CAutomationScheme::FIT_LONG_SIDE},
    {CAskImageSizeTypeDlg::kPixelsId, CAutomationScheme::FIT_PIXELS},
};

// The fit mode is the record's field at offset 40.
constexpr size_t kFitOffset = offsetof(IMAGESIZE_PARAM, nReserved40);

// A format text of the table checked against its arguments.
wxString Format(const char* key, const char* arguments, const wchar_t* fallback)
{
    return CheckedFormat(g_App.m_StringTab.Str(key), arguments, fallback);
}

void SetLabel(CDialogSprite& dlg, unsigned id, const wxString& text)
{
    std::wstring value = text.Left(255).ToStdWstring();
    // A check box gets its caption through SetText, because SetValue carries the on or off state,
    // as UpdateInterface uses it. Other controls take the text as their value.
    if (auto* check = dynamic_cast<CSCheckBox*>(dlg.GetDlgItem(id)))
        check->SetText(value.c_str());
    else if (auto* control = dynamic_cast<CDialogControl*>(dlg.GetDlgItem(id)))
        control->SetValue(value.data());
}

} // namespace

bool CAskImageSizeTypeDlg::OnInitDialog()
{
    if (!m_pRecord)
        return false;
    IMAGESIZE_PARAM p;
    ReadParamRecord(p, m_pRecord);
    m_nWidth = p.nWidth;
    m_nHeight = p.nHeight;
    m_nFit = p.nReserved40;
    SetLabel(*this, kTipId, wxString::Format(Format("ISTypeTip", "ii", L"%d x %d"), m_nWidth, m_nHeight));
    SetLabel(*this, kWidthId, wxString::Format(Format("ISResizetowidth", "i", L"%d"), m_nWidth));
    SetLabel(*this, kHeightId, wxString::Format(Format("ISResizetoheight", "i", L"%d"), m_nHeight));
    // The longer side is worked out here: a recorded 3000 x 4000 offers 4000.
    SetLabel(*this, kLongId, wxString::Format(Format("ISResizetolong", "i", L"%d"), std::max(m_nWidth, m_nHeight)));
    SetLabel(*this, kPixelsId,
             wxString::Format(Format("ISResizetopixel", "l", L"%ld"), long(int64_t(m_nWidth) * m_nHeight)));
    UpdateInterface();
    return true;
}

void CAskImageSizeTypeDlg::UpdateInterface()
{
    for (const auto& choice : kChoices)
        if (auto* radio = dynamic_cast<CDialogControl*>(GetDlgItem(choice.id))) {
            // SetValue is given writable arrays here, as a string literal would be const.
            wchar_t on[] = L"1", off[] = L"0";
            radio->SetValue(m_nFit == choice.fit ? on : off);
        }
    if (auto* ok = dynamic_cast<CSButton*>(GetDlgItem(kIDOK)))
        ok->EnableButton(m_nFit != CAutomationScheme::FIT_NONE);
    SetRedrawFlag();
}

// A choice reaches the record at the click, before OK is pressed. The message goes on to the base
// class in either case.
bool CAskImageSizeTypeDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_CHECK) {
        for (const auto& choice : kChoices)
            if (mes->wparam == choice.id) {
                m_nFit = choice.fit;
                // Kept in the step's record, where the scheme reads it.
                std::memcpy(m_pRecord + kFitOffset, &m_nFit, sizeof m_nFit);
                UpdateInterface();
            }
    }
    return CDialogSprite::ProcessMessage(mes);
}
