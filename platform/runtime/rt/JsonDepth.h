// A bounded look at JSON text read from outside, before it is parsed: how deep
// its arrays and objects nest (parsing is flat, but copying, comparing and
// writing a value descend through every level).
#pragma once

#include <string_view>
#include <vector>

namespace rt {

// The deepest nesting of arrays and objects, counted until it passes limit.
// When elementLines is given, it receives the 1-based line on which each
// element of the outermost array starts.
int JsonNesting(std::string_view text, int limit, std::vector<int>* elementLines = nullptr);

}  // namespace rt
