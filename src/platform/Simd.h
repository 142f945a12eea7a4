#ifndef FARRUN_SIMD_H
#define FARRUN_SIMD_H

// Which vector instructions the pixel loops (terrain draw, present) use. Each loop is built for
// every level with function target attributes, so every source file builds with plain -O2; the
// level is picked once at run time from what the processor has.
// On WebAssembly (the browser build) the one vector level is its 128-bit SIMD, compiled in with
// -msimd128: a browser without it refuses the whole module, so there is nothing to detect.
enum class SimdLevel { kScalar = 0, kSse2 = 1, kAvx2 = 2, kWasm128 = 3 };

// FARRUN_X86: an x86 processor, where the SSE2 and AVX2 loops are built beside the scalar ones.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FARRUN_X86 1
#endif

// FARRUN_WASM_SIMD: WebAssembly with its 128-bit SIMD, where those loops are built beside the
// scalar ones.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define FARRUN_WASM_SIMD 1
#endif

#include <SDL.h>

// Vectors of 16- and 32-bit lanes, 128 and 256 bits wide, in the compiler's own vector types: a
// blend written once on them serves every width, and compiles to the instructions of the loop it
// is inlined into (SSE2, AVX2 or WebAssembly's SIMD). An intrinsic's value converts to them and back by a cast.
typedef Uint16 U16x8 __attribute__((vector_size(16)));
typedef Uint16 U16x16 __attribute__((vector_size(32)));
typedef Uint32 U32x4 __attribute__((vector_size(16)));
typedef Uint32 U32x8 __attribute__((vector_size(32)));
#define FARRUN_LANES_INLINE __attribute__((always_inline)) inline

// The best level this processor runs (kScalar off x86 but for WebAssembly built with SIMD).
SimdLevel CpuSimdLevel();

// The level the pixel loops use: the processor's best unless lowered by ForceSimdLevel.
SimdLevel ActiveSimdLevel();

// Lowers the level (tests compare every level with SDL); a level the processor lacks is
// clamped to what it has. Returns the level now in use.
SimdLevel ForceSimdLevel(SimdLevel level);

const char* SimdLevelName(SimdLevel level);

#endif
