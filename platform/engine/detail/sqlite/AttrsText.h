// The text of a row's attrs column: a JSON object of the values a row keeps
// beside its columns, read without decoding the whole object where its values are plain.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/detail/Props.h"

namespace vrdeng50::detail::sqlite {

class AttrsText {
  public:
    // Long texts are shared through share; lists and objects nested deeper than maxNesting are damaged.
    AttrsText(TextShare& share, int maxNesting) : share_(share), maxNesting_(maxNesting) {}

    // The values of an attrs text, into the properties being read; false when the text is damaged.
    bool Read(std::string_view text, Props& into);

    // The JSON path of a field's member in the text, for json_set and json_remove.
    static std::string PathOf(FieldId f);

  private:
    TextShare& share_;
    int maxNesting_;
    // Lists and objects of the rows read, by their text.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    std::unordered_map<std::string, Props, TextHash, std::equal_to<>> decoded_;
};

}  // namespace vrdeng50::detail::sqlite
