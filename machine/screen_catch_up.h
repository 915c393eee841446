#pragma once
// The program's call that draws on the screen whatever it still owes.
// A looker that reads the screen only at moments of its own (a page's presenter at each animation
// frame, a recorder at its frames) makes this call first. The program hands it over as a plain
// function and a context, as the break check travels, so that machine/ needs nothing of the
// program.

namespace veldrim::machine {

class ScreenCatchUp {
 public:
  using Action = void (*)(void* context);

  // A catch-up that does nothing, for a program that owes nothing.
  ScreenCatchUp() = default;
  ScreenCatchUp(Action act, void* context) : act_(act), context_(context) {}

  void operator()() const {
    if (act_) act_(context_);
  }

 private:
  Action act_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace veldrim::machine
