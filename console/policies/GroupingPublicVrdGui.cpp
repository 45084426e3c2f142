/*
 * Small helpers that work on their arguments; RegisterPolicyClipboardFormat is the exception and
 * writes the global gClipboardFormat. NewGroupDisplayText builds the bracketed text that the two
 * FromDisplayText functions take apart, so a change to its form concerns all three.
 */
#include "policies/GroupingPublicVrdGui.h"

#include <cfenv>
#include <cmath>

#include "core/clsTreeEx.h"
#include "engine/Policy.h"
#include "rt/Convert.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace GroupingPublicVrdGui {

int32_t GroupCategoryImage(int32_t category) {
    switch (category) {
        case vrdeng50::gcWho:
            return 1;
        case vrdeng50::gcWhat:
            return 2;
        case vrdeng50::gcWhen:
            return 4;
        case vrdeng50::gcWhere:
            return 3;
        case vrdeng50::gcOnWhat:
            return 5;
        default:
            return 0;
    }
}

int32_t GroupCategoryToGroupKind(int32_t category) {
    switch (category) {
        case vrdeng50::gcWho:
            return 2;
        case vrdeng50::gcWhat:
            return 3;
        case vrdeng50::gcWhen:
            return 6;
        case vrdeng50::gcWhere:
            return 4;
        case vrdeng50::gcOnWhat:
            return 5;
        default:
            return 0;
    }
}

std::string UniqueGroupName(const vrdeng50::clsGroupDefs& groups, const std::string& wanted) {
    std::string candidate = wanted;
    for (int32_t counter = 1;;) {
        vrdeng50::Ptr<vrdeng50::clsGroupDef> found;
        rt::IgnoringFailure([&] { found = groups.Item(candidate); });
        if (!found) return candidate;
        // Built from wanted and not from the last candidate: with "Web" and "Web-2" taken, the
        // third try is "Web-3" and not "Web-2-3".
        candidate = wanted + "-" + std::to_string(++counter);
    }
}

std::string NewGroupDisplayText(const std::string& name) {
    return name + " (" + std::to_string(kDefaultSignificance) + ")";
}

std::string GroupNameFromDisplayText(std::string_view displayText) {
    if (displayText.empty()) return {};
    if (displayText.find(" (") == std::string_view::npos) rt::Raise(rt::errc::InvalidProcedureCall);
    // The leading :: is needed: without it the call would find this function again and never end.
    return ::GroupNameFromDisplayText(displayText);
}

int32_t SignificanceFromDisplayText(std::string_view displayText) {
    // The last bracket counts, since a name may hold brackets itself: "Web (old) (25)" gives 25.
    const size_t open = displayText.rfind('(');
    std::string_view number = open == std::string_view::npos ? displayText : displayText.substr(open + 1);
    const double value = rt::Val(number);
    const int previous = std::fegetround();
    // nearbyint follows the current rounding mode, so it is set for this one call and then put
    // back. 2.5 becomes 2 and 3.5 becomes 4.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<int32_t>(rounded);
}

bool IsReservedGroupName(std::string_view name) {
    const std::string upper = rt::UCase(std::string(name));
    for (const char* reserved :
         {"OTHER SOURCES", "OTHER PLATFORMS", "OTHER OBJECTS", "OTHER PERIODS", "OTHER EVENTS"})
        if (upper == reserved) return true;
    return false;
}

void AddGroupingTreeNode(clsTreeEx& tree, ui::Node& node) {
    tree.AddNode(node, ui::tvwChild, nullptr, {}, rt::Variant(kPlaceholderImage));
}

void RegisterPolicyClipboardFormat() {
    if (!gClipboard) rt::Raise(rt::errc::ObjectNotSet);
    gClipboardFormat = gClipboard->RegisterFormat(kPrivateClipboardFormatName);
}

}  // namespace GroupingPublicVrdGui
