#pragma once
#include <atomic>
#include <string>

#include "DialogControl.h"

// A check box: a mark from the skin's icon strip with a wrapped label. A
// click, Space or Return inverts it and posts 100 (id, new value) to a
// message-sprite parent; without one it changes silently. Disabled (the
// message sprite's enabled flag cleared) it shows the greyed mark and
// ignores input.
class CSCheckBox : public CDialogControl {
public:
    // Icon-strip cells: 0 off, 1 on; disabled 2 and 3.
    static constexpr int kFirstCell = 0;
    // Where the mark and the label sit.
    static constexpr int kMarkX = 2, kMarkY = 2;
    static constexpr int kLabelX = 28, kLabelY = 4;

    // Creates the sprite and renders the label wrapped at the width less 20.
    // False when either fails.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* label);
    // A new label wrapped at the width less 35, for owners that set labels
    // before the control is first drawn (it asks for no redraw). Null does
    // nothing and answers false.
    bool SetText(const wchar_t* label);

    bool RenderBaseLayer(unsigned now) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool AcceptFocus() override { return true; }
    // "1" when checked, else "0".
    void GetValueString(wchar_t* buffer, int size, int) override;
    // Checked when the decimal number in text is not 0.
    void SetValue(wchar_t* text) override;

    bool GetCheck() const { return m_bValue; }

    std::wstring m_strLabel;
    CQuorinImage8 m_labelBmp;
    // Written by input on the GUI thread, read by the render thread.
    std::atomic<bool> m_bValue{false};

protected:
    // Draws the mark from firstCell (the off cell of the enabled pair) and
    // the label.
    bool DrawMark(int firstCell);
    // Takes the new value, redraws and tells the parent.
    void ChangeTo(bool value);
    // Space and Return act like a click.
    static bool IsToggleKey(const wxKeyEvent& event);

private:
    bool RenderLabel(const wchar_t* label, int width);
};
