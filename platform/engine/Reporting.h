// The reporting product's excerpt mail: its experts (report kinds) and, per GEM
// database, the mail groups that receive them.
#pragma once

#include <vector>

#include "engine/Base.h"

namespace vrdeng50 {

// One expert of the catalogue: its key and the text shown for it.
class clsExpert : public EngineObject {
  public:
    clsExpert(std::weak_ptr<detail::Session> session, std::string name, std::string description)
        : EngineObject(std::move(session), nullptr),
          name_(std::move(name)),
          description_(std::move(description)) {}
    std::string ClassName() const override { return "clsExpert"; }
    std::string Name() const { return name_; }
    std::string Description() const { return description_; }

  private:
    std::string name_, description_;
};

// One mail group of a database's settings buffer: recipient addresses and
// expert keys, each comma-separated.
class clsMailGroup : public EngineObject {
  public:
    clsMailGroup(std::weak_ptr<detail::Session> session, int32_t id, std::string address, std::string experts,
                 std::string position);
    std::string ClassName() const override { return "clsMailGroup"; }
    int32_t Id() const;  // unique in its buffer until the buffer is loaded again
    std::string Address() const;
    void Address(const std::string& v);
    std::string Experts() const;
    void Experts(const std::string& v);
    std::string Position() const;
    void Position(const std::string& v);

  private:
    friend class clsMailSettings;
    void Renumber(size_t position) { position_ = std::to_string(position); }
    int32_t id_;
    std::string address_, experts_, position_;
    // The stored group it was read from (none for a new one), as it was read, and its version then.
    std::shared_ptr<detail::Entity> stored_;
    std::string loadedAddress_, loadedExperts_;
    uint32_t version_ = 0;
};

// The mail groups of one GEM database, as a buffer: Load reads the server's
// groups, the other members act on the buffer until Save writes what it changed.
class clsMailSettings : public EngineObject {
  public:
    using EngineObject::EngineObject;  // entity: the database
    std::string ClassName() const override { return "clsMailSettings"; }
    void Load();
    // Needs QOREXRPT; in one transaction, the groups added, and those changed
    // or removed, each against the version Load read (ObjectChanged or
    // ObjectRemoved when another console changed or removed it since, and then
    // nothing is written); another console's groups stay. Control characters
    // and unknown expert keys are refused.
    void Save();
    int32_t Count() const { return static_cast<int32_t>(groups_.size()); }
    Ptr<clsMailGroup> Item(int32_t index) const;  // 1-based; Nothing outside
    std::vector<Ptr<clsMailGroup>> Items() const { return groups_; }
    // Appends a group without recipients or experts; Nothing when the database is gone.
    Ptr<clsMailGroup> AddMailGroup();
    // Removes the group of that id; later groups move up.
    void RemoveMailGroup(int32_t& id);

  private:
    std::vector<Ptr<clsMailGroup>> groups_;
    std::vector<Ptr<clsMailGroup>> loaded_;  // the groups Load read
    int32_t lastId_ = 0;
};

}  // namespace vrdeng50
