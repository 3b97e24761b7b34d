/*
 * Builds Result values from a code and a message, and the message for a preset name already in
 * use.
 */
#include "services/presets/Result.h"

#include <utility>

namespace quarle::presets
{
Result::Result (std::int32_t codeToUse, std::string messageToUse) :
    code (codeToUse), message (std::move (messageToUse))
{
}

std::string alreadyExistsMessage (const std::string& displayName)
{
    return "A preset called \"" + displayName + "\" already exists.";
}
} // namespace quarle::presets
