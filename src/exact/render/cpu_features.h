// The processor features the renderer's fast paths choose by at run time, in
// one place. Each answer is asked of the processor once and kept. A fast path
// that needs a feature is compiled for it (target attributes) and taken only
// where this says the processor has it; elsewhere the portable form runs,
// with the same pixels. The plain loops compiled in several clones
// (WORLD3D_AVX2_CLONES) are picked by the loader instead. Internal to the
// renderer.
#pragma once

// Clones of a plain loop, with AVX2 and without, picked once by the loader
// (an ifunc). ThreadSanitizer's runtime is not up yet when the loader runs
// the picker, so a build with it has the portable clone only.
#if defined(__SANITIZE_THREAD__)
#define WORLD3D_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WORLD3D_THREAD_SANITIZER 1
#endif
#endif
#if defined(__x86_64__) && !defined(WORLD3D_THREAD_SANITIZER)
#define WORLD3D_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WORLD3D_AVX2_CLONES
#endif

namespace world3d::cpu_features {

#if defined(__x86_64__)
// AVX2: the Phong span shading, eight pixels at a time.
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
// AVX-512 BW: the Gouraud span stores under a byte mask, sixteen pixels at a time.
inline bool HasAvx512Bw() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}
#else
inline bool HasAvx2() { return false; }
inline bool HasAvx512Bw() { return false; }
#endif

}  // namespace world3d::cpu_features
