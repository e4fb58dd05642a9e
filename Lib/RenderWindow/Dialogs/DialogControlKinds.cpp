/*
 * Turns the native controls of a loaded layout into widget sprites in two separate lookups over
 * one table. DialogControlType maps a control's wxWidgets class to a kind byte while the layout is
 * read; FindDialogControlMaker later maps that byte to a maker function, by which time the native
 * control is gone. The makers go through the Make template, which allocates, marks and creates the
 * widget, and differ in the extra arguments and in what they do afterwards. The caller links the
 * widget into the dialog's children.
 */
#include "DialogControlKinds.h"

#include <atomic>
#include <new>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "EditSprite.h"
#include "FlatSimpleList.h"
#include "SButton.h"
#include "SCheckBox.h"
#include "SRatioButton.h"
#include "SStaticText.h"
#include "SliderSprite.h"

namespace {

using Info = CDialogSprite::_CTRL_INFO_;

// Static texts are never addressed by id; each gets one of its own above
// the ids layouts use.
std::atomic<unsigned> g_nNextStaticTextID{0x100000};

// Creates a widget of class W with the arguments after the common ones.
template <class W, class... Args>
CDialogControl* Make(CDialogSprite& dialog, unsigned id, const wxRect& rect, Args... args)
{
    auto* widget = new (std::nothrow) W;
    if (!widget)
        return nullptr;
    widget->m_bAutoDelete = true;
    if (!widget->Create(&dialog, nullptr, id, rect, CDialogSprite::kControlZ, args...)) {
        delete widget;
        return nullptr;
    }
    return widget;
}

CDialogControl* MakeStaticText(CDialogSprite& dialog, const Info& c)
{
    // The post-increment hands out 0x100000 first, then 0x100001. The layout's own id stays in
    // c.id, so CDialogSprite::GetDlgItem still finds the text by that one.
    return Make<CSStaticText>(dialog, g_nNextStaticTextID++, c.rect, c.label, 0, 0);
}

CDialogControl* MakeButton(CDialogSprite& dialog, const Info& c)
{
    // Make deduces its argument types, so a bare nullptr would travel as std::nullptr_t; the cast
    // makes it a string pointer.
    return Make<CSButton>(dialog, c.id, c.rect, c.label, static_cast<const wchar_t*>(nullptr), false);
}

CDialogControl* MakeList(CDialogSprite& dialog, const Info& c)
{
    CDialogControl* list = Make<CFlatSimpleList>(dialog, c.id, c.rect);
    // Moving lays out the list's scroll bar.
    if (list)
        list->MoveSprite(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    return list;
}

CDialogControl* MakeEdit(CDialogSprite& dialog, const Info& c)
{
    return Make<CEditSprite>(dialog, c.id, c.rect, static_cast<const wchar_t*>(c.label));
}

// The layout's slider gives its range and start value.
CDialogControl* MakeSlider(CDialogSprite& dialog, const Info& c)
{
    CDialogControl* control = Make<CSliderSprite>(dialog, c.id, c.rect);
    // Equal limits, such as the 0 and 0 a control starts with, leave the slider as Create set it
    // up.
    if (control && c.minimum < c.maximum)
        static_cast<CSliderSprite*>(control)->SetRange(c.minimum, c.maximum, c.value, 1, nullptr);
    return control;
}

CDialogControl* MakeRadioButton(CDialogSprite& dialog, const Info& c)
{
    return Make<CSRatioButton>(dialog, c.id, c.rect, c.label);
}

CDialogControl* MakeCheckBox(CDialogSprite& dialog, const Info& c)
{
    return Make<CSCheckBox>(dialog, c.id, c.rect, c.label);
}

struct DIALOG_CONTROL_KIND {
    const wxClassInfo* nativeClass;
    uint8_t type;
    // Null while the toolkit has no widget of that kind.
    DialogControlMaker make;
};

// Row order matters: the class lookup takes the last matching row, the kind lookup the first one
// with a maker. Rows that share a kind should therefore share a maker, as the two radio rows do.
const DIALOG_CONTROL_KIND kKinds[] = {
    {wxCLASSINFO(wxStaticText), CDialogSprite::CTRL_TYPE_STATIC, MakeStaticText},
    {wxCLASSINFO(wxButton), CDialogSprite::CTRL_TYPE_BUTTON, MakeButton},
    {wxCLASSINFO(wxTextCtrl), CDialogSprite::CTRL_TYPE_EDIT, MakeEdit},
    {wxCLASSINFO(wxListBox), CDialogSprite::CTRL_TYPE_LIST, MakeList},
    {wxCLASSINFO(wxSlider), CDialogSprite::CTRL_TYPE_SLIDER, MakeSlider},
    {wxCLASSINFO(wxRadioBox), CDialogSprite::CTRL_TYPE_RADIO, MakeRadioButton},
    {wxCLASSINFO(wxRadioButton), CDialogSprite::CTRL_TYPE_RADIO, MakeRadioButton},
    {wxCLASSINFO(wxCheckBox), CDialogSprite::CTRL_TYPE_CHECK, MakeCheckBox},
};

} // namespace

uint8_t DialogControlType(const wxWindow* control)
{
    // The loop runs to the end, so a later row overrides an earlier one. IsKindOf also accepts
    // derived classes, and a null control stays unknown.
    uint8_t type = CDialogSprite::CTRL_TYPE_UNKNOWN;
    for (const DIALOG_CONTROL_KIND& kind : kKinds) {
        if (control && control->IsKindOf(kind.nativeClass))
            type = kind.type;
    }
    return type;
}

DialogControlMaker FindDialogControlMaker(uint8_t type)
{
    // CTRL_TYPE_UNKNOWN has no row, so it ends in null and makes CreateEachCtrl fail.
    for (const DIALOG_CONTROL_KIND& kind : kKinds) {
        if (kind.type == type && kind.make)
            return kind.make;
    }
    return nullptr;
}
