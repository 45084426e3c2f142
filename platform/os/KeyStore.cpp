/*
 * Keeps a tree of keys and typed values under four hives, in memory alone or backed by a JSON file
 * that several processes may share. Reads lock the mutex, reload the tree if the file's stamp has
 * changed, and walk it. Changes go through Change, which also takes a file lock, edits a copy,
 * saves it and only then makes it the current tree, so a failed save leaves the tree in memory as
 * it was. A corrupt file is set aside where possible and the store starts empty; an unreadable one
 * is left alone.
 */
#include "os/KeyStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "os/Diagnostics.h"
#include "rt/JsonDepth.h"
#include "rt/OutsideFile.h"
#include "rt/Strings.h"
#include "rt/UserDirs.h"

namespace os {

// Names keep the spelling they were first stored with but compare without regard to case. Lookups
// return the first match, so code that adds a key or value must first check that its name is not
// there. Values and keys stay in the order they were added.
struct KeyStore::Node {
    std::string name;
    std::vector<std::pair<std::string, RegValue>> values;
    std::vector<Node> keys;
};

struct KeyStore::Tree {
    std::array<Node, 4> hives;
};

namespace {

using Node = KeyStore::Node;
using Tree = KeyStore::Tree;
using json = nlohmann::json;

constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
constexpr uintmax_t kMaxFileSize = 16u << 20;
// Each key adds two levels, its object and the list around it. A hive's object is at level 3, so a
// key at depth 512 is at level 1027 and its value objects at 1029, within the limit of 1032.
constexpr int kMaxFileNesting = 2 * static_cast<int>(kMaxDepth) + 8;

// The index is the numeric value of Hive, as in Tree::hives; a changed order would load and save
// settings under another hive's name.
const char* const kHiveNames[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                  "HKEY_CURRENT_CONFIG"};

bool SameName(std::string_view a, std::string_view b) { return a == b || rt::LCase(a) == rt::LCase(b); }

Node* Child(Node& n, std::string_view name) {
    for (auto& k : n.keys)
        if (SameName(k.name, name)) return &k;
    return nullptr;
}

// An empty path gives the hive's own node. The pointer leads into the tree's vectors, so adding or
// erasing keys beside or above the node can make it invalid.
Node* Walk(Tree& t, Hive hive, const KeyPath& path) {
    Node* n = &t.hives[static_cast<size_t>(hive)];
    for (const auto& part : path) {
        n = Child(*n, part);
        if (!n) return nullptr;
    }
    return n;
}

std::pair<std::string, RegValue>* FindValue(Node& n, std::string_view name) {
    for (auto& v : n.values)
        if (SameName(v.first, name)) return &v;
    return nullptr;
}

// The depth limit is the one FromJson applies, so a key that can be created can also be loaded
// again. Lengths count bytes, and an empty path is valid: it is the hive itself.
bool ValidPath(const KeyPath& path) {
    if (path.size() > kMaxDepth) return false;
    for (const auto& p : path)
        if (p.empty() || p.size() > kMaxKeyName) return false;
    return true;
}

// The file form: {"format": "vorlane-settings", "version": 1, "hives": {"HKEY_...": node}}.
json ToJson(const Node& n) {
    json values = json::array();
    for (const auto& [name, v] : n.values) {
        json jv{{"name", name}};
        switch (v.type) {
            case RegType::String:
                jv["type"] = "REG_SZ", jv["data"] = v.text;
                break;
            case RegType::ExpandString:
                jv["type"] = "REG_EXPAND_SZ", jv["data"] = v.text;
                break;
            case RegType::DWord:
                jv["type"] = "REG_DWORD", jv["data"] = v.number;
                break;
        }
        values.push_back(std::move(jv));
    }
    json keys = json::array();
    for (const auto& k : n.keys) {
        json jk = ToJson(k);
        // The parent adds the name, so a hive's own object has none; its name is the member it is
        // stored under.
        jk["name"] = k.name;
        keys.push_back(std::move(jk));
    }
    return json{{"values", std::move(values)}, {"keys", std::move(keys)}};
}

// A missing member throws in at(). The type is checked as well because a loop over an object or a
// single value would run without an error.
const json& ArrayAt(const json& j, const char* name) {
    const json& a = j.at(name);
    if (!a.is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not a list");
    return a;
}

// Throws at the first thing it does not accept and may leave n half filled; LoadLocked therefore
// reads into a tree of its own and drops it on failure.
void FromJson(const json& j, Node& n, size_t depth) {
    if (depth > kMaxDepth) throw std::runtime_error("keys nested too deeply");
    for (const auto& jv : ArrayAt(j, "values")) {
        std::string name = jv.at("name").get<std::string>();
        std::string type = jv.at("type").get<std::string>();
        RegValue v;
        if (type == "REG_SZ")
            v = RegValue::Text(jv.at("data").get<std::string>());
        else if (type == "REG_EXPAND_SZ")
            v = RegValue::Expandable(jv.at("data").get<std::string>());
        else if (type == "REG_DWORD" && jv.at("data").is_number_unsigned() &&
                 jv.at("data").get<uint64_t>() <= 0xFFFFFFFFu)
            v = RegValue::DWord(jv.at("data").get<uint32_t>());
        else
            throw std::runtime_error("unknown value type " + type);
        // Names that differ only in case count as the same, since FindValue would never reach the
        // second one.
        if (FindValue(n, name)) throw std::runtime_error("value \"" + name + "\" twice");
        n.values.emplace_back(std::move(name), std::move(v));
    }
    for (const auto& jk : ArrayAt(j, "keys")) {
        Node k;
        k.name = jk.at("name").get<std::string>();
        // SplitKeyPath cuts at the backslash, so a path split by it could never name such a key.
        if (k.name.empty() || k.name.find('\\') != std::string::npos)
            throw std::runtime_error("bad key name");
        if (Child(n, k.name)) throw std::runtime_error("key \"" + k.name + "\" twice");
        FromJson(jk, k, depth + 1);
        n.keys.push_back(std::move(k));
    }
}

std::string Errno() { return std::strerror(errno); }

// Serialises writers of one file across processes; bounded wait, then goes on unlocked.
class FileLock {
  public:
    // The lock is on a file beside the settings file, because each save replaces the settings file
    // by a rename and a lock on the old one would not hold back a writer that opens the new one. A
    // store without a file locks nothing.
    explicit FileLock(const std::filesystem::path& file) {
        if (file.empty()) return;
        std::string p = file.string() + ".lock";
        fd_ = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // 200 tries with 10 ms between them make a wait of about two seconds.
        for (int i = 0; i < 200; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            ::usleep(10000);
        }
        Diagnostic("settings file " + file.string() + " stays locked by another process; writing anyway");
    }
    ~FileLock() {
        // Closing the descriptor gives up the lock; the .lock file itself stays for the next
        // writer.
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

bool WriteAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        // write may take only part of the data, so each round goes on from what was taken; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

// Makes the parents first and ends at a folder that exists or an empty path. A failed mkdir is not
// reported here: opening the temporary file in SaveLocked then fails and reports it.
void CreateFolders(const std::filesystem::path& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) return;
    CreateFolders(dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

}  // namespace

KeyPath SplitKeyPath(std::string_view path) {
    KeyPath out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        // Empty parts are dropped, so leading, trailing and doubled backslashes do not matter; an
        // empty string gives an empty path, which means the hive.
        if (end > start) out.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

KeyStore::KeyStore() : tree_(std::make_unique<Tree>()) {}

KeyStore::KeyStore(std::filesystem::path file) : file_(std::move(file)), tree_(std::make_unique<Tree>()) {
    std::lock_guard lock(mutex_);
    LoadLocked();
}

KeyStore::~KeyStore() = default;

std::filesystem::path KeyStore::DefaultPath() {
    if (const char* f = std::getenv("VORLANE_SETTINGS_FILE"); f && *f) return f;
    return std::filesystem::path(rt::ConfigFolder()) / "settings.json";
}

// The caller holds mutex_. The tree is emptied first and filled only by a file that parses
// completely, so after any failure the store is empty and never half loaded.
void KeyStore::LoadLocked() {
    *tree_ = Tree{};
    // The default stamp stands for "no file". RefreshLocked builds the same one when stat fails,
    // so a missing file is not loaded again until it appears.
    stamp_ = Stamp{};
    unreadable_ = false;
    if (file_.empty()) return;
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        // A missing file or folder is the normal state before the first save and is not reported.
        if (errno != ENOENT && errno != ENOTDIR) Unreadable(Errno());
        return;
    }
    Stamp stamp{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    std::string reason;
    Tree tree;
    // Never waits on a FIFO or a device put in the file's place.
    rt::OutsideFile file = rt::ReadOutsideFile(file_.string(), kMaxFileSize);
    if (file.Read()) {
        // Another process may have replaced the file since the stat above; the stamp must belong
        // to the bytes that were read, or a later change could be missed.
        stamp = Stamp{true, file.device, file.inode, file.size, file.modifiedNs};
    } else if (file.failure == rt::OutsideFile::Failure::TooLarge) {
        // A size over the limit is treated as corruption, so the file is moved aside, while the
        // other read failures leave it in place.
        reason = "the file is too large";
    } else {
        Unreadable("it " + file.Why());
        stamp_ = stamp;  // read again only once the file changes
        return;
    }
    const std::string& text = file.text;
    if (reason.empty()) {
        try {
            // Keys nest two levels of the file each; anything deeper is refused before it is parsed.
            if (rt::JsonNesting(text, kMaxFileNesting) > kMaxFileNesting)
                throw std::runtime_error("values nested deeper than " + std::to_string(kMaxFileNesting) +
                                         " levels");
            json j = json::parse(text);
            if (j.at("format").get<std::string>() != "vorlane-settings")
                throw std::runtime_error("not a settings file");
            if (j.at("version").get<int>() != 1) throw std::runtime_error("unknown version");
            const json& hives = j.at("hives");
            // A hive that the file does not name stays empty.
            for (size_t h = 0; h < 4; ++h)
                if (hives.contains(kHiveNames[h])) FromJson(hives.at(kHiveNames[h]), tree.hives[h], 0);
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    if (reason.empty()) {
        *tree_ = std::move(tree);
        stamp_ = stamp;
        return;
    }
    // Set aside under a name of its own: an earlier corrupt copy stays.
    std::filesystem::path aside;
    bool moved = false;
    for (int n = 1; n < 1000 && !moved; ++n) {
        aside = file_.string() + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
        // RENAME_NOREPLACE tests and renames in one step, so no earlier copy is overwritten. A
        // taken name leads to the next one: .corrupt, .corrupt.2, .corrupt.3; any other error ends
        // the attempts.
        if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            moved = true;
        else if (errno != EEXIST)
            break;
    }
    Diagnostic("settings file " + file_.string() + " is corrupt (" + reason + "); " +
               (moved ? "moved to " + aside.string() + "; " : "") + "starting with empty settings");
}

void KeyStore::Unreadable(const std::string& why) {
    // Holds until the next LoadLocked, which RefreshLocked runs once the file's stamp differs.
    unreadable_ = true;
    Diagnostic("settings file " + file_.string() + " cannot be read: " + why +
               "; it is left as it is and no settings are saved over it in this run");
}

void KeyStore::RefreshLocked() {
    if (file_.empty()) return;
    struct stat st {};
    Stamp now;
    if (::stat(file_.c_str(), &st) == 0)
        now = Stamp{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    // Device, inode, size and modification time are compared. A deleted file differs as well and
    // empties the tree, while this store's own saves do not, because SaveLocked takes the new
    // stamp.
    if (!(now == stamp_)) LoadLocked();  // another process wrote the file
}

bool KeyStore::SaveLocked(const Tree& tree) {
    json hives = json::object();
    for (size_t h = 0; h < 4; ++h) hives[kHiveNames[h]] = ToJson(tree.hives[h]);
    json doc{{"format", "vorlane-settings"}, {"version", 1}, {"hives", std::move(hives)}};
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw.
    std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";

    CreateFolders(file_.parent_path());
    // In the same folder, so that the rename stays within one file system and puts the new file in
    // place in one step: a reader finds the old content or the new, not a part.
    std::string tmp = file_.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Diagnostic("settings file " + tmp + " cannot be written: " + Errno());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    std::string why = ok ? "" : Errno();
    if (::close(fd) != 0 && ok) ok = false, why = Errno();
    if (!ok) {
        Diagnostic("settings file " + tmp + " cannot be written: " + why);
        ::unlink(tmp.c_str());
        return false;
    }
    try {
        // An exception from the hook ends the save at that step and makes it fail. At this one the
        // settings file is still the old one and the temporary file stays.
        if (saveHook_) saveHook_(SaveStep::TempWritten);
        if (::rename(tmp.c_str(), file_.c_str()) != 0) {
            Diagnostic("settings file " + file_.string() + " cannot be replaced: " + Errno());
            ::unlink(tmp.c_str());
            return false;
        }
        if (saveHook_) saveHook_(SaveStep::Renamed);
    } catch (const std::exception& e) {
        Diagnostic(std::string("settings write stopped: ") + e.what());
        return false;
    }
    std::filesystem::path dir = file_.parent_path();
    // Syncing the folder makes the rename itself last through a crash. Failures are passed over,
    // since the new file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    struct stat st {};
    // Without the new stamp the next call would take this save for another process's and load the
    // file again.
    if (::stat(file_.c_str(), &st) == 0)
        stamp_ =
            Stamp{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                  static_cast<uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    return true;
}

// Runs one edit as a whole. mutate works on the copy, sets changed when it altered something and
// returns a regerr code; an error or an unchanged copy ends here without a write.
template <class F>
int32_t KeyStore::Change(F&& mutate) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(file_);
    // Must come after the file lock: a refresh before it could miss what another process saves
    // while this one waits, and the save below would then undo it.
    RefreshLocked();
    Tree next = *tree_;
    bool changed = false;
    int32_t rc = mutate(next, changed);
    if (rc != regerr::Success || !changed) return rc;
    // A file that could not be read is never written over: the change stays in memory.
    if (!file_.empty() && !unreadable_ && !SaveLocked(next)) return regerr::CantWrite;
    *tree_ = std::move(next);
    return regerr::Success;
}

bool KeyStore::KeyExists(Hive hive, const KeyPath& path) {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    return Walk(*tree_, hive, path) != nullptr;
}

// Missing keys along the path are made too. If one of them is new, those below it are new as well,
// so a change always means that the last key did not exist.
int32_t KeyStore::CreateKey(Hive hive, const KeyPath& path, bool* created) {
    if (created) *created = false;
    if (!ValidPath(path)) return regerr::InvalidParameter;
    bool isNew = false;
    int32_t rc = Change([&](Tree& t, bool& changed) {
        Node* n = &t.hives[static_cast<size_t>(hive)];
        for (const auto& part : path) {
            Node* c = Child(*n, part);
            if (!c) {
                n->keys.push_back(Node{part, {}, {}});
                // Taken after push_back, which may move the vector's elements.
                c = &n->keys.back();
                changed = true;
            }
            n = c;
        }
        isNew = changed;
        return regerr::Success;
    });
    // A key whose save failed is not reported as created, because the edited copy was dropped.
    if (created) *created = rc == regerr::Success && isNew;
    return rc;
}

int32_t KeyStore::DeleteKey(Hive hive, const KeyPath& path, bool recursive) {
    // An empty path means the hive, which cannot be deleted.
    if (path.empty()) return regerr::AccessDenied;
    return Change([&](Tree& t, bool& changed) {
        KeyPath parentPath(path.begin(), path.end() - 1);
        Node* parent = Walk(t, hive, parentPath);
        Node* n = parent ? Child(*parent, path.back()) : nullptr;
        if (!n) return regerr::FileNotFound;
        // Only subkeys stand in the way of a plain delete; the key's values go with it.
        if (!n->keys.empty() && !recursive) return regerr::AccessDenied;
        for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
            if (&*it == n) {
                parent->keys.erase(it);
                break;
            }
        }
        changed = true;
        return regerr::Success;
    });
}

int32_t KeyStore::GetValue(Hive hive, const KeyPath& path, std::string_view name, RegValue& out) {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    Node* n = Walk(*tree_, hive, path);
    if (!n) return regerr::FileNotFound;
    auto* v = FindValue(*n, name);
    if (!v) return regerr::FileNotFound;
    // out is written only on success, so the caller's value survives a missing key or name.
    out = v->second;
    return regerr::Success;
}

int32_t KeyStore::SetValue(Hive hive, const KeyPath& path, std::string_view name, const RegValue& value) {
    if (name.size() > kMaxValueName) return regerr::InvalidParameter;
    return Change([&](Tree& t, bool& changed) {
        Node* n = Walk(t, hive, path);
        if (!n) return regerr::FileNotFound;
        auto* v = FindValue(*n, name);
        // Storing the same value again leaves changed false, which spares the write of the whole
        // file.
        if (v && v->second == value) return regerr::Success;
        if (v)
            v->second = value;
        else
            n->values.emplace_back(std::string(name), value);
        changed = true;
        return regerr::Success;
    });
}

int32_t KeyStore::DeleteValue(Hive hive, const KeyPath& path, std::string_view name) {
    return Change([&](Tree& t, bool& changed) {
        Node* n = Walk(t, hive, path);
        if (!n) return regerr::FileNotFound;
        for (auto it = n->values.begin(); it != n->values.end(); ++it) {
            if (SameName(it->first, name)) {
                n->values.erase(it);
                changed = true;
                return regerr::Success;
            }
        }
        return regerr::FileNotFound;
    });
}

int32_t KeyStore::SubKeys(Hive hive, const KeyPath& path, std::vector<std::string>& out) {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    Node* n = Walk(*tree_, hive, path);
    if (!n) return regerr::FileNotFound;
    out.clear();
    for (const auto& k : n->keys) out.push_back(k.name);
    // Sorted without regard to case; ValueNames, in contrast, gives the names in stored order.
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return rt::LCase(a) < rt::LCase(b); });
    return regerr::Success;
}

int32_t KeyStore::ValueNames(Hive hive, const KeyPath& path, std::vector<std::string>& out) {
    std::lock_guard lock(mutex_);
    RefreshLocked();
    Node* n = Walk(*tree_, hive, path);
    if (!n) return regerr::FileNotFound;
    out.clear();
    for (const auto& v : n->values) out.push_back(v.first);
    return regerr::Success;
}

void KeyStore::SetSaveHook(std::function<void(SaveStep)> hook) {
    std::lock_guard lock(mutex_);
    saveHook_ = std::move(hook);
}

}  // namespace os
