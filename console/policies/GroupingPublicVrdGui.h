// Shared procedures of the policy editor, its dialogs and undo actions: group
// categories, group display texts and their parsers, unique and reserved group
// names, the placeholder node of the grouping tree and the private clipboard
// format. Failures (engine errors, an invalid argument) reach the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"

class clsTreeEx;

namespace ui {
class Node;
}

namespace vrdeng50 {
class clsGroupDefs;
}

namespace GroupingPublicVrdGui {

// The image of the placeholder child of a node whose children are not loaded yet.
inline constexpr int32_t kPlaceholderImage = 17;
// The significance a new group gets.
inline constexpr int32_t kDefaultSignificance = 10;

// The icon of a category: 1 Who 1, 2 What 2, 3 When 4, 4 Where 3, 5 OnWhat 5; 0 otherwise.
int32_t GroupCategoryImage(int32_t category);
// The group kind that re-creates a group of the category: 1 → 2, 2 → 3, 3 → 6, 4 → 4, 5 → 5; 0 otherwise.
int32_t GroupCategoryToGroupKind(int32_t category);
// The wanted name when no group of the collection has it, else the first free
// of wanted + "-2", "-3", ...; a failing lookup counts as a free name.
std::string UniqueGroupName(const vrdeng50::clsGroupDefs& groups, const std::string& wanted);
// The text of a group of the default significance: "<name> (10)".
std::string NewGroupDisplayText(const std::string& name);
// The name part of a group's display text ("" for ""); a non-empty text
// without " (" raises 5 (invalid procedure call or argument).
std::string GroupNameFromDisplayText(std::string_view displayText);
// The significance part: the leading number after the last "(" (the whole
// text without one), rounded halves to even; 0 when there are no digits.
int32_t SignificanceFromDisplayText(std::string_view displayText);
// "OTHER SOURCES", "OTHER PLATFORMS", "OTHER OBJECTS", "OTHER PERIODS",
// "OTHER EVENTS", in any case.
bool IsReservedGroupName(std::string_view name);
// Adds a placeholder child (no key, no text, no object, image 17) under node.
void AddGroupingTreeNode(clsTreeEx& tree, ui::Node& node);
// Registers "Vorlane CF1" on gClipboard and keeps its number in gClipboardFormat.
void RegisterPolicyClipboardFormat();

using ::gClipboard;
using ::gClipboardFormat;
using ::GroupDefDisplayText;

}  // namespace GroupingPublicVrdGui
