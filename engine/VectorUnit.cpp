/*
 * Reports the widest vector unit this processor supports, capped by a process-wide limit that
 * starts at the widest unit.
 */
#include "engine/VectorUnit.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<VectorUnit> limit { VectorUnit::avx512 };

VectorUnit supportedVectorUnit() noexcept
{
#if defined(__GNUC__)
    // These also check that the operating system saves the wider registers.
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl"))
        return VectorUnit::avx512;

    if (__builtin_cpu_supports ("avx"))
        return VectorUnit::avx;
#endif

    return VectorUnit::sse2;
}
} // namespace

VectorUnit widestVectorUnit() noexcept
{
    // std::min compares enumerator order, narrowest first, so the narrower of support and limit
    // wins.
    return std::min (supportedVectorUnit(), limit.load (std::memory_order_relaxed));
}

void limitVectorUnit (VectorUnit widest) noexcept
{
    limit.store (widest, std::memory_order_relaxed);
}
