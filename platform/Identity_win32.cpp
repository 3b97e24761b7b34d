/*
 * Returns a fixed word, the one by which the services know Windows.
 */
#include "platform/Identity.h"

namespace platform
{
const char* platformWord() noexcept
{
    return "win";
}
} // namespace platform
