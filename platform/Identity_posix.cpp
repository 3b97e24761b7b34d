/*
 * Returns a fixed word, the one by which the services know Linux.
 */
#include "platform/Identity.h"

namespace platform
{
const char* platformWord() noexcept
{
    return "linux";
}
} // namespace platform
