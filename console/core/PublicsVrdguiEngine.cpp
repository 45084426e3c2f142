// Display texts and image indexes of engine objects: each reads the object's
// members and hands them to the plain-value version.
#include <memory>
#include <string>
#include <vector>

#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Platforms.h"
#include "rt/Error.h"

namespace PublicsVrdgui {

namespace {

// Raises on a null pointer before it is dereferenced, so a chain such as
// Required(Required(source).PlatformType()).Kind() stops at its first missing link.
template <class T>
T& Required(const std::shared_ptr<T>& object) {
    if (!object) rt::Raise(rt::errc::ObjectNotSet);
    return *object;
}

// The machine an object of no fixed interface stands for: a machine itself, or
// the machine of an event source; none for any other object.
std::shared_ptr<vrdeng50::clsAgent> MachineOf(const rt::ObjectPtr& object) {
    // The object must not be null; GetAgentImageIndex checks that first. The class name picks the
    // branch, and a cast that fails still ends in nullptr.
    std::string className = object->ClassName();
    if (className == "clsAgent") return std::dynamic_pointer_cast<vrdeng50::clsAgent>(object);
    if (className == "clsLogPlatformInstance") {
        if (auto source = std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(object))
            return source->Agent();
    }
    return nullptr;
}

}  // namespace

int32_t GetAgentImageIndex(const rt::ObjectPtr& object) {
    if (!object) return 0;
    // Tested before the machine is looked up, so a remote event source gets its own image whatever
    // the state of its machine, even if it has none.
    if (object->ClassName() == "clsLogPlatformInstance" && object->GetProperty("IsRemote").ToBool())
        return kRemoteEventSourceImage;
    std::shared_ptr<vrdeng50::clsAgent> machine = MachineOf(object);
    // Reached by objects of other classes and by an event source that has no machine.
    if (!machine) return 0;
    return GetMachineImageIndex(machine->HasSysAgent(), machine->ID(), machine->Status());
}

int32_t GetPlatformImageIndex(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    auto& s = Required(source);
    // The int32_t and bool arguments select the plain-value overload, so this is no recursion.
    return GetPlatformImageIndex(Required(s.PlatformType()).Kind(), s.Active());
}

int32_t GetDatabaseImageIndex(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    auto& db = Required(database);
    return GetDatabaseImageIndex(db.DatabaseType(), db.Status());
}

std::string DatabaseStateToStr(const std::shared_ptr<vrdeng50::clsDatabase>& database) {
    auto& db = Required(database);
    int32_t type = db.DatabaseType();
    // Returning here means the status is read only for type 1.
    if (type != 1) return {};
    return DatabaseStateToStr(type, db.Status());
}

std::string GetPlatformTypeName(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source) {
    return PlatformKindToStr(Required(Required(source).PlatformType()).Kind());
}

std::shared_ptr<vrdeng50::clsPlatformType> FindPlatformTypeForOS(
    const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    auto osType = Required(machine).OSType();
    // Required checks osType here, which also covers its plain dereference in the loop below. An
    // operating system without a known counterpart gives an empty typeName, which matches only a
    // type whose own name is empty.
    std::string typeName = PlatformTypeNameForOS(Required(osType).Name());
    for (const auto& type : Required(osType->PlatformTypes()).Items())
        if (type->Name() == typeName) return type;
    return nullptr;
}

std::string GetUniquePlatformName(const std::shared_ptr<vrdeng50::clsAgent>& machine,
                                  std::string_view typeName) {
    auto osType = Required(machine).OSType();
    bool known = false;
    for (const auto& type : Required(Required(osType).PlatformTypes()).Items()) {
        // This comparison is exact, while UniquePlatformName ignores case when it looks for names
        // in use.
        if (type->Name() == typeName) {
            known = true;
            break;
        }
    }
    if (!known) return {};
    auto inputCheck = std::make_shared<vrdeng50::clsInputCheck>();
    // Only the names on this machine are collected, so the proposed name is unique per machine and
    // may also occur on another one.
    std::vector<std::string> namesInUse;
    for (const auto& source : Required(machine->LogPlatformInstances()).Items())
        namesInUse.push_back(source->ActivePlatformName());
    return UniquePlatformName(typeName, namesInUse, inputCheck->MaxNameNumber());
}

}  // namespace PublicsVrdgui
