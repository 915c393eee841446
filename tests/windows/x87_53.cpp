// Sets the x87 unit to round to 53 bits in every thread of the program it is linked into, as
// Windows starts each thread: Wine starts them at 64 bits and MinGW's start-up resets the first one
// to 64, so only this shows that the program's numbers do not depend on the unit's precision.
// Linked with -Wl,--wrap=pthread_create, through which the C++ library starts every std::thread.

#include <pthread.h>

#include <cerrno>
#include <new>

namespace {

// The precision control field of the x87 control word: binary 10 is 53 bits.
void RoundTo53Bits() {
  unsigned short word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  word = static_cast<unsigned short>((word & ~0x300) | 0x200);
  asm volatile("fldcw %0" : : "m"(word));
}

// The first thread, after the C library's start-up and before main.
struct FirstThread {
  FirstThread() { RoundTo53Bits(); }
} firstThread;

struct Start {
  void* (*function)(void*);
  void* argument;
};

// A new thread sets the precision before it runs what it was started for.
void* StartRoundingTo53Bits(void* data) {
  const Start start = *static_cast<Start*>(data);
  delete static_cast<Start*>(data);
  RoundTo53Bits();
  return start.function(start.argument);
}

}  // namespace

// The linker's names: __real_ is the library's function, __wrap_ what the program calls instead.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*function)(void*), void* argument) {
  Start* start = new (std::nothrow) Start{function, argument};
  if (start == nullptr) return EAGAIN;
  const int result = __real_pthread_create(thread, attributes, StartRoundingTo53Bits, start);
  if (result != 0) delete start;
  return result;
}
