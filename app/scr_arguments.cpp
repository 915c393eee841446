/*
 * Reads the command from the first argument's letter, then its window, then checks that nothing is
 * left over. A fault returns nothing and puts its reason in `error`; success leaves `error`
 * untouched.
 */
#include "app/scr_arguments.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "runtime/shown_text.h"

namespace veldrim::app {

namespace {

// A window's handle as the system writes it: decimal digits, more than zero.
std::optional<std::uintptr_t> ParseHandle(std::string_view text) {
  std::uintptr_t handle = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), handle);
  // Digits must fill the whole text: "12x" stops at the x and is refused, as is a number too large
  // for the type.
  if (code != std::errc{} || end != text.data() + text.size() || handle == 0) return std::nullopt;
  return handle;
}

}  // namespace

std::optional<ScrCommand> ParseScrArguments(const std::vector<std::string>& arguments,
                                            std::string& error) {
  ScrCommand command;
  // With no arguments the command keeps its defaults: Configure, with no window.
  if (arguments.empty()) return command;
  const std::string& first = arguments[0];
  const auto refuse = [&error](const std::string& what) {
    error = what;
    return std::nullopt;
  };
  const auto refuseFirst = [&] {
    return refuse("'" + runtime::ShownText(first) + "' is no screensaver argument");
  };
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) {
    return refuseFirst();
  }
  // tolower is undefined for a negative char, hence the cast to unsigned char first.
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
  std::string_view rest = std::string_view(first).substr(2);
  // How many arguments the command takes up: "/p:123" uses one, "/p 123" two.
  std::size_t used = 1;
  std::optional<std::string_view> handle;
  if (!rest.empty()) {
    if (rest.front() != ':') {
      return refuseFirst();
    }
    // "/c:" leaves an empty handle here, not an absent one, so ParseHandle refuses it.
    handle = rest.substr(1);
  } else if (arguments.size() > 1 && (letter == 'p' || letter == 'c')) {
    handle = arguments[1];
    used = 2;
  }
  switch (letter) {
    case 's':
      // Only "/s:123" gets here; "/s 123" is refused below as one argument too many.
      if (handle) return refuse("/s takes no window");
      command.kind = ScrCommand::Kind::Show;
      break;
    case 'p':
      if (!handle) return refuse("/p needs the preview's window");
      command.kind = ScrCommand::Kind::Preview;
      break;
    case 'c':
      command.kind = ScrCommand::Kind::Configure;
      break;
    default:
      return refuseFirst();
  }
  if (handle) {
    command.window = ParseHandle(*handle);
    if (!command.window) {
      return refuse("'" + runtime::ShownText(*handle) + "' is no window's number");
    }
  }
  if (arguments.size() > used) {
    return refuse("'" + runtime::ShownText(arguments[used]) + "' is one argument too many");
  }
  return command;
}

}  // namespace veldrim::app
