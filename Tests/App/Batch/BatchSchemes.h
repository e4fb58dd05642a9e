#pragma once
// The scheme the batch tests play: brighter, flatter and turned a quarter
// to the left, so that a result differs from its source in every pixel and
// in its shape.
#include <memory>

#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BrightnessContrast.h"

inline std::shared_ptr<CAutoSchemeSteps> BrightenAndTurn()
{
    auto scheme = std::make_shared<CAutoSchemeSteps>();
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 25;
    bc.nContrast = -10;
    scheme->AddStep(CAutomationScheme::STEP_BRIGHTNESS, &bc, sizeof bc);
    scheme->AddStep(CAutomationScheme::STEP_ROTATE_LEFT, nullptr, 0);
    return scheme;
}
