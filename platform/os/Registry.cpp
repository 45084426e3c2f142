/*
 * Serves registry calls from two sources: hives stored in a KeyStore and a read-only classes view
 * worked out from an AssociationProvider. A call first turns its key into a Handle with Resolve;
 * opening, creating and deleting keys then extend its path with Join. A handle is a path with
 * access rights, not a hold on the key, so the key may be deleted while the handle stays open,
 * which is reported as KeyDeleted. mutex_ guards the handle table and is released before the store
 * or the provider is asked. The functions at the end keep the process-wide store, provider and
 * registry.
 */
#include "os/Registry.h"

#include <cstdlib>

#include "rt/Strings.h"

namespace os {

namespace {

bool Is(std::string_view a, std::string_view b) { return rt::LCase(a) == rt::LCase(b); }

}  // namespace

Registry::Registry(std::shared_ptr<KeyStore> store, std::shared_ptr<AssociationProvider> classes)
    : store_(std::move(store)), classes_(std::move(classes)) {}

// Copies the handle out under the lock, so the caller works on a snapshot that a CloseKey on
// another thread cannot pull away. The predefined roots need neither a table entry nor the lock;
// they come with an empty path and KEY_ALL_ACCESS.
int32_t Registry::Resolve(RegKey key, Handle& out) const {
    switch (key) {
        case HKEY_CLASSES_ROOT:
            out = Handle{Root::Classes, Hive::CurrentUser, {}, KEY_ALL_ACCESS};
            return 0;
        case HKEY_CURRENT_USER:
            out = Handle{Root::Stored, Hive::CurrentUser, {}, KEY_ALL_ACCESS};
            return 0;
        case HKEY_LOCAL_MACHINE:
            out = Handle{Root::Stored, Hive::LocalMachine, {}, KEY_ALL_ACCESS};
            return 0;
        case HKEY_USERS:
            out = Handle{Root::Stored, Hive::Users, {}, KEY_ALL_ACCESS};
            return 0;
        case HKEY_CURRENT_CONFIG:
            out = Handle{Root::Stored, Hive::CurrentConfig, {}, KEY_ALL_ACCESS};
            return 0;
        // These two roots resolve to an empty tree: the root itself exists but has no subkeys or
        // values, and the hive given here goes unused.
        case HKEY_PERFORMANCE_DATA:
        case HKEY_DYN_DATA:
            out = Handle{Root::Empty, Hive::CurrentUser, {}, KEY_ALL_ACCESS};
            return 0;
        default:
            break;
    }
    std::lock_guard lock(mutex_);
    auto it = handles_.find(key);
    if (it == handles_.end()) return regerr::InvalidHandle;
    out = it->second;
    return regerr::Success;
}

// Starts from a copy of the parent and appends the names in subKey. The copied access is the
// parent's; OpenKey and CreateKey overwrite it before they add the handle.
int32_t Registry::Join(const Handle& parent, std::string_view subKey, Handle& out) const {
    out = parent;
    for (auto& part : SplitKeyPath(subKey)) {
        if (part.size() > 255) return regerr::InvalidParameter;
        out.path.push_back(std::move(part));
    }
    // Counted over the whole path from the root, not just subKey: below a parent 510 names deep
    // two more names are accepted, and three give InvalidParameter.
    if (out.path.size() > 512) return regerr::InvalidParameter;
    return regerr::Success;
}

bool Registry::Exists(const Handle& h) {
    switch (h.root) {
        case Root::Stored:
            return store_->KeyExists(h.hive, h.path);
        case Root::Classes:
            return ClassesKeyExists(h.path);
        case Root::Empty:
            return h.path.empty();
    }
    return false;
}

// Numbers go up in steps of 4 from 0x100 and start over there before next_ reaches the predefined
// keys. After such a restart a number may still be open, hence the probing: with 0x100 and 0x104
// in use, k moves on to 0x108.
RegKey Registry::Add(Handle h) {
    std::lock_guard lock(mutex_);
    RegKey k = next_;
    next_ += 4;
    if (next_ >= HKEY_CLASSES_ROOT) next_ = 0x100;
    while (handles_.count(k)) k += 4;
    handles_[k] = std::move(h);
    return k;
}

int32_t Registry::OpenKey(RegKey parent, std::string_view subKey, uint32_t access, RegKey& result) {
    result = 0;
    Handle p, h;
    if (int32_t rc = Resolve(parent, p)) return rc;
    if (int32_t rc = Join(p, subKey, h)) return rc;
    // A missing target is FileNotFound while the parent is still there. If the parent was deleted
    // after it was opened, the answer is KeyDeleted.
    if (!Exists(h)) return Exists(p) ? regerr::FileNotFound : regerr::KeyDeleted;
    // The new handle carries the rights asked for in this call, whatever the parent's were; later
    // calls test these.
    h.access = access;
    result = Add(std::move(h));
    return regerr::Success;
}

int32_t Registry::CreateKey(RegKey parent, std::string_view subKey, uint32_t access, RegKey& result,
                            bool* created) {
    result = 0;
    if (created) *created = false;
    Handle p, h;
    if (int32_t rc = Resolve(parent, p)) return rc;
    if (int32_t rc = Join(p, subKey, h)) return rc;
    // Comes before the store is touched, so a deleted parent gives KeyDeleted and not a new key
    // below it.
    if (!Exists(p)) return regerr::KeyDeleted;
    // The classes view and the empty roots cannot gain keys. Creating there amounts to opening a
    // key that exists, with created left false; a missing one is AccessDenied.
    if (h.root != Root::Stored) {
        if (!Exists(h)) return regerr::AccessDenied;
    } else {
        // The parent needs KEY_CREATE_SUB_KEY just for a key that is really new; one that exists
        // is opened without that right.
        if (!store_->KeyExists(h.hive, h.path) && !(p.access & KEY_CREATE_SUB_KEY))
            return regerr::AccessDenied;
        if (int32_t rc = store_->CreateKey(h.hive, h.path, created)) return rc;
    }
    h.access = access;
    result = Add(std::move(h));
    return regerr::Success;
}

// Predefined keys are not in the table, so closing one succeeds and changes nothing. Closing
// another handle a second time gives InvalidHandle, unless Add has given its number out again.
int32_t Registry::CloseKey(RegKey key) {
    if (IsPredefinedKey(key)) return regerr::Success;
    std::lock_guard lock(mutex_);
    return handles_.erase(key) ? regerr::Success : regerr::InvalidHandle;
}

int32_t Registry::DeleteKey(RegKey parent, std::string_view subKey) {
    Handle p, h;
    if (int32_t rc = Resolve(parent, p)) return rc;
    if (int32_t rc = Join(p, subKey, h)) return rc;
    // The root of a hive and keys outside the stored hives cannot be deleted: what exists there
    // answers AccessDenied, the rest FileNotFound.
    if (h.root != Root::Stored || h.path.empty())
        return Exists(h) ? regerr::AccessDenied : regerr::FileNotFound;
    return store_->DeleteKey(h.hive, h.path, false);
}

int32_t Registry::QueryValue(RegKey key, std::string_view name, RegValue& out) {
    Handle h;
    if (int32_t rc = Resolve(key, h)) return rc;
    if (!(h.access & KEY_QUERY_VALUE)) return regerr::AccessDenied;
    switch (h.root) {
        case Root::Stored: {
            int32_t rc = store_->GetValue(h.hive, h.path, name, out);
            // The store's FileNotFound may mean a missing value or a missing key; the second
            // lookup tells them apart.
            if (rc == regerr::FileNotFound && !store_->KeyExists(h.hive, h.path)) return regerr::KeyDeleted;
            return rc;
        }
        case Root::Classes:
            return ClassesValue(h.path, name, out);
        case Root::Empty:
            return regerr::FileNotFound;
    }
    return regerr::FileNotFound;
}

int32_t Registry::SetValue(RegKey key, std::string_view name, const RegValue& value) {
    Handle h;
    if (int32_t rc = Resolve(key, h)) return rc;
    if (!(h.access & KEY_SET_VALUE) || h.root != Root::Stored) return regerr::AccessDenied;
    int32_t rc = store_->SetValue(h.hive, h.path, name, value);
    // Setting a value does not need the value to exist, so FileNotFound from the store is taken to
    // mean that the key is gone.
    return rc == regerr::FileNotFound ? regerr::KeyDeleted : rc;
}

int32_t Registry::DeleteValue(RegKey key, std::string_view name) {
    Handle h;
    if (int32_t rc = Resolve(key, h)) return rc;
    if (!(h.access & KEY_SET_VALUE) || h.root != Root::Stored) return regerr::AccessDenied;
    int32_t rc = store_->DeleteValue(h.hive, h.path, name);
    if (rc == regerr::FileNotFound && !store_->KeyExists(h.hive, h.path)) return regerr::KeyDeleted;
    return rc;
}

// The names are read anew on each call, so an index is a position at that moment. A caller that
// deletes key 0 and goes on with index 1 passes over the key that has moved up to 0; deleting from
// the last index down avoids this.
int32_t Registry::EnumKey(RegKey key, uint32_t index, std::string& name) {
    Handle h;
    if (int32_t rc = Resolve(key, h)) return rc;
    if (!(h.access & KEY_ENUMERATE_SUB_KEYS)) return regerr::AccessDenied;
    std::vector<std::string> keys;
    if (h.root == Root::Stored) {
        if (store_->SubKeys(h.hive, h.path, keys)) return regerr::KeyDeleted;
    } else if (h.root == Root::Classes) {
        keys = ClassesSubKeys(h.path);
    }
    if (index >= keys.size()) return regerr::NoMoreItems;
    name = keys[index];
    return regerr::Success;
}

int32_t Registry::EnumValue(RegKey key, uint32_t index, std::string& name) {
    Handle h;
    if (int32_t rc = Resolve(key, h)) return rc;
    if (!(h.access & KEY_QUERY_VALUE)) return regerr::AccessDenied;
    std::vector<std::string> values;
    if (h.root == Root::Stored) {
        if (store_->ValueNames(h.hive, h.path, values)) return regerr::KeyDeleted;
    } else if (h.root == Root::Classes) {
        RegValue v;
        // In the classes view a key has at most its default value, whose name is empty.
        // ClassesValue is asked whether it is there, and the value itself is dropped.
        if (!h.path.empty() && ClassesValue(h.path, "", v) == regerr::Success) values.push_back("");
    }
    if (index >= values.size()) return regerr::NoMoreItems;
    name = values[index];
    return regerr::Success;
}

size_t Registry::OpenHandleCount() const {
    std::lock_guard lock(mutex_);
    return handles_.size();
}

// An extension exists when the provider has a class for it, and has no subkeys. A class exists
// when it has an open command, and with it the keys shell, shell\open and shell\open\command below
// it.
bool Registry::ClassesKeyExists(const KeyPath& path) {
    if (path.empty()) return true;
    if (!classes_) return false;
    if (path[0][0] == '.') return path.size() == 1 && classes_->FileClass(path[0]).has_value();
    static const char* const below[] = {"shell", "open", "command"};
    // The class and three names below it are the most there can be; this also keeps below[i - 1]
    // inside its three entries.
    if (path.size() > 4) return false;
    for (size_t i = 1; i < path.size(); ++i)
        if (!Is(path[i], below[i - 1])) return false;
    return classes_->OpenCommand(path[0]).has_value();
}

// Two kinds of key have a value: an extension gives its class, and the full path of four names
// gives the open command. Keys in between, such as class\shell, exist without one and answer
// FileNotFound.
int32_t Registry::ClassesValue(const KeyPath& path, std::string_view name, RegValue& out) {
    if (!name.empty() || path.empty() || !classes_) return regerr::FileNotFound;
    if (path[0][0] == '.') {
        if (path.size() != 1) return regerr::FileNotFound;
        auto cls = classes_->FileClass(path[0]);
        if (!cls) return regerr::FileNotFound;
        out = RegValue::Text(*cls);
        return regerr::Success;
    }
    if (path.size() != 4 || !Is(path[1], "shell") || !Is(path[2], "open") || !Is(path[3], "command"))
        return regerr::FileNotFound;
    auto cmd = classes_->OpenCommand(path[0]);
    if (!cmd) return regerr::FileNotFound;
    out = RegValue::Expandable(*cmd);
    return regerr::Success;
}

std::vector<std::string> Registry::ClassesSubKeys(const KeyPath& path) {
    static const char* const below[] = {"shell", "open", "command"};
    // The root of the view lists nothing, although classes and extensions below it can be opened
    // by name.
    if (path.empty() || path[0][0] == '.' || path.size() > 3 || !ClassesKeyExists(path)) return {};
    // The length of the path picks the next name: one name, the class, gives "shell", two give
    // "open" and three give "command".
    return {below[path.size() - 1]};
}

// Looks for pairs of percent signs from left to right. With HOME set to /h, "%HOME%/x" becomes
// "/h/x". A variable set to the empty text is replaced by nothing, and inserted values are not
// searched for further references.
std::string ExpandEnvironmentStrings(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t p = s.find('%', i);
        if (p == std::string_view::npos) {
            out += s.substr(i);
            break;
        }
        out += s.substr(i, p - i);
        size_t q = s.find('%', p + 1);
        if (q == std::string_view::npos) {
            out += s.substr(p);
            break;
        }
        std::string name(s.substr(p + 1, q - p - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = q + 1;
        } else {
            // With A unset and B set to 1, "%A%B%" copies "%A" first, then takes the second
            // percent sign as the start of "%B%" and ends as "%A1".
            out += '%';
            out += name;
            i = q;  // the closing "%" may open the next reference
        }
    }
    return out;
}

namespace {

struct Defaults {
    std::mutex mutex;
    std::shared_ptr<KeyStore> store;
    std::shared_ptr<AssociationProvider> classes;
    std::unique_ptr<Registry> registry;
};

Defaults& TheDefaults() {
    // A static local is built on the first call, so it is ready even when the constructor of some
    // other global asks for it.
    static Defaults d;
    return d;
}

// The caller must hold d.mutex. Reg uses this and not DefaultStore, because a std::mutex must not
// be locked twice by the same thread.
std::shared_ptr<KeyStore> StoreLocked(Defaults& d) {
    if (!d.store) d.store = std::make_shared<KeyStore>(KeyStore::DefaultPath());
    return d.store;
}

}  // namespace

std::shared_ptr<KeyStore> DefaultStore() {
    auto& d = TheDefaults();
    std::lock_guard lock(d.mutex);
    return StoreLocked(d);
}

void SetDefaultStore(std::shared_ptr<KeyStore> store) {
    auto& d = TheDefaults();
    std::lock_guard lock(d.mutex);
    d.store = std::move(store);
    // The registry shares the old store, so it has to go as well; the next Reg() builds one on the
    // new store.
    d.registry.reset();
}

void SetDefaultAssociations(std::shared_ptr<AssociationProvider> provider) {
    auto& d = TheDefaults();
    std::lock_guard lock(d.mutex);
    d.classes = std::move(provider);
    d.registry.reset();
}

// The reference lasts until SetDefaultStore or SetDefaultAssociations resets the registry, so call
// Reg() again after either instead of keeping it.
Registry& Reg() {
    auto& d = TheDefaults();
    std::lock_guard lock(d.mutex);
    if (!d.registry) {
        // A provider that was never set, or was set to null, is replaced by the desktop's
        // associations here.
        if (!d.classes) d.classes = std::make_shared<DesktopAssociations>();
        d.registry = std::make_unique<Registry>(StoreLocked(d), d.classes);
    }
    return *d.registry;
}

}  // namespace os
