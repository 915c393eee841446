#pragma once
// The speaker with its tone queue.

#include "machine/tone.h"
#include "runtime/break_check.h"

namespace veldrim::machine {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queues a tone behind any still sounding and returns without waiting for it. Waits first only
  // while the queue is full, running the user-break check meanwhile.
  virtual void Sound(const ToneRequest& tone, const runtime::BreakCheck& check) = 0;
  // Stops any tone sounding or queued and gives the speaker back.
  virtual void Silence() = 0;
};

}  // namespace veldrim::machine
