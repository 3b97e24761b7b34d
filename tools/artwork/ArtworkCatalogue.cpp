/*
 * Builds the list of every picture the tool produces, pairing each file name and pixel size with a
 * closure that renders it only when called. The list is ordered as hero knob frames, small knob
 * frames, the two toggles, five plates and then the two jewels. The filmstrip names come from
 * knobFrameFileName, which the contact sheet also uses to find the frames again.
 */
#include "ArtworkCatalogue.h"

#include "JewelArtwork.h"
#include "KnobArtwork.h"
#include "PlateArtwork.h"
#include "ToggleArtwork.h"

namespace artwork
{
juce::String knobFrameFileName (bool hero, int frame)
{
    // The frame number is zero-padded to three digits, so frame 7 of the small knob gives
    // "knob_small_007.png".
    return juce::String::formatted (hero ? "knob_hero_%03d.png" : "knob_small_%03d.png", frame);
}

std::vector<Picture> allPictures()
{
    std::vector<Picture> pictures;

    for (const auto hero : { true, false })
    {
        const auto size = hero ? heroKnobSize : smallKnobSize;
        const auto lastFrame = hero ? heroKnobLastFrame : smallKnobLastFrame;
        // The last frame is included, so the hero strip has 91 pictures (0 to 90) and the small
        // strip has 61.
        for (int frame = 0; frame <= lastFrame; ++frame)
            pictures.push_back ({ knobFrameFileName (hero, frame), size, size, [=]
                                  { return renderKnobFrame (size, frame, lastFrame); } });
    }

    for (const auto up : { true, false })
        pictures.push_back ({ up ? "toggle_up.png" : "toggle_down.png", 512, 512, [=]
                              { return renderToggle (512, up); } });

    // Each closure captures framing and state by value, so it stays valid after this function
    // returns. The picture size is read from the framing's own picture rectangle.
    const auto addPlate = [&pictures] (const char* name, PlateFraming framing, PlateState state)
    { pictures.push_back ({ name, framing.picture.getWidth(), framing.picture.getHeight(), [=]
                            { return renderPlate (framing, state); } }); };
    addPlate ("button_presets_up.png", PlateFraming::wide(), PlateState::up);
    addPlate ("button_presets_down.png", PlateFraming::wide(), PlateState::down);
    addPlate ("button_solo_up.png", PlateFraming::narrow(), PlateState::up);
    addPlate ("button_solo_down.png", PlateFraming::narrow(), PlateState::down);
    addPlate ("button_solo_lit.png", PlateFraming::narrow(), PlateState::lit);

    for (const auto lit : { true, false })
        pictures.push_back ({ lit ? "jewel_lit.png" : "jewel_off.png", 384, 384, [=]
                              { return renderJewel (384, lit); } });

    return pictures;
}
} // namespace artwork
