// What the files of the policy editor window share among themselves and with
// nobody else: the engine's grouping classes by their short names, the drop
// effects, the image a node shows and the captions of the category nodes.
#pragma once

#include <cstdint>

#include "engine/Policy.h"
#include "ui/UI.h"

namespace groupingpolicy {

using vrdeng50::clsCondition;
using vrdeng50::clsGroupDef;
using vrdeng50::clsGroupDefs;
using vrdeng50::clsGroupDefSet;
using vrdeng50::clsRequirement;

// The effects of a drag, a drop and a paste.
inline constexpr int32_t kDropNone = ui::vbDropEffectNone, kDropCopy = ui::vbDropEffectCopy,
                         kDropMove = ui::vbDropEffectMove, kDropCopyMove = kDropCopy | kDropMove;

// The image a node shows; 0 for none.
inline int32_t ImageOf(const ui::Node& node) {
    const rt::Variant& image = node.Image.Raw();
    return image.IsEmpty() ? 0 : image.ToLong();
}

// The grouping categories, Who (1) to OnWhat (5), and the caption of each one's node.
inline constexpr int32_t kFirstCategory = vrdeng50::gcWho, kLastCategory = vrdeng50::gcOnWhat;
inline constexpr const char* kCategoryTexts[] = {"", "Who", "What", "When", "Where", "OnWhat"};

}  // namespace groupingpolicy
