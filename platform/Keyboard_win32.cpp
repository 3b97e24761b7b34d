#include "platform/Keyboard.h"

#include <windows.h>

namespace platform
{
bool isSpaceKeyDown()
{
    // The key that types a space in the current keyboard layout, else the usual Space key.
    const auto mapping = VkKeyScanW (L' ');
    const auto virtualKey = mapping == -1 ? VK_SPACE : (mapping & 0xff);

    // The most significant bit: the key is down now.
    return (GetAsyncKeyState (virtualKey) & 0x8000) != 0;
}
} // namespace platform
