#pragma once
#include "MessageSprite.h"

// Base of the controls that layout dialogs exchange values with.
class CDialogControl : public CMessageSprite {
public:
    // Writes the value as text; the base writes an empty text.
    virtual void GetValueString(wchar_t* buffer, int size, int)
    {
        if (buffer && size > 0)
            buffer[0] = 0;
    }
    virtual void SetValue(wchar_t*) {}
};
