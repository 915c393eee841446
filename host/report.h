#pragma once
// How the host tells the user that something of its own failed.
// A failure (a file that cannot be written, a window that cannot be opened) is one line on standard
// error, "veldrim: WHAT: DETAIL", where DETAIL names the file or device and the reason. The program
// goes on, or ends, as the caller decides. Outside text in it is quoted through runtime::ShownText;
// any control character that still reaches the line is escaped there.

#include <string_view>

namespace veldrim::host {

// Writes "veldrim: WHAT: DETAIL" on standard error, or "veldrim: WHAT" without a detail.
void ReportFailure(std::string_view what, std::string_view detail = {});

}  // namespace veldrim::host
