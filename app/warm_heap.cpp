// SPDX-License-Identifier: MIT
#include "app/warm_heap.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <thread>

namespace ko::app {

bool KeepHeapWarm(std::size_t Bytes) {
  // A first touch of a page the process never had costs tens of microseconds on some
  // virtual machines, so a picture's first paint, which touches tens of megabytes of new
  // heap, took hundreds of milliseconds there. Blocks below the mmap threshold come from
  // the heap and stay there when freed while the heap's free top is under the trim
  // threshold; fixed values also end glibc's own adjusting of both. 32 MB is the largest
  // mmap threshold glibc takes on 64-bit systems.
  constexpr int MmapThreshold = 32 << 20, TrimThreshold = 64 << 20;
  if (Bytes >= static_cast<std::size_t>(MmapThreshold) || mallopt(M_MMAP_THRESHOLD, MmapThreshold) == 0 ||
      mallopt(M_TRIM_THRESHOLD, TrimThreshold) == 0)
    return false;
  void* Reserve = std::malloc(Bytes);
  if (!Reserve) return false;
  try {
    std::thread([Reserve, Bytes] {
      sched_param Param{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &Param);
      const auto Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
      auto* Bytes8 = static_cast<volatile unsigned char*>(Reserve);
      for (std::size_t I = 0; I < Bytes; I += Page) Bytes8[I] = 0;
      std::free(Reserve);
    }).detach();
  } catch (const std::system_error&) {
    std::free(Reserve);
    return false;
  }
  return true;
}

}  // namespace ko::app
