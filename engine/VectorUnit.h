#pragma once

/** The vector instructions that the engine's hot loops are compiled for. Each loop is the same
    code for every unit, lane by lane the same IEEE operations (a multiply and an add are never
    fused), so the unit in use changes the speed and never the sound. */
enum class VectorUnit
{
    sse2, // every x86-64 processor
    avx, // 256-bit registers and three-operand instructions
    avx512 // 512-bit registers, and 32 of them
};

/** The widest unit that this processor and its operating system support, up to the limit. */
VectorUnit widestVectorUnit() noexcept;

/** Caps the unit that engines prepared from now on choose, so that tests and benchmarks can
    compare the code for each unit on one machine. */
void limitVectorUnit (VectorUnit widest) noexcept;
