// The per-user application settings (GetSetting, SaveSetting, DeleteSetting,
// GetAllSettings): text values by application, section and key, kept in the
// registry of the current user at
//   HKEY_CURRENT_USER\Software\Program Settings\<application>\<section>
// with the key as the value name. A backslash in the application or section
// name separates subkeys ("Qor/Management Console\WindowStates" is two keys).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os {

// The fixed key of the application settings below HKEY_CURRENT_USER.
inline constexpr std::string_view kAppSettingsKey = "Software\\Program Settings";

// The text of the setting, or def when it is absent (a number value reads as its decimal text).
std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view def = {});
// Raises 5 for an empty application, section or key name, 75 when the store cannot be written.
void SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value);
// Delete an application's settings, one section, or one key. Raises 5 when it is not there.
void DeleteSetting(std::string_view app);
void DeleteSetting(std::string_view app, std::string_view section);
void DeleteSetting(std::string_view app, std::string_view section, std::string_view key);
// The keys and values of a section in the order they were first saved; empty when there is none.
std::vector<std::pair<std::string, std::string>> GetAllSettings(std::string_view app,
                                                                std::string_view section);

}  // namespace os
