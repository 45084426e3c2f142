/*
 * Keeps the text last read for each field key, to tell whether a shown text differs and to send
 * both texts along with a write; keys never read count as unchanged and are left out.
 */
#include "core/ReadFields.h"

#include "core/PublicsVrdgui.h"
#include "engine/Application.h"

namespace core {

bool ReadFields::Changed(const std::string& key, const std::string& shown) const {
    auto it = read_.find(key);
    return it != read_.end() && it->second != shown;
}

bool ReadFields::Write(const std::string& object, const std::vector<Field>& fields) {
    std::vector<vrdeng50::ReadField> read;
    for (const Field& f : fields) {
        auto it = read_.find(f.key);
        if (it != read_.end()) read.push_back({it->second, f.shown, f.stored, f.write});
    }
    if (!App().WriteChangedFields(object, read)) return false;
    // Reached only after a successful write: the shown texts become the new basis for comparison,
    // while a failed write leaves the old one.
    for (const Field& f : fields)
        if (read_.count(f.key)) read_[f.key] = f.shown;
    return true;
}

}  // namespace core
