// Feeds arbitrary text to ParseSidText; a SID it accepts must be well formed and read back the same
// from its standard form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "brelix/Sid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto sid = brelix::ParseSidText(text);
    if (!sid) return 0;
    if (sid->subAuthorityCount < 1 || sid->subAuthorityCount > brelix::kMaxSubAuthorities) std::abort();
    for (std::size_t i = sid->subAuthorityCount; i < sid->subAuthorities.size(); ++i) {
        if (sid->subAuthorities[i] != 0) std::abort();
    }
    const auto again = brelix::ParseSidText(brelix::FormatSid(*sid));
    if (!again || !(*again == *sid)) std::abort();
    return 0;
}
