// clsRegistryKeyVrdgui: one open registry key. A caller starts from a root key
// (Handle set to one of the predefined keys) and walks down with OpenKey or
// CreateKey, each answering a new wrapper; a wrapper closes the key it opened
// when it is released. Only OpenKey (message 39) and Values (message 44) tell
// the user of a failure; nothing raises for a refusal of the system.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/Registry.h"
#include "rt/Variant.h"

class clsRegistryKeyVrdgui {
  public:
    clsRegistryKeyVrdgui() = default;
    ~clsRegistryKeyVrdgui();
    clsRegistryKeyVrdgui(const clsRegistryKeyVrdgui&) = delete;
    clsRegistryKeyVrdgui& operator=(const clsRegistryKeyVrdgui&) = delete;

    // Closes a key this wrapper opened, then keeps the new one.
    void Handle(os::RegKey key);
    os::RegKey Handle() const { return handle_; }

    // A wrapper of the subkey, created when missing; it holds no key (handle 0)
    // when that fails.
    std::unique_ptr<clsRegistryKeyVrdgui> CreateKey(std::string_view subKey, uint32_t access);
    // A wrapper of the subkey; when it cannot be opened message 39 names it and
    // the wrapper holds no key (handle 0).
    std::unique_ptr<clsRegistryKeyVrdgui> OpenKey(std::string_view subKey, uint32_t access);
    void DeleteKey(std::string_view subKey);
    // The subkeys' names in enumeration order; nullopt when the enumeration failed.
    std::optional<std::vector<std::string>> Keys();
    // A text value (an expandable one expanded, cut before its first "%" and
    // trimmed), a 32-bit value as a Long; Empty when there is none.
    rt::Variant Value(std::string_view name);
    // Stores a text; a value of any other type is not written.
    void SetValue(std::string_view name, const rt::Variant& value);
    void DeleteValue(std::string_view name);
    // The value names in enumeration order; message 44 and nullopt when the key
    // has none or they cannot be read.
    std::optional<std::vector<std::string>> Values();
    // The value names without a message: empty when the key has none or they
    // cannot be read.
    std::vector<std::string> ValueNames();

    static constexpr int32_t kOpenKeyMessage = 39;
    static constexpr int32_t kValuesMessage = 44;
    // The caption of the wrapper's messages.
    static std::string Caption();

  private:
    os::RegKey handle_ = 0;
    bool close_ = false;
};
