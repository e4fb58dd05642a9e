#pragma once
#include "FilterDialog.h"

class CSButton;
class CSMenu;
class CSliderSprite;

// A filter dialog around one algorithm whose run reads a record filled from
// the dialog's controls. A preview fills the record and queues the run (a
// null record skips it); Apply and OK first make sure that the layer shows
// the current settings, so that what is kept is what the record says.
class CAlgorithmFilterDlg : public CFilterDialog {
public:
    void OnPreview() override;
    void OnApply() override;

protected:
    virtual CAlgorithm& Algorithm() = 0;
    // The record of the current settings; null when no run can be made.
    virtual void* FillRecord() = 0;
    // The layer shows the current settings, made here when it does not:
    // OK's first part, before the record of the step is taken.
    bool KeepSettings();
    // OK with a type-12 step on the current layer that is never replayed:
    // no step id, no record (nothing with recording off or without a
    // history). False while the dialog stays open.
    bool CloseUnrepeatable(const wchar_t* captionKey);
    // The value a slider shows (raw value over its scale); `otherwise`
    // without the slider.
    static double Shown(const CSliderSprite* slider, double otherwise);
    // The turn in radians of a shape (a star, an aperture) for a rotation
    // slider's degrees: half a turn more.
    static double ShapeRotation(double degrees);
    // Fills the menu with one item per string-table key (commands first,
    // first + 1, ...) and pops it up at the button's top right corner.
    void PopupChoices(CSMenu& menu, const CSButton* button, const char* const* keys, int count, unsigned first);
};
