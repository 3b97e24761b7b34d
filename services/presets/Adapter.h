#pragma once

#include <functional>
#include <string>
#include <vector>

namespace juce
{
class AudioProcessor;
}

namespace quarle::presets
{
struct PresetData;

/** How the preset code reaches a processor without knowing its class: the processor, the
    product code and product name that preset files and folders carry, the parameters presets
    leave alone, and optional callbacks through which the processor takes part in saving and
    loading. The processor fills it; the preset menu owns it. It is moved, never copied: a
    moved-from adapter holds empty strings, lists and callbacks. */
struct Adapter
{
    Adapter() = default;
    Adapter (Adapter&& other) noexcept;

    Adapter (const Adapter&) = delete;
    Adapter& operator= (const Adapter&) = delete;
    Adapter& operator= (Adapter&&) = delete;

    /** Not owned; outlives the menu that holds the adapter. */
    juce::AudioProcessor* processor = nullptr;

    /** Written into every saved preset and required of every preset listed, loaded or applied. */
    std::string pluginCode;

    /** UTF-8; names the default preset folder. */
    std::string productName;

    /** IDs that presets never capture and never set, compared byte for byte. */
    std::vector<std::string> excludedParameterIds;

    /** Called once before the values of a preset are set. */
    std::function<void()> beginGestures;

    /** Called once after every value and extra of a preset has been set. */
    std::function<void()> endGestures;

    /** Asked for each preset parameter while a preset is applied; true leaves it unchanged. */
    std::function<bool (const std::string& parameterId)> skipParameter;

    /** Given a freshly captured preset, with its parameters filled in, to append extras. */
    std::function<void (PresetData&)> addExtras;

    /** Given the preset being applied, after its parameters and before endGestures. */
    std::function<void (const PresetData&)> applyExtras;

    /** UTF-8 folder paths; when not empty, the only preset folders, in this order. */
    std::vector<std::string> folderOverride;
};
} // namespace quarle::presets
