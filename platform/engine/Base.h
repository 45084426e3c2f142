// Common ground of every engine class: the error codes the engine raises, the
// event type windows bind to, and the base class of every engine object.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rt/Error.h"
#include "rt/Variant.h"

namespace vrdeng50 {

namespace detail {
struct Entity;
template <class T>
class Field;
class Setting;
class ListedIndex;
class Session;
}  // namespace detail

// Engine codes; a failure is raised as rt::vbObjectError + code.
namespace code {
constexpr int32_t StatusRetry = 20;             // status refresh must be retried
constexpr int32_t InvalidArgument = 1001;       // ((par)argument)
constexpr int32_t ObjectRemoved = 1002;         // ((par)name) no longer exists on the server
constexpr int32_t NameExists = 1003;            // ((par)name)
constexpr int32_t InvalidName = 1004;           // ((par)name)
constexpr int32_t NotFound = 1005;              // ((par)what)
constexpr int32_t ProtectedObject = 1006;       // ((par)name) cannot be deleted
constexpr int32_t ScheduleWithoutOwner = 1007;  // a free schedule cannot be saved
constexpr int32_t ReadOnlyPolicy = 1008;        // ((par)policy)
constexpr int32_t NotSupported = 1009;          // ((par)member)
constexpr int32_t ObjectChanged = 1010;         // ((par)name) changed on the server meanwhile
constexpr int32_t FileUnusable = 1011;          // ((par)file(par)reason)
constexpr int32_t SetReferenceError = 1012;     // ((par)set(par)error) a set the reference check refuses
constexpr int32_t DatabaseLimit = 2001;         // ((par)maximum) GEM databases reached
constexpr int32_t DiskSpace = 2002;             // ((par)database) not enough disk space
constexpr int32_t DatabasePermission = 2003;    // ((par)path) no permission
constexpr int32_t ServiceStopped = 2004;        // the database service is stopped
constexpr int32_t DatabaseBusy = 2005;          // ((par)database) is loading or clearing
constexpr int32_t InstallError = 1604;          // ((par)machine)
constexpr int32_t AccountNotVerified = 1605;    // a remote machine's account could not be verified
constexpr int32_t RootPasswordChanged = 1905;   // the root account's password was changed
constexpr int32_t InvalidAddress = 8009;        // ((par)address)
constexpr int32_t ConnectionLost = 8019;        // the connection to the server is lost
constexpr int32_t SessionLost = 8020;           // the server session is lost
constexpr int32_t ServerUnreachable = 8021;     // the server cannot be reached
constexpr int32_t AddressInUse = 8211;          // ((par)address(par)port)
constexpr int32_t StoreError = 9001;            // ((par)detail) the server's store failed
constexpr int32_t NotLoggedOn = 13001;          // no session is open
constexpr int32_t SessionEnded = 13002;         // the object's root object was released
constexpr int32_t ForeignObject = 13003;        // the object belongs to another root object
constexpr int32_t LogonRefused = 13004;         // user name or password refused
constexpr int32_t NoConsolePermission = 13005;  // ((par)user) lacks QORMNCON
constexpr int32_t PasswordMismatch = 13006;     // new password and verification differ
constexpr int32_t InvalidUserName = 13007;      // ((par)name)
constexpr int32_t UserExists = 13008;           // ((par)name)
constexpr int32_t UserProtected = 13009;        // ((par)name) is protected against the change
constexpr int32_t InsufficientRights = 13010;   // ((par)role)
constexpr int32_t RoleCannotBeRevoked = 13011;  // ((par)role)
constexpr int32_t InvalidPassword = 13012;      // password empty or not acceptable
constexpr int32_t SettingNeedsRole = 13013;     // ((par)setting(par)role) a store-wide setting
constexpr int32_t OwnRights = 13014;            // ((par)user) nobody changes his own rights
constexpr int32_t PasswordTooShort = 13015;     // ((par)least length)
constexpr int32_t UnknownScenario = 13020;      // ((par)scenario)
constexpr int32_t ScenarioError = 13021;        // ((par)scenario(par)detail)
constexpr int32_t NotUnitTestMode = 13022;      // a unit-test member outside the unit-test mode
constexpr int32_t TestConfigMissing = 13023;    // ((par)file)
constexpr int32_t RestoreError = 60000;         // scripted: restoring the connection failed
}  // namespace code

// The parameter string of an engine description: "((par)a(par)b)".
std::string Par(std::initializer_list<std::string> params);

// Raises rt::vbObjectError + code; the description is the engine's text for the
// code followed by the parameter string, so the console can take the parameters out.
[[noreturn]] void RaiseEngine(int32_t engineCode, std::initializer_list<std::string> params = {});

// Raises InvalidArgument with a sentence that says in words what was wrong
// ("The port must be a number from 1 to 65535."); the sentence is the message shown.
[[noreturn]] void RaiseInvalid(const std::string& description);

// An event of an engine object. Handlers run synchronously on the caller's thread,
// in the order bound; a handler may unbind itself or others while it runs.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    int Bind(Handler h) {
        int token = ++last_;
        handlers_.emplace(token, std::make_shared<Handler>(std::move(h)));
        return token;
    }
    void Unbind(int token) { handlers_.erase(token); }
    void UnbindAll() { handlers_.clear(); }
    size_t BoundCount() const { return handlers_.size(); }
    void Raise(Args... args) const {
        std::vector<std::pair<int, std::shared_ptr<Handler>>> snapshot(handlers_.begin(), handlers_.end());
        for (auto& [token, h] : snapshot) {
            if (handlers_.count(token)) (*h)(args...);
        }
    }

  private:
    std::map<int, std::shared_ptr<Handler>> handlers_;
    int last_ = 0;
};

// Base of every engine object that stands for a server object. It keeps the
// object's last known record, so reading plain properties stays safe after the
// object was removed or its root object released; members that need the server
// raise SessionEnded once the root object is gone.
class EngineObject : public rt::Object {
  public:
    EngineObject(std::weak_ptr<detail::Session> session, std::shared_ptr<detail::Entity> entity);
    ~EngineObject() override;

    // Properties by name: every class answers its own, plus "Name" where it has one.
    rt::Variant GetProperty(std::string_view name) const override;

    // True while the server object still exists (False after its deletion).
    bool ExistsOnServer() const;
    // The server's id of the object (0 for objects without one).
    int64_t EntityId() const;
    const std::shared_ptr<detail::Entity>& entity() const { return entity_; }
    std::shared_ptr<detail::Session> session() const { return session_.lock(); }

  protected:
    // The live session; raises SessionEnded when the root object was released.
    std::shared_ptr<detail::Session> Live() const;
    // The live session with a logged-on user; raises NotLoggedOn otherwise.
    std::shared_ptr<detail::Session> Online() const;

    // A field of the object's last known record, def when it has none (detail/Fields.h).
    template <class T>
    T Get(const detail::Field<T>& f) const;
    template <class T>
    T Get(const detail::Field<T>& f, const std::type_identity_t<T>& def) const;

    std::weak_ptr<detail::Session> session_;
    std::shared_ptr<detail::Entity> entity_;
};

template <class T>
using Ptr = std::shared_ptr<T>;

}  // namespace vrdeng50
