#pragma once

namespace platform
{
/** Whether the Space key is physically held down at this moment, whichever window has the
    keyboard (the key's virtual-key state on Windows). */
bool isSpaceKeyDown();
} // namespace platform
