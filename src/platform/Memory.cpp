/*
 * Trims the C heap through glibc and reads the process's resident size from /proc.
 */
#include "platform/Memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace burrow::platform {

void ReturnFreeMemory() { ::malloc_trim(0); }

size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long total = 0;
  unsigned long resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &total, &resident);
  std::fclose(statm);
  // statm counts in pages: 2560 resident pages of 4096 bytes give 10485760.
  return read == 2 ? static_cast<size_t>(resident) * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace burrow::platform
