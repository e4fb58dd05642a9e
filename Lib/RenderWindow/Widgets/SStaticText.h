#pragma once
#include <string>

#include "DialogControl.h"

// A wrapped text in the dim text colour, or a separator: a control less than
// 5 pixels high draws a horizontal line, one at most 4 pixels wide a
// vertical one (two pixels thick when the control is).
class CSStaticText : public CDialogControl {
public:
    static constexpr int kDefaultFontSize = 13;

    // Renders the text at the rectangle's width first, and only then creates
    // the sprite: a text that cannot be rendered leaves no sprite. fontSize
    // 0 is the default size; reserved is kept but not used.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* text,
                int reserved, int fontSize);
    // A new text (null leaves none) rendered at the sprite's width; redrawn
    // when the rendering succeeded, which is the answer.
    bool SetText(const wchar_t* text);

    bool RenderBaseLayer(unsigned now) override;
    // The text, cut with ".." when it does not fit the buffer.
    void GetValueString(wchar_t* buffer, int size, int) override;
    void SetValue(wchar_t* text) override { SetText(text); }

    std::wstring m_strText;
    int m_nReserved = 0;
    int m_nFontSize = 0;
    CQuorinImage8 m_textBmp;

private:
    bool RenderText(int width);
};
