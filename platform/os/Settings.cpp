/*
 * Keeps a program's settings as values in the current user's hive. The functions build a key path
 * with SettingsPath and go straight to DefaultStore(), so no registry handles or access rights are
 * involved and nothing has to be closed. Reading what is missing gives a default or an empty list,
 * while saving and deleting raise an error when they fail.
 */
#include "os/Settings.h"

#include "os/Registry.h"
#include "rt/Error.h"

namespace os {

namespace {

// Each argument may add several names: app "A\B" with section "C" gives Software, Program
// Settings, A, B, C. Without a section the path ends at the application's own key, which
// DeleteSetting(app) removes.
KeyPath SettingsPath(std::string_view app, std::string_view section = {}) {
    KeyPath p = SplitKeyPath(kAppSettingsKey);
    for (auto& part : SplitKeyPath(app)) p.push_back(std::move(part));
    for (auto& part : SplitKeyPath(section)) p.push_back(std::move(part));
    return p;
}

// Tests the name as split, since that is what ends up in the path. It matters most for deleting:
// an application name that adds nothing would leave the path at the key shared by every
// application, and the delete is recursive.
void RequireName(std::string_view name) {
    if (SplitKeyPath(name).empty()) rt::Raise(rt::errc::InvalidProcedureCall);
}

std::string TextOf(const RegValue& v) { return v.type == RegType::DWord ? std::to_string(v.number) : v.text; }

}  // namespace

std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view def) {
    RegValue v;
    // Any failure counts as an absent setting. The names are not checked here, so a read with an
    // empty name does not raise.
    if (DefaultStore()->GetValue(Hive::CurrentUser, SettingsPath(app, section), key, v) != regerr::Success)
        return std::string(def);
    return TextOf(v);
}

void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value) {
    RequireName(app);
    RequireName(section);
    if (key.empty()) rt::Raise(rt::errc::InvalidProcedureCall);
    auto store = DefaultStore();
    KeyPath path = SettingsPath(app, section);
    // A value can be set only in a key that exists, so the key is created first on each save. rc
    // then holds the result of the step that failed, or of the last one.
    int32_t rc = store->CreateKey(Hive::CurrentUser, path);
    if (rc == regerr::Success)
        rc = store->SetValue(Hive::CurrentUser, path, key, RegValue::Text(std::string(value)));
    if (rc == regerr::CantWrite) rt::Raise(rt::errc::PathFileAccessError, "SaveSetting");
    if (rc != regerr::Success) rt::Raise(rt::errc::InvalidProcedureCall, "SaveSetting");
}

namespace {

void DeleteOrRaise(int32_t rc) {
    if (rc == regerr::CantWrite) rt::Raise(rt::errc::PathFileAccessError, "DeleteSetting");
    if (rc != regerr::Success) rt::Raise(rt::errc::InvalidProcedureCall, "DeleteSetting");
}

}  // namespace

void DeleteSetting(std::string_view app) {
    RequireName(app);
    // true deletes the sections below the application's key along with it; without it a key that
    // has subkeys is refused.
    DeleteOrRaise(DefaultStore()->DeleteKey(Hive::CurrentUser, SettingsPath(app), true));
}

void DeleteSetting(std::string_view app, std::string_view section) {
    RequireName(app);
    RequireName(section);
    DeleteOrRaise(DefaultStore()->DeleteKey(Hive::CurrentUser, SettingsPath(app, section), true));
}

void DeleteSetting(std::string_view app, std::string_view section, std::string_view key) {
    RequireName(app);
    RequireName(section);
    DeleteOrRaise(DefaultStore()->DeleteValue(Hive::CurrentUser, SettingsPath(app, section), key));
}

std::vector<std::pair<std::string, std::string>> GetAllSettings(std::string_view app,
                                                                std::string_view section) {
    auto store = DefaultStore();
    KeyPath path = SettingsPath(app, section);
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> out;
    if (store->ValueNames(Hive::CurrentUser, path, names) != regerr::Success) return out;
    for (const auto& n : names) {
        RegValue v;
        // The names are a snapshot, so a value that can no longer be read is left out and the rest
        // are still returned.
        if (store->GetValue(Hive::CurrentUser, path, n, v) == regerr::Success) out.emplace_back(n, TextOf(v));
    }
    return out;
}

}  // namespace os
