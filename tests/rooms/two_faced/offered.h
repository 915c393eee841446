#pragma once
// The header that a room with one public header offers to what links it.

inline int Offered() {
  return 1;
}
