#pragma once
// Reading and setting the layout controls of the adjustment dialogs, and
// the step their OK records.
#include <cstdint>

#include "DialogControl.h"
#include "FilterDialog.h"
#include "ParamRecord.h"
#include "SCheckBox.h"
#include "SliderSprite.h"

// The slider's value as the dialog reads it (position / divisor, truncated);
// without the slider the value stays as it was.
inline int SliderInt(const CSliderSprite* slider, int otherwise)
{
    if (!slider)
        return otherwise;
    const int scale = slider->GetScale() > 0 ? slider->GetScale() : 1;
    return slider->GetValue() / scale;
}

// Ticks a check box or option button without telling anyone.
inline void SetCheck(CMessageSprite* control, bool on)
{
    if (auto* check = dynamic_cast<CSCheckBox*>(control)) {
        check->m_bValue = on;
        check->SetRedrawFlag();
        check->UpdateRectangle(wxRect(), true);
    }
}

// A disabled control takes no input; the widgets draw themselves faded.
inline void EnableControl(CMessageSprite* control, bool enable)
{
    if (!control)
        return;
    control->m_bEnabled = enable;
    control->SetRedrawFlag();
    control->UpdateRectangle(wxRect(), true);
}

// OK of a dialog whose step holds its parameter record: once the layer shows
// the current settings (`kept`, from KeepCurrentResult), the record, stored
// without its pointers, becomes the step's data and the dialog closes.
// False while the dialog stays open.
template <class Record>
bool CloseWithRecord(CFilterDialog& dlg, bool kept, const Record& record, const wchar_t* captionKey,
                     unsigned stepId)
{
    if (!kept)
        return false;
    uint8_t bytes[sizeof(Record)];
    StoreParamRecord(record, bytes);
    return dlg.CloseWithStep(captionKey, stepId, bytes, sizeof bytes);
}
