/*
 * Takes %APPDATA% through environmentVariable and treats a value that is unset or empty as no
 * folder.
 */
#include "platform/Folders.h"

#include "platform/Environment.h"

namespace platform
{
std::optional<std::string> userApplicationDataFolder()
{
    if (auto appData = environmentVariable ("APPDATA"); appData.has_value() && ! appData->empty())
        return appData;

    return std::nullopt;
}
} // namespace platform
