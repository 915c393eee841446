// Outside text in a message: nothing in it reaches the terminal as a control, invalid UTF-8 shows
// as its bytes, and a long text keeps its two ends.

#include "runtime/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace veldrim::runtime {
namespace {

TEST(ShownText, EscapesControlsAndInvalidBytesAndKeepsTheRest) {
  struct Case {
    std::string text, shown;
  };
  for (const Case& c : {
           Case{"plain/path.png", "plain/path.png"},
           // A terminal's title and a clear, as a settings key once carried them.
           Case{"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
           Case{std::string("a\0b\n\t\x7f", 6), "a\\x00b\\x0A\\x09\\x7F"},
           // U+009B is a one-byte control sequence introducer to some terminals; U+00A0 is text.
           Case{"\xc2\x9b"
                "2J\xc2\xa0",
                "\\xC2\\x9B2J\xc2\xa0"},
           Case{"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
           // Stray continuation bytes, a cut sequence, overlong forms, a surrogate, past U+10FFFF.
           Case{"\x80\xbf", "\\x80\\xBF"},
           Case{"\xe2\x82", "\\xE2\\x82"},
           Case{"\xc0\xaf\xe0\x80\xaf", "\\xC0\\xAF\\xE0\\x80\\xAF"},
           Case{"\xed\xa0\x80", "\\xED\\xA0\\x80"},
           Case{"\xf4\x90\x80\x80\xff", "\\xF4\\x90\\x80\\x80\\xFF"},
           // Backslashes stay, so that a second pass changes nothing.
           Case{"a\\x1Bb", "a\\x1Bb"},
       }) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
    EXPECT_EQ(ShownText(ShownText(c.text)), c.shown) << c.shown;
  }
}

TEST(ShownText, CutsLongTextInTheMiddleBetweenCharacters) {
  EXPECT_EQ(ShownText(std::string(200, 'a')), std::string(200, 'a'));
  const std::string cut = ShownText(std::string(100000, 'a') + "end.png");
  EXPECT_EQ(cut.size(), 200u);
  EXPECT_EQ(cut.substr(0, 98), std::string(98, 'a'));
  EXPECT_EQ(cut.substr(98, 3), "...");
  EXPECT_TRUE(cut.ends_with("aaaend.png")) << cut;
  // Neither an escape nor a character is split: the cut text is still made of whole ones.
  const std::string escapes = ShownText(std::string(1000, '\x1b'), 20);
  EXPECT_EQ(escapes, "\\x1B\\x1B...\\x1B\\x1B");
  const std::string euros = ShownText(std::string(1000, 'x') + "\xe2\x82\xac\xe2\x82\xac", 10);
  EXPECT_EQ(euros, "xxx...\xe2\x82\xac");
  EXPECT_LE(ShownText(std::string(5000, 'y'), 3).size(), 3u);
}

}  // namespace
}  // namespace veldrim::runtime
