#pragma once

#include "panel/HwPlateButton.h"

#include <functional>

namespace dorvan::hw
{
/** The PRESETS plate: a click opens the preset menu and leaves the plate unlit. */
class PresetButton : public HwPlateButton
{
public:
    /** Opens the menu; empty until the editor sets it. */
    std::function<void()> onOpenMenu;

    void clicked() override;
    using HwPlateButton::clicked;
};
} // namespace dorvan::hw
