// What a dialog read of one object when it opened, so that its OK writes back
// only the fields the person changed, and none of them when another console
// changed one of those since: the engine's ObjectChanged naming the object.
//
//   fields_.Read("group", machine_->Group()->Name());            // when shown
//   ...
//   fields_.Write(machine_->Name(), {{"group", Combos[0].Text(),  // at OK
//                                     [&] { return machine_->Group()->Name(); },
//                                     [&](const std::string& v) { ... }}});
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace core {

class ReadFields {
  public:
    struct Field {
        std::string key;
        std::string shown;                              // what the dialog holds now
        std::function<std::string()> stored;            // what the server holds now
        std::function<void(const std::string&)> write;  // writes the shown value
    };

    void Clear() { read_.clear(); }
    // The value of the field as the dialog shows it to the person.
    void Read(const std::string& key, const std::string& value) { read_[key] = value; }
    // The same for a field not read yet (a dialog driven without being shown reads at OK).
    void ReadIfNew(const std::string& key, const std::string& value) { read_.emplace(key, value); }
    // Whether shown differs from what was read (a field never read is not changed).
    bool Changed(const std::string& key, const std::string& shown) const;
    // The fields changed here (of those read), through the engine's
    // WriteChangedFields: in one transaction, each as it was read, else none
    // (ObjectChanged naming the object). The written ones count as read then.
    // Answers whether anything was written.
    bool Write(const std::string& object, const std::vector<Field>& fields);

  private:
    std::map<std::string, std::string> read_;
};

}  // namespace core
