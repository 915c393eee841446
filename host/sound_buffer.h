#pragma once
// How long a sound device's buffer may be, in milliseconds, for every backend that plays on one.
// Smaller starts each click sooner; larger rides out a busy machine. Below a millisecond no device
// keeps up, and above a tenth of a second the clicks lag behind the balls they belong to.

namespace veldrim::host {

inline constexpr double kMinSoundBufferMs = 1;
inline constexpr double kMaxSoundBufferMs = 100;
inline constexpr double kDefaultSoundBufferMs = 5;

}  // namespace veldrim::host
