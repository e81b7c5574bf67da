// The SIGBUS handler and the table of watched ranges it reads. The handler
// touches only lock-free atomics, the handler found before it (written
// while ours is not installed), and the async-signal-safe calls mmap,
// sigaction and raise.
#include "engine/readers/cut_file_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace world3d {

namespace {

struct WatchedRange {
  std::atomic<uintptr_t> Begin{0};  // 0: the place is free
  std::atomic<uintptr_t> End{0};
  std::atomic<bool> Cut{false};
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler reads these");

// More files than a program maps at once: a reader maps one at a time.
constexpr int kPlaces = 64;
WatchedRange watched[kPlaces];

// Guarded by installMutex; `previous` is also read by the handler.
std::mutex installMutex;
int watchedCount = 0;
bool installed = false;
struct sigaction previous {};
uintptr_t pageBytes = 4096;

void PassOn(int signal, siginfo_t* info, void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  const bool sent = info->si_code <= 0;  // by kill, raise or sigqueue, not by a fault
  if (sent && previous.sa_handler == SIG_IGN) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  // A sent signal is raised again, delivered when this handler returns; a
  // fault happens again when the read runs again, and ends the process.
  if (sent) raise(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
  if (info->si_code > 0) {
    for (WatchedRange& range : watched) {
      const uintptr_t begin = range.Begin.load(std::memory_order_acquire);
      const uintptr_t end = range.End.load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= end) continue;
      // Every page from the fault's to the mapping's end lies past the
      // file's new end: one call covers them all, so the parse meets one
      // fault however far it still reads.
      const uintptr_t page = address & ~(pageBytes - 1);
      void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == MAP_FAILED) break;
      range.Cut.store(true, std::memory_order_release);
      return;
    }
  }
  PassOn(signal, info, context);
}

void Install() {
  const long page = sysconf(_SC_PAGE_SIZE);
  if (page > 0) pageBytes = uintptr_t(page);
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&ours.sa_mask);
  installed = sigaction(SIGBUS, &ours, &previous) == 0;
}

void Uninstall() {
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 || current.sa_sigaction != OnBusError) return;
  if (sigaction(SIGBUS, &previous, nullptr) == 0) installed = false;
}

}  // namespace

bool CutFileGuard::Watch(const void* ABegin, std::size_t ABytes, std::string& AReason) {
  Release();
  const std::lock_guard<std::mutex> lock(installMutex);
  for (int place = 0; place < kPlaces; ++place) {
    WatchedRange& range = watched[place];
    if (range.Begin.load(std::memory_order_relaxed) != 0) continue;
    if (!installed) Install();
    ++watchedCount;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(ABegin);
    range.Cut.store(false, std::memory_order_relaxed);
    range.End.store(begin + ABytes, std::memory_order_relaxed);
    range.Begin.store(begin, std::memory_order_release);
    slot_ = place;
    return true;
  }
  AReason = "too many files are being read at once";
  return false;
}

void CutFileGuard::Release() {
  if (slot_ < 0) return;
  const std::lock_guard<std::mutex> lock(installMutex);
  WatchedRange& range = watched[slot_];
  range.Begin.store(0, std::memory_order_release);
  range.End.store(0, std::memory_order_release);
  slot_ = -1;
  if (--watchedCount == 0 && installed) Uninstall();
}

bool CutFileGuard::Cut() const {
  return slot_ >= 0 && watched[slot_].Cut.load(std::memory_order_acquire);
}

}  // namespace world3d
