#include "runtime/error.h"

#include <cstdio>
#include <string_view>

namespace veldrim::runtime {

namespace {

// The FNV-1a hash. It is small and fixed, unlike the standard library's hash, which may change.
std::uint32_t Fnv1a(std::string_view text, std::uint32_t hash = 2166136261u) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

CodeAddress CodeAddress::Of(const SourceLocation& where) {
  // The base name keeps the address independent of where the source tree was checked out.
  const std::uint32_t file = Fnv1a(BaseName(where.fileName()));
  const std::uint32_t line = where.line() * 2654435761u;
  const std::uint32_t mixed = file ^ line;
  return CodeAddress{static_cast<std::uint16_t>(file >> 16),
                     static_cast<std::uint16_t>(mixed ^ (mixed >> 16))};
}

std::string CodeAddress::Text() const {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
  return text;
}

void Raise(const char* message, SourceLocation where) {
  throw RuntimeError(message, CodeAddress::Of(where));
}

}  // namespace veldrim::runtime
