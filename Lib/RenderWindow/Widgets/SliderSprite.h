#pragma once
#include <cstdint>

#include "MoveOverSprite.h"
#include "SButton.h"

// The toolkit's numeric slider, 20 pixels high: a track with a knob, a minus
// button at the left, a plus button and the value at the right. The value is
// an integer in raw units; the scale divides it for display (scale 10 shows
// tenths), with a unit after it. Changes are posted to a message-sprite
// parent as message 14 (raw value, scale): dragging the knob shows the value
// live and reports once at the release; the track, the buttons, the wheel
// and the arrow keys report at once. A click on the value asks for a typed
// number or fraction.
class CSliderSprite : public CMoveOverSprite {
public:
    static constexpr int kHeight = 20;
    static constexpr unsigned kMinusID = 1;
    static constexpr unsigned kPlusID = 2;
    static constexpr unsigned kLabelID = 10;
    // The unit with its terminator.
    static constexpr int kUnitCapacity = 8;

    // Stores the range, the value (not limited here), the scale and, when
    // given, the unit (cut to 7 characters with ".."). The caller keeps
    // minimum < maximum and scale >= 1; arithmetic treats anything else as
    // a range of 1 and a scale of 1 rather than dividing by zero.
    void SetRange(int minimum, int maximum, int value, int scale, const wchar_t* unit);
    // value = scale * shown rounded half away from zero, within the range.
    // Redrawn when it changed or notify is set; notify posts 14 even when it
    // did not change.
    void SetValue(double shown, bool notify);
    // The value shown: "%d" plus the unit at scale 1, else "%g" of
    // value / scale plus the unit.
    void UpdateNumberBmp();

    int GetValue() const { return m_nValue; }
    int GetMinimum() const { return m_nMin; }
    int GetMaximum() const { return m_nMax; }
    int GetScale() const { return m_nScale; }
    const wchar_t* GetUnit() const { return m_szUnit; }
    // Buttons, wheel and arrow keys move by this many raw units: the range
    // over the track's pixels, in shown units, at least 1.
    int GetStep() const;
    // The track less 20 pixels at each side: where clicks set the value.
    wxRect GetTrackRect() const { return wxRect(20, 0, m_rect.width - 85, kHeight); }
    // The knob's centre for the value, and the value for a point's x.
    int ValueToPos() const;
    int PosToValue(int x) const;
    wxRect GetKnobRect() const { return m_rcKnob; }
    bool IsDragging() const { return m_bDragging; }

    // Makes the buttons and the value (as children) and loads the track and
    // knob pictures; false at the first that fails.
    bool OnCreate() override;
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;
    // The buttons' and the value's clicks.
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Layout dialogs exchange the raw value as "%d".
    void GetValueString(wchar_t* buffer, int size, int) override;
    void SetValue(wchar_t* text) override;

    CSButton m_plus;
    CSButton m_minus;
    CSButton m_label;

private:
    // The raw value for a shown one: rounded half away from zero and kept
    // within the range.
    int RoundAndLimit(double raw) const;
    // Takes a raw value: the label and the redraw when it changed or report
    // is set, and message 14 with report.
    void TakeValue(int value, bool report);
    // The shown value the drag has reached at x.
    double DragValue(int x) const;
    // The typed-value prompt of the value button.
    void AskForValue();
    int Range() const { return m_nMax > m_nMin ? m_nMax - m_nMin : 1; }
    int Scale() const { return m_nScale >= 1 ? m_nScale : 1; }

    int m_nMax = 100;
    int m_nMin = 0;
    int m_nValue = 0;
    int m_nScale = 1;
    wchar_t m_szUnit[kUnitCapacity] = {};
    bool m_bDragging = false;
    int m_nDragStartX = 0;
    double m_dDragStartValue = 0.0;
    // Where the knob was last drawn (render thread).
    wxRect m_rcKnob;
    CQuorinImage8 m_trackBmp;
    CQuorinImage8 m_trackImage;
    CQuorinImage8 m_knobImage;
};
