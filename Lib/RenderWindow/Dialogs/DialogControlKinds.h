#pragma once
#include <cstdint>

#include "DialogSprite.h"

class wxWindow;

// The control-class table of layout dialogs: which native control class of a
// layout becomes which kind of control, and which widget sprite is made for
// that kind. A new widget joins by filling in the maker of its row in
// DialogControlKinds.cpp.
//
//   order  native class    kind              widget
//   1      wxStaticText    CTRL_TYPE_STATIC  CSStaticText (an id of its own, the label as text)
//   2      wxButton        CTRL_TYPE_BUTTON  CSButton (the label as caption, no icon, plain)
//   3      wxTextCtrl      CTRL_TYPE_EDIT    CEditSprite with the label as text
//   4      wxListBox       CTRL_TYPE_LIST    CFlatSimpleList, moved once to lay out its scroll bar
//   5      wxSlider        CTRL_TYPE_SLIDER  CSliderSprite (the control 20 pixels high)
//   6      wxRadioBox      CTRL_TYPE_RADIO   CSRatioButton with the label
//   7      wxRadioButton   CTRL_TYPE_RADIO   CSRatioButton with the label
//   8      wxCheckBox      CTRL_TYPE_CHECK   CSCheckBox with the label
//
// Classes are tested in this order and the last match counts.

// Makes the widget of one control: a child of the dialog with the control's
// id, rectangle and label, z-order CDialogSprite::kControlZ, marked for
// automatic deletion, not yet linked into the dialog's children. Null, with
// nothing left behind, when it cannot be made.
using DialogControlMaker = CDialogControl* (*)(CDialogSprite& dialog, const CDialogSprite::_CTRL_INFO_& control);

// The kind of a native control; CTRL_TYPE_UNKNOWN when no row matches.
uint8_t DialogControlType(const wxWindow* control);
// The maker for a kind; null when the toolkit has no widget for it.
DialogControlMaker FindDialogControlMaker(uint8_t type);
