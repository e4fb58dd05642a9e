#pragma once
#include "OVLayer.h"
#include "TextSet.h"

// A layer that also keeps the text typed with the text tool and its
// settings, so that the text stays editable; the tool renders it into the
// bitmap. Its record is the layer record followed by the text (1025 UTF-32
// characters) and the 344 bytes of the settings.
class CTextLayer : public COVLayer {
public:
    static constexpr int kTextLength = 1025;

    CTextLayer();

    bool Serialize(wxFFile* file, bool load) override;
    // Also copies the text and the settings when the other is a text layer.
    bool DuplicateFrom(const COVLayer* other) override;

    wchar_t m_szText[kTextLength] = {};
    TEXT_SET m_TextSet = {};
};
