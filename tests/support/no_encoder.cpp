// Stands in for FFmpeg's look-up of an encoder by name, loaded before FFmpeg's libraries, so that
// a test can run the program as on a system whose FFmpeg lacks the H.264 encoder.

#include <dlfcn.h>

#include <cstring>

extern "C" {

struct AVCodec;

// The name is FFmpeg's own, which the stand-in must take.
// NOLINTNEXTLINE(readability-identifier-naming)
const AVCodec* avcodec_find_encoder_by_name(const char* name) {
  if (std::strcmp(name, "libx264") == 0) return nullptr;
  using Lookup = const AVCodec* (*)(const char*);
  static const auto real =
      reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "avcodec_find_encoder_by_name"));
  return real ? real(name) : nullptr;
}

}  // extern "C"
