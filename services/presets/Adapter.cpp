#include "services/presets/Adapter.h"

#include <utility>

namespace quarle::presets
{
namespace
{
/** Takes the value and leaves the source as a default-constructed one: the standard library
    leaves moved-from callbacks in an unspecified state, and an adapter's source must be empty. */
template <typename Member>
Member takeAndClear (Member& source)
{
    return std::exchange (source, Member {});
}
} // namespace

Adapter::Adapter (Adapter&& other) noexcept :
    processor (other.processor),
    pluginCode (takeAndClear (other.pluginCode)),
    productName (takeAndClear (other.productName)),
    excludedParameterIds (takeAndClear (other.excludedParameterIds)),
    beginGestures (takeAndClear (other.beginGestures)),
    endGestures (takeAndClear (other.endGestures)),
    skipParameter (takeAndClear (other.skipParameter)),
    addExtras (takeAndClear (other.addExtras)),
    applyExtras (takeAndClear (other.applyExtras)),
    folderOverride (takeAndClear (other.folderOverride))
{
}
} // namespace quarle::presets
