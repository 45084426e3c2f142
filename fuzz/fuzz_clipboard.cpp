// Feeds arbitrary clipboard text to the record readers. A record a reader takes
// must be written back and read again to the same record; a refused text must
// leave the read position where it was; the lenient field readers must come to
// an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/clsClipboardStr.h"
#include "core/clsMyClipboardStr.h"
#include "os/Clipboard.h"

namespace {

namespace rec = ClipboardRecords;

template <class Record>
void RoundTrip(const std::string& text) {
    clsClipboardStr in;
    in.Str(text);
    Record r;
    if (!rec::Read(in, r)) {
        if (in.ReadPosition() != 1) std::abort();
        return;
    }
    clsClipboardStr out;
    rec::Write(out, r);
    Record again;
    if (!rec::Read(out, again) || !(again == r) || !out.OnEnd()) std::abort();
}

void Fields(const std::string& text) {
    // Strict strings are written exactly as they were read.
    clsClipboardStr s;
    s.Str(text);
    for (size_t steps = 0; steps <= text.size() + 1 && !s.OnEnd(); ++steps) {
        const int32_t start = s.ReadPosition();
        std::string value;
        int32_t number = 0;
        if (s.TryGetString(value)) {
            clsClipboardStr w;
            w.AddString(value);
            if (text.compare(static_cast<size_t>(start - 1), w.Str().size(), w.Str()) != 0) std::abort();
        } else if (!s.TryGetLong(number)) {
            break;
        }
        if (s.ReadPosition() <= start) std::abort();
    }
    // The lenient readers end, reading past the end included.
    s.Str(text);
    for (size_t steps = 0; steps <= 2 * text.size() + 4; ++steps) {
        s.GetString();
        s.GetLong();
        if (s.OnEnd()) break;
    }
    GroupNameFromDisplayText(text);
}

// A reader narrowed to some kinds takes exactly the records of those kinds.
void TreeKinds(const std::string& text) {
    for (uint32_t kinds : {rec::TreeKinds({2}), rec::TreeKinds({3}), rec::TreeKinds({10, 11}), 0u}) {
        clsClipboardStr narrow, all;
        narrow.Str(text);
        all.Str(text);
        rec::TreeRecord a, b;
        const bool takes = rec::Read(narrow, a, kinds);
        const bool any = rec::Read(all, b);
        if (takes && (!any || !(a == b) || !(kinds & (1u << a.kind)))) std::abort();
        if (!takes && narrow.ReadPosition() != 1) std::abort();
        if (any && !takes && (kinds & (1u << b.kind))) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The clipboard block of the private format as another process may leave it.
    const std::string text = os::Clipboard::DecodeBlock(std::vector<uint8_t>(data, data + size));
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string* t : {&text, &raw}) {
        Fields(*t);
        RoundTrip<rec::Requirement>(*t);
        RoundTrip<rec::Condition>(*t);
        RoundTrip<rec::GroupDef>(*t);
        RoundTrip<rec::EventRule>(*t);
        RoundTrip<rec::LogPlatformLocation>(*t);
        RoundTrip<rec::GroupDefLocation>(*t);
        RoundTrip<rec::ConditionLocation>(*t);
        RoundTrip<rec::RequirementLocation>(*t);
        RoundTrip<rec::EventRuleLocation>(*t);
        RoundTrip<rec::GroupDefSetLocation>(*t);
        RoundTrip<rec::TreeRecord>(*t);
        TreeKinds(*t);
    }
    return 0;
}
