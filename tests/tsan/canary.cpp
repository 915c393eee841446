// A data race of our own, on purpose: under ThreadSanitizer, with the suppressions that the window
// runs use, it must still be reported. It keeps those suppressions from hiding our code.

#include <thread>

namespace {

int shared = 0;

void Bump() {
  for (int i = 0; i < 1000; ++i) shared = shared + 1;
}

}  // namespace

int main() {
  std::thread other(Bump);
  Bump();
  other.join();
  return shared > 0 ? 0 : 1;
}
