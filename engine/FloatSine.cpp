#include "engine/FloatSine.h"

namespace floatSine
{
namespace
{
Table makeTable() noexcept
{
    Table t;

    for (int k = 0; k < tableSize; ++k)
    {
        const auto angle = 6.283185307179586476925 * k / tableSize;
        t[(size_t) k] = { std::sin (angle), std::cos (angle) };
    }

    return t;
}
} // namespace

// Filled during static initialisation, before any audio runs.
const Table table = makeTable();
} // namespace floatSine
