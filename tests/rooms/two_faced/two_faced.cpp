// The room's own source, which sees its kept header as well as the offered one.

#include "tests/rooms/two_faced/kept.h"
#include "tests/rooms/two_faced/offered.h"

int Both() {
  return Offered() + Kept();
}
