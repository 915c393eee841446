#pragma once
// The user-break check, which runs at the start of every step of the program.
// The keyboard side sets request bits in one atomic word. While no bit is set, the check costs one
// load of that word. Once a bit is set, the check calls the program's own handler. The handler
// takes the requests, and may pause the program or stop it by throwing.

#include <atomic>
#include <cstdint>

namespace veldrim::runtime {

using RequestWord = std::atomic<std::uint32_t>;

class BreakCheck {
 public:
  using Action = void (*)(void* context);

  BreakCheck(const RequestWord& pending, Action act, void* context)
      : pending_(&pending), act_(act), context_(context) {}

  void operator()() const {
    if (pending_->load(std::memory_order_relaxed) != 0) [[unlikely]] {
      act_(context_);
    }
  }

 private:
  const RequestWord* pending_;
  Action act_;
  void* context_;
};

}  // namespace veldrim::runtime
