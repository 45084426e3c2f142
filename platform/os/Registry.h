// The registry: keys addressed by handles, as the console's registry key
// wrapper expects them. The stored hives live in a KeyStore; HKEY_CLASSES_ROOT
// is a read-only view of the desktop's file associations:
//   HKEY_CLASSES_ROOT\<.ext>                       default value: the class (REG_SZ)
//   HKEY_CLASSES_ROOT\<class>\shell\open\command   default value: the open command,
//       REG_EXPAND_SZ, so a reader that cuts at the first "%" drops the field codes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/Associations.h"
#include "os/KeyStore.h"

namespace os {

using RegKey = uint32_t;

// The predefined root keys; their handles are always open and never closed.
constexpr RegKey HKEY_CLASSES_ROOT = 0x80000000u;
constexpr RegKey HKEY_CURRENT_USER = 0x80000001u;
constexpr RegKey HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr RegKey HKEY_USERS = 0x80000003u;
constexpr RegKey HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr RegKey HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr RegKey HKEY_DYN_DATA = 0x80000006u;
constexpr bool IsPredefinedKey(RegKey k) { return k >= HKEY_CLASSES_ROOT && k <= HKEY_DYN_DATA; }

// Access rights of an opened key.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

class Registry {
  public:
    Registry(std::shared_ptr<KeyStore> store, std::shared_ptr<AssociationProvider> classes);

    // Each answers a regerr code. A subkey path may hold several names ("a\b\c");
    // the empty path is the key itself.
    int32_t OpenKey(RegKey parent, std::string_view subKey, uint32_t access, RegKey& result);
    int32_t CreateKey(RegKey parent, std::string_view subKey, uint32_t access, RegKey& result,
                      bool* created = nullptr);
    int32_t CloseKey(RegKey key);
    // Deletes a key without subkeys (AccessDenied when it has some); the empty path deletes the key itself.
    int32_t DeleteKey(RegKey parent, std::string_view subKey);
    int32_t QueryValue(RegKey key, std::string_view name, RegValue& out);
    int32_t SetValue(RegKey key, std::string_view name, const RegValue& value);
    int32_t DeleteValue(RegKey key, std::string_view name);
    // Names by index from 0; NoMoreItems past the last.
    int32_t EnumKey(RegKey key, uint32_t index, std::string& name);
    int32_t EnumValue(RegKey key, uint32_t index, std::string& name);

    size_t OpenHandleCount() const;

  private:
    enum class Root { Stored, Classes, Empty };
    struct Handle {
        Root root = Root::Empty;
        Hive hive = Hive::CurrentUser;
        KeyPath path;
        uint32_t access = KEY_ALL_ACCESS;
    };
    int32_t Resolve(RegKey key, Handle& out) const;
    int32_t Join(const Handle& parent, std::string_view subKey, Handle& out) const;
    bool Exists(const Handle& h);
    RegKey Add(Handle h);

    // The classes view.
    bool ClassesKeyExists(const KeyPath& path);
    int32_t ClassesValue(const KeyPath& path, std::string_view name, RegValue& out);
    std::vector<std::string> ClassesSubKeys(const KeyPath& path);

    std::shared_ptr<KeyStore> store_;
    std::shared_ptr<AssociationProvider> classes_;
    mutable std::mutex mutex_;
    std::map<RegKey, Handle> handles_;
    RegKey next_ = 0x100;
};

// %NAME% references replaced from the environment; unknown references stay as written.
std::string ExpandEnvironmentStrings(std::string_view text);

// The process's store, registry and association provider. The store is opened at
// KeyStore::DefaultPath() on first use. Setting the store or the provider starts a
// new registry (handles of the old one are no longer valid).
std::shared_ptr<KeyStore> DefaultStore();
void SetDefaultStore(std::shared_ptr<KeyStore> store);
void SetDefaultAssociations(std::shared_ptr<AssociationProvider> provider);
Registry& Reg();

}  // namespace os
