#pragma once

#include <cstdint>
#include <string>

namespace quarle::presets
{
/** The outcome codes of every preset operation. The numbers are part of the interface: the
    menu acts on them (alreadyExists leads to the replace prompt). */
namespace ResultCode
{
inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t invalidName = 1;
inline constexpr std::int32_t noPresetFolder = 2;
inline constexpr std::int32_t fileOperationFailed = 3;
inline constexpr std::int32_t readFailed = 4;
inline constexpr std::int32_t fileMissing = 5;
inline constexpr std::int32_t outsideStore = 6;
inline constexpr std::int32_t tooLarge = 7;
inline constexpr std::int32_t damaged = 8;
inline constexpr std::int32_t otherProduct = 9;
inline constexpr std::int32_t newerVersion = 10;
inline constexpr std::int32_t alreadyExists = 11;
inline constexpr std::int32_t wrongThread = 13;
} // namespace ResultCode

/** Every sentence the preset code shows to the user, with the code it goes with noted. The
    ones ending in a colon and a space are followed by the offending ID or key as given. */
namespace ResultMessage
{
// invalidName
inline constexpr const char* notValidText = "That name is not valid text.";
inline constexpr const char* nameNeeded = "A preset needs a name.";
inline constexpr const char* controlCharacters = "Preset names cannot contain control characters.";
inline constexpr const char* nameTooLong = "Preset names can be up to 64 characters.";
inline constexpr const char* onlyFullStops = "Please use letters or numbers in the name.";
inline constexpr const char* notTrimmed = "The name must be trimmed before saving.";
inline constexpr const char* notAFileName = "That name cannot be used as a file name.";

// noPresetFolder
inline constexpr const char* noPresetFolder = "Could not find a place to keep presets.";

// fileOperationFailed
inline constexpr const char* writeFailed = "Could not write the preset. Check the presets folder and free space.";
inline constexpr const char* renameFailed = "Could not rename the preset.";
inline constexpr const char* deleteFailed = "Could not delete the preset.";

// readFailed, fileMissing, outsideStore
inline constexpr const char* readFailed = "Could not read the preset.";
inline constexpr const char* fileMissing = "The preset file is missing.";
inline constexpr const char* outsideStore = "That is not one of this plugin's presets.";

// tooLarge
inline constexpr const char* tooManySettings = "Too many settings to save.";
inline constexpr const char* extraNotSaved = "An extra could not be saved: ";
inline constexpr const char* presetTooLarge = "The preset is too large to save.";
inline constexpr const char* fileTooLarge = "That file is too large to be a preset.";

// damaged
inline constexpr const char* badProductCode = "Bad product code.";
inline constexpr const char* parameterNotSaved = "A parameter could not be saved: ";
inline constexpr const char* notAPreset = "This is not a Quarle preset.";
inline constexpr const char* damaged = "The preset file is damaged.";

// otherProduct, newerVersion, wrongThread
inline constexpr const char* otherProduct = "This preset belongs to a different plugin.";
inline constexpr const char* newerVersion = "This preset was saved by a newer version of the plugin.";
inline constexpr const char* wrongThread = "Presets must be loaded from the plugin window.";
} // namespace ResultMessage

/** The outcome of a preset operation: code 0 and no message on success, otherwise one of the
    codes above with the sentence for the user. A failure is passed upwards unchanged. */
struct Result
{
    Result() = default;
    Result (std::int32_t codeToUse, std::string messageToUse);

    std::int32_t code = ResultCode::ok;
    std::string message;
};

/** The alreadyExists sentence, naming the preset found by its display name. */
std::string alreadyExistsMessage (const std::string& displayName);
} // namespace quarle::presets
