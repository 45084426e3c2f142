// The hierarchical key store behind the registry and the per-user settings:
// hives of keys, each key with named values, kept in one file that is
// rewritten atomically after every change (temp file, sync, rename, sync of
// the folder), so a crash leaves either the old or the new file, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Result codes of key and value operations, numbered as the system's error codes.
namespace regerr {
constexpr int32_t Success = 0;
constexpr int32_t FileNotFound = 2;  // no such key or value
constexpr int32_t AccessDenied = 5;  // read-only key, handle without the right, key with subkeys
constexpr int32_t InvalidHandle = 6;
constexpr int32_t InvalidParameter = 87;  // a name too long
constexpr int32_t CantWrite = 1013;       // the store file could not be written
constexpr int32_t KeyDeleted = 1018;      // the key of an open handle is gone
constexpr int32_t NoMoreItems = 259;
}  // namespace regerr

// The hives kept in the store.
enum class Hive { CurrentUser, LocalMachine, Users, CurrentConfig };

enum class RegType : uint32_t { String = 1, ExpandString = 2, DWord = 4 };

struct RegValue {
    RegType type = RegType::String;
    std::string text;     // String and ExpandString
    uint32_t number = 0;  // DWord

    static RegValue Text(std::string s) { return {RegType::String, std::move(s), 0}; }
    static RegValue Expandable(std::string s) { return {RegType::ExpandString, std::move(s), 0}; }
    static RegValue DWord(uint32_t n) { return {RegType::DWord, {}, n}; }
    // Size of the data as the system counts it: text with its terminating zero, 4 for a number.
    size_t DataSize() const { return type == RegType::DWord ? 4 : text.size() + 1; }
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

// "a\b\c" as its key names; empty names (doubled or outer backslashes) are dropped.
using KeyPath = std::vector<std::string>;
KeyPath SplitKeyPath(std::string_view path);

class KeyStore {
  public:
    // A store kept in file. A missing file is an empty store. A file that cannot be
    // read as a store is reported, moved aside to "<file>.corrupt" (".corrupt.2"... when
    // that name is taken) and replaced by an empty store. A file that cannot be read at
    // all is reported and left untouched: changes are then kept in memory only.
    explicit KeyStore(std::filesystem::path file);
    // A store in memory only (nothing is written).
    KeyStore();
    ~KeyStore();
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    // $VORLANE_SETTINGS_FILE when set, else $XDG_CONFIG_HOME (default ~/.config)/vorlane/settings.json.
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& File() const { return file_; }

    // Key and value names compare without regard to case; they keep the case they were created with.
    bool KeyExists(Hive hive, const KeyPath& path);
    // Creates the missing keys of the path; created tells whether its last key is new.
    int32_t CreateKey(Hive hive, const KeyPath& path, bool* created = nullptr);
    // A key with subkeys is deleted only when recursive (else AccessDenied). A hive itself cannot be.
    int32_t DeleteKey(Hive hive, const KeyPath& path, bool recursive = false);
    int32_t GetValue(Hive hive, const KeyPath& path, std::string_view name, RegValue& out);
    // The key must exist; the empty name is the key's default value.
    int32_t SetValue(Hive hive, const KeyPath& path, std::string_view name, const RegValue& value);
    int32_t DeleteValue(Hive hive, const KeyPath& path, std::string_view name);
    // Subkeys in alphabetical order (without regard to case); values in the order they were first set.
    int32_t SubKeys(Hive hive, const KeyPath& path, std::vector<std::string>& out);
    int32_t ValueNames(Hive hive, const KeyPath& path, std::vector<std::string>& out);

    // For tests: called at each step of writing the file; an exception from it
    // stops the write at that point (the change is then not made).
    enum class SaveStep { TempWritten, Renamed };
    void SetSaveHook(std::function<void(SaveStep)> hook);

    struct Node;
    struct Tree;

  private:
    template <class F>
    int32_t Change(F&& mutate);
    void RefreshLocked();
    void LoadLocked();
    bool SaveLocked(const Tree& tree);
    void Unreadable(const std::string& why);

    std::filesystem::path file_;
    std::recursive_mutex mutex_;
    std::unique_ptr<Tree> tree_;
    bool unreadable_ = false;
    struct Stamp {
        bool exists = false;
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtimeNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    } stamp_;
    std::function<void(SaveStep)> saveHook_;
};

}  // namespace os
