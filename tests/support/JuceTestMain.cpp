#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test binary runs its cases with JUCE's GUI initialiser alive: parameter states, timers
// and components need the message manager.
int main (int argc, char** argv)
{
    // With no application instance, JUCE installs its own X error handler, so a bare Xvfb
    // without a window manager does not end the process.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
