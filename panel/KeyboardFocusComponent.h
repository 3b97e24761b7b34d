#pragma once

#include "platform/Keyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>
#include <utility>

namespace dorvan::hw
{
/** The base of every focusable panel control, between the JUCE base class and the control: it
    decides when the control may draw its keyboard focus ring. The ring is wanted after
    keyboard use (a key press, Space held, focus arriving by Tab) and not after mouse use (a
    press, double-click or wheel) or once focus has gone, so that clicking a control does not
    clutter the panel with rings. A focused button is also clicked by Return.

    What each event does besides the flag depends on the kind of base: a plain component, a
    button or a slider (which handles its own clicks and keys). */
template <typename Base>
class KeyboardFocusComponent : public Base
{
public:
    /** The base is built with the arguments given (none for bases that have a default
        constructor; a button needs its name). */
    template <typename... Args>
    explicit KeyboardFocusComponent (Args&&... args) :
        Base (std::forward<Args> (args)...)
    {
    }

    /** Whether the last input asks for the ring. The control draws it only while it also has
        the keyboard focus itself (see shouldDrawFocusRing). */
    bool isFocusRingShown() const noexcept { return showFocusRing; }

    /** Where the Space key's state comes from; tests replace it. */
    bool (*isSpaceKeyDown)() = platform::isSpaceKeyDown;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if constexpr (isSlider)
        {
            // A knob handles its own presses and hides the ring there.
            Base::mouseDown (e);
        }
        else
        {
            hideFocusRing();
            if constexpr (isButton)
                Base::mouseDown (e);
        }
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        hideFocusRing();
        if constexpr (isSlider)
            Base::mouseDoubleClick (e);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details) override
    {
        hideFocusRing();
        // A plain component or a button passes the wheel on to its parent.
        Base::mouseWheelMove (e, details);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        showRing();

        if constexpr (isSlider)
        {
            return Base::keyPressed (key);
        }
        else if constexpr (isButton)
        {
            if (this->isEnabled() && key.getKeyCode() == juce::KeyPress::returnKey)
            {
                this->triggerClick();
                return true;
            }
            return false;
        }
        else
        {
            return false;
        }
    }

    /** Space held down counts as keyboard use. The key event always goes on to other
        handlers (a button's own key-state handling is not used). */
    bool keyStateChanged (bool keyIsDown) override
    {
        if (keyIsDown && isSpaceKeyDown())
            showRing();
        return false;
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        // Focus given by a click or by code hides the ring; only Tab shows it.
        setFocusRingShown (cause == juce::Component::focusChangedByTabKey);
        if constexpr (isButton)
            Base::focusGained (cause);
    }

    void focusLost (juce::Component::FocusChangeType cause) override
    {
        if constexpr (isSlider)
        {
            // A knob ends its gesture first and hides the ring itself.
            Base::focusLost (cause);
        }
        else
        {
            hideFocusRing();
            if constexpr (isButton)
                Base::focusLost (cause);
        }
    }

protected:
    /** The drawing rule of every control: the ring is drawn only when the last input was the
        keyboard's and the control itself has the keyboard focus. */
    bool shouldDrawFocusRing() const { return showFocusRing && this->hasKeyboardFocus (false); }

    void showRing() { setFocusRingShown (true); }
    void hideFocusRing() { setFocusRingShown (false); }

private:
    static constexpr bool isButton = std::is_base_of_v<juce::Button, Base>;
    static constexpr bool isSlider = std::is_base_of_v<juce::Slider, Base>;

    void setFocusRingShown (bool shown)
    {
        if (showFocusRing == shown)
            return;
        showFocusRing = shown;
        this->repaint();
    }

    bool showFocusRing = false;
};
} // namespace dorvan::hw
