/*
 * Runs tables of argument lists through ParseScrArguments. Accepted rows are checked for the
 * command's kind and optional window, refused rows for the exact error text, so rewording a
 * message means changing its row here.
 */
#include "app/scr_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldrim::app {
namespace {

using Kind = ScrCommand::Kind;

TEST(ScrArguments, ReadsEveryFormTheSystemWrites) {
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::optional<std::uintptr_t> window;
  };
  // Letter case, a slash or dash, and a colon or separate argument before the number make no
  // difference. 18446744073709551615 is the largest 64-bit value, so that row needs a 64-bit
  // uintptr_t.
  const Case cases[] = {
      {{}, Kind::Configure, std::nullopt},
      {{"/s"}, Kind::Show, std::nullopt},
      {{"/S"}, Kind::Show, std::nullopt},
      {{"-s"}, Kind::Show, std::nullopt},
      {{"/p", "1234"}, Kind::Preview, 1234},
      {{"/P:1234"}, Kind::Preview, 1234},
      {{"-p", "18446744073709551615"}, Kind::Preview, 18446744073709551615u},
      {{"/c"}, Kind::Configure, std::nullopt},
      {{"/C:65616"}, Kind::Configure, 65616},
      {{"/c", "42"}, Kind::Configure, 42},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto command = ParseScrArguments(c.arguments, error);
    // The row with no arguments has no element 0 to name in a failure.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    ASSERT_TRUE(command) << shown << ": " << error;
    EXPECT_EQ(command->kind, c.kind) << shown;
    EXPECT_EQ(command->window, c.window) << shown;
  }
}

TEST(ScrArguments, RefusesAnyOtherFormNamingIt) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Near misses of the accepted forms: one above the 64-bit maximum is refused rather than
  // wrapped, and "/c:" fails for its empty number although "/c" alone passes.
  const Case cases[] = {
      {{"/x"}, "'/x' is no screensaver argument"},
      {{"s"}, "'s' is no screensaver argument"},
      {{"/"}, "'/' is no screensaver argument"},
      {{"/sx"}, "'/sx' is no screensaver argument"},
      {{"/s:12"}, "/s takes no window"},
      {{"/s", "12"}, "'12' is one argument too many"},
      {{"/p"}, "/p needs the preview's window"},
      {{"/p", "0"}, "'0' is no window's number"},
      {{"/p:-1"}, "'-1' is no window's number"},
      {{"/p", "0x10"}, "'0x10' is no window's number"},
      {{"/p", "18446744073709551616"}, "'18446744073709551616' is no window's number"},
      {{"/c:"}, "'' is no window's number"},
      {{"/p", "12", "/s"}, "'/s' is one argument too many"},
      {{"/p\x1b[2J"}, "'/p\\x1B[2J' is no screensaver argument"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The label reads element 0 unchecked, so every row here needs at least one argument.
    EXPECT_FALSE(ParseScrArguments(c.arguments, error)) << c.arguments[0];
    EXPECT_EQ(error, c.error) << c.arguments[0];
  }
}

}  // namespace
}  // namespace veldrim::app
