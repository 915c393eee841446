#pragma once
// The speaker with its tone queue.

#include "platform/tone.h"
#include "runtime/user_break.h"

namespace veldrim::platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Queues a tone behind any still sounding and returns without waiting for it. Waits first only
  // while the queue is full, running the user-break check meanwhile.
  virtual void Sound(const ToneRequest& tone, const runtime::UserBreakCheck& check) = 0;
  // Stops any tone sounding or queued and gives the speaker back.
  virtual void Silence() = 0;
};

}  // namespace veldrim::platform
