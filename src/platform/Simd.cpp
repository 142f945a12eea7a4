/*
 * Detects the processor's SIMD level once and keeps a run-wide active level, read by the pixel
 * loops, which tests may lower but never raise above the processor's.
 */
#include "Simd.h"

namespace {
SimdLevel Detect()
{
#ifdef FARRUN_X86
    // Readies the CPU feature data before any __builtin_cpu_supports call.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
    if (__builtin_cpu_supports("sse2")) return SimdLevel::kSse2;
#endif
#ifdef FARRUN_WASM_SIMD
    return SimdLevel::kWasm128;
#endif
    return SimdLevel::kScalar;
}

// The run-wide choice of the pixel loops: the processor's level, or a lower one a test forced.
SimdLevel& Active()
{
    static SimdLevel level = Detect();
    return level;
}
}

SimdLevel CpuSimdLevel()
{
    static const SimdLevel cpu = Detect();
    return cpu;
}

SimdLevel ActiveSimdLevel() { return Active(); }

SimdLevel ForceSimdLevel(SimdLevel level)
{
    // A request above the processor's level is clamped down to it.
    Active() = level > CpuSimdLevel() ? CpuSimdLevel() : level;
    return Active();
}

const char* SimdLevelName(SimdLevel level)
{
    switch (level) {
    case SimdLevel::kAvx2: return "AVX2";
    case SimdLevel::kSse2: return "SSE2";
    case SimdLevel::kWasm128: return "WebAssembly SIMD";
    default: return "scalar";
    }
}
