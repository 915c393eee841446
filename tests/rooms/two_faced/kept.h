#pragma once
// A header that the room keeps to itself.

inline int Kept() {
  return 2;
}
