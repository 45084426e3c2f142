// Turns a data set (the demo data of a new store, or a scenario file) into
// server objects inside one change.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/detail/Server.h"

namespace vrdeng50::detail {

// Resolves a user's "password" field to the password to hash (a scenario names
// entries of the test configuration, "@root"; the demo data has none).
using PasswordSource = std::function<std::string(const std::string& user, const std::string& field)>;

// A value of the data set of the wrong type for its field ("name": 5), found
// before it reaches the store: raised by Populate.
struct DataTypeError : std::runtime_error {
    DataTypeError(std::string field, std::string owner, const char* expected, json value);
    // A field the kind does not keep.
    DataTypeError(std::string field, std::string owner, json value);
    std::string field;  // the field's name
    std::string owner;  // the object holding it, as "machine \"PC1\""
    json value;
};

void Populate(Change& c, const json& doc, const PasswordSource& passwords, bool fastHashes);

// Merges an overlay onto a base data set: objects take the overlay's values;
// arrays of named items are merged by name (an item with "remove": true is
// dropped); any other value is replaced.
json MergeData(const json& base, const json& overlay);
// The same, onto base in place, taking the overlay's values.
void MergeInto(json& base, json overlay);

// Raises DataTypeError when a key of a scenario file (or of its "script") holds
// a value of another type than the loader reads there ("settings": []).
void CheckScenarioShape(const json& doc);

// The demo data of a new normal-mode store.
const json& DemoData();

}  // namespace vrdeng50::detail
