#pragma once
// Dialogs of the filter frame without a window: a layer of a given size
// bound as source and destination, sliders standing alone, and the bytes a
// step stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FilterDialog.h"
#include "QuorinApplication.h"
#include "SliderSprite.h"
#include "WxBaseEnvironment.h"

// A slider as a layout would make it, showing `shown`.
inline void SetSlider(CSliderSprite& slider, int minimum, int maximum, int scale, double shown)
{
    slider.SetRange(minimum, maximum, minimum, scale, nullptr);
    slider.SetValue(shown, false);
}

// Binds a width x height layer of mid grey to the dialog.
class FilterLayer {
public:
    FilterLayer(CFilterDialog& dlg, unsigned width, unsigned height)
    {
        g_App.m_Skin.Init("/nonexistent/", L"");
        ok = source.Create(width, height) && destination.Create(width, height)
             && dlg.SetIO(&source, &destination, nullptr);
    }
    CQuorinImage16 source;
    CQuorinImage16 destination;
    bool ok = false;
};

inline std::vector<uint8_t> Bytes(const void* record, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(record);
    return std::vector<uint8_t>(p, p + size);
}
