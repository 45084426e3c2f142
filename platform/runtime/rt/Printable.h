// Text from outside (a path, a name) as a message or a terminal may show it.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The text with its control characters written out: "\n", "\r", "\t", "\x1b"
// for the other C0 controls and DEL, "\u0085" for C1 controls and the
// bidirectional overrides and isolates, "\xff" for a byte that is not UTF-8.
std::string Printable(std::string_view text);

// A value as a message quotes it: at most `most` characters, a longer one cut
// to its first most - 1 and "…" (whole characters kept).
std::string Shortened(std::string_view text, size_t most = 40);

}  // namespace rt
