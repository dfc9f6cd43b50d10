// Run-time choice between the AVX2 and the scalar forms of the kernels.
#include "vector_paths.h"

#include <cstdlib>

namespace nerxpix {

namespace {

// 0 until the first call decides; then 1 (scalar) or 2 (AVX2). Static and zero
// at load like all library state: no constructor runs.
int g_choice;

}  // namespace

bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

bool ForceScalarRequested(const char* value) { return value != nullptr && value[0] != '\0' && !(value[0] == '0' && value[1] == '\0'); }

bool UseAvx2() {
  if (g_choice == 0) {
    const bool vector = CpuHasAvx2() && !ForceScalarRequested(std::getenv("NERXPIX_FORCE_SCALAR"));
    g_choice = vector ? 2 : 1;
  }
  return g_choice == 2;
}

}  // namespace nerxpix
