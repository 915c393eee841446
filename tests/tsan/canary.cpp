// A data race of our own, on purpose: under ThreadSanitizer, with the suppressions that the window
// runs use, it must still be reported. It keeps those suppressions from hiding our code.

#include <atomic>
#include <thread>

namespace {

volatile int shared = 0;
// Relaxed, so that it orders nothing: both threads only start writing once both are running.
std::atomic<int> ready{0};

void Write() {
  ready.fetch_add(1, std::memory_order_relaxed);
  while (ready.load(std::memory_order_relaxed) < 2) {
  }
  for (int i = 0; i < 100000; ++i) shared = shared + 1;
}

}  // namespace

int main() {
  std::thread other(Write);
  Write();
  other.join();
  return shared > 0 ? 0 : 1;
}
