#pragma once
// Text from outside the program (a path, a settings key, an option's value) made safe to quote.
// Such text may hold control characters that a terminal obeys (to clear it, to set its title),
// bytes that are no UTF-8 at all, or a line of megabytes. Quoted as it is, it would act on the
// user's terminal or bury the message, so every message quotes it through ShownText.

#include <cstddef>
#include <string>
#include <string_view>

namespace veldrim::runtime {

// The most bytes of a quoted text that a message shows. Longer text loses its middle, so that both
// its start and its end (a path's folder and its file) still show.
inline constexpr std::size_t kShownTextLimit = 200;

// Gives `text` as a message may show it: each control character (below space, DEL, and U+0080 to
// U+009F) and each byte that is not part of valid UTF-8 is written as \xNN, and a text longer than
// `limit` bytes after that keeps its first and last bytes around "...". Everything else,
// backslashes too, stays as it is, so that a text shown once comes out of a second pass unchanged.
std::string ShownText(std::string_view text, std::size_t limit = kShownTextLimit);

}  // namespace veldrim::runtime
