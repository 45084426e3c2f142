/*
 * Scans JSON text once, character by character, tracking bracket depth without building values.
 * Strings are skipped, so brackets and commas inside them do not count. The same pass notes where
 * the elements of an outermost array begin.
 */
#include "rt/JsonDepth.h"

#include <algorithm>

namespace rt {

int JsonNesting(std::string_view text, int limit, std::vector<int>* elementLines) {
    int depth = 0, deepest = 0, line = 1;
    bool inString = false, expectElement = false, outerArray = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') ++line;
        if (inString) {
            if (ch == '\\' && i + 1 < text.size())
                ++i;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        // The first character of an element of the outermost array.
        if (expectElement && depth == 1 && ch != ']') {
            // Recorded before the bracket branch raises depth, so an element that itself opens
            // with '[' or '{' is still seen at depth 1.
            if (elementLines) elementLines->push_back(line);
            expectElement = false;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            deepest = std::max(deepest, ++depth);
            // Leaves with limit + 1 as the result: limit 2 and "[[[" give 3.
            if (deepest > limit) break;
            if (depth == 1) outerArray = expectElement = ch == '[';
        } else if (ch == '}' || ch == ']') {
            --depth;
        } else if (ch == ',' && depth == 1 && outerArray) {
            expectElement = true;
        }
    }
    return deepest;
}

}  // namespace rt
