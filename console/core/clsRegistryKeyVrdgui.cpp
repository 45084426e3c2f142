/*
 * Wraps one registry key handle and turns the system's result codes into empty results, nullopt or
 * a wrapper with handle 0. CreateKey and OpenKey pass the handle they open to a new wrapper
 * through Handle, which decides whether that wrapper closes it later. Names of subkeys and values
 * are gathered by counting an index up until the system reports no more items.
 */
#include "core/clsRegistryKeyVrdgui.h"

#include "core/ErrorFeedback.h"

namespace {

constexpr size_t kDataBufferBytes = 1024;

std::string TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

std::string clsRegistryKeyVrdgui::Caption() {
    return std::string(ErrorFeedback::kApplicationTitle) + " Registry Module";
}

clsRegistryKeyVrdgui::~clsRegistryKeyVrdgui() {
    if (close_) os::Reg().CloseKey(handle_);
}

void clsRegistryKeyVrdgui::Handle(os::RegKey key) {
    if (close_) {
        os::Reg().CloseKey(handle_);
        close_ = false;
    }
    handle_ = key;
    // Predefined roots are not opened by the wrapper and 0 means no key, so neither may be closed
    // by the destructor or the next call.
    close_ = key != 0 && !os::IsPredefinedKey(key);
}

std::unique_ptr<clsRegistryKeyVrdgui> clsRegistryKeyVrdgui::CreateKey(std::string_view subKey,
                                                                      uint32_t access) {
    auto key = std::make_unique<clsRegistryKeyVrdgui>();
    os::RegKey opened = 0;
    if (os::Reg().CreateKey(handle_, subKey, access, opened) == os::regerr::Success) key->Handle(opened);
    return key;
}

std::unique_ptr<clsRegistryKeyVrdgui> clsRegistryKeyVrdgui::OpenKey(std::string_view subKey,
                                                                    uint32_t access) {
    auto key = std::make_unique<clsRegistryKeyVrdgui>();
    os::RegKey opened = 0;
    if (os::Reg().OpenKey(handle_, subKey, access, opened) == os::regerr::Success) {
        key->Handle(opened);
    } else {
        ErrorFeedback::ShowFeedback(kOpenKeyMessage, "((par)'" + std::string(subKey) + "')", 0, Caption());
    }
    return key;
}

void clsRegistryKeyVrdgui::DeleteKey(std::string_view subKey) { os::Reg().DeleteKey(handle_, subKey); }

std::optional<std::vector<std::string>> clsRegistryKeyVrdgui::Keys() {
    std::vector<std::string> names;
    for (uint32_t i = 0;; ++i) {
        std::string name;
        int32_t rc = os::Reg().EnumKey(handle_, i, name);
        if (rc == os::regerr::NoMoreItems) return names;
        // A failure part way drops the names gathered so far, so a caller never takes a partial
        // list for a whole one.
        if (rc != os::regerr::Success) return std::nullopt;
        names.push_back(std::move(name));
    }
}

rt::Variant clsRegistryKeyVrdgui::Value(std::string_view name) {
    os::RegValue v;
    if (os::Reg().QueryValue(handle_, name, v) != os::regerr::Success) return {};
    // Exactly 1024 bytes still pass; a larger value reads as Empty, whatever its type.
    if (v.DataSize() > kDataBufferBytes) return {};
    std::string text = v.text;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    switch (v.type) {
        case os::RegType::String:
            return rt::Variant(text);
        case os::RegType::ExpandString: {
            std::string expanded = os::ExpandEnvironmentStrings(text);
            if (!expanded.empty() && expanded.back() == '\0') expanded.pop_back();
            // Cuts the argument placeholders of command templates ("%1").
            size_t percent = expanded.find('%');
            if (percent != std::string::npos) expanded.resize(percent);
            // Trimming comes after the cut because the cut leaves the blank before the
            // placeholder: "app.exe %1" becomes "app.exe " and then "app.exe".
            return rt::Variant(TrimBlanks(expanded));
        }
        case os::RegType::DWord:
            // The 32 bits are kept but read as signed, so a stored 4294967295 comes back as -1.
            return rt::Variant(static_cast<int32_t>(v.number));
    }
    return {};
}

void clsRegistryKeyVrdgui::SetValue(std::string_view name, const rt::Variant& value) {
    if (!value.IsString()) return;
    os::Reg().SetValue(handle_, name, os::RegValue::Text(value.ToString()));
}

void clsRegistryKeyVrdgui::DeleteValue(std::string_view name) { os::Reg().DeleteValue(handle_, name); }

std::vector<std::string> clsRegistryKeyVrdgui::ValueNames() {
    std::vector<std::string> names;
    int32_t rc = os::regerr::Success;
    for (uint32_t i = 0; rc == os::regerr::Success; ++i) {
        std::string name;
        rc = os::Reg().EnumValue(handle_, i, name);
        if (rc == os::regerr::Success) names.push_back(std::move(name));
    }
    // Any other code means the enumeration broke off, and the partial list is discarded.
    if (rc != os::regerr::NoMoreItems) names.clear();
    return names;
}

std::optional<std::vector<std::string>> clsRegistryKeyVrdgui::Values() {
    std::vector<std::string> names;
    int32_t rc = os::regerr::Success;
    for (uint32_t i = 0; rc == os::regerr::Success; ++i) {
        std::string name;
        rc = os::Reg().EnumValue(handle_, i, name);
        if (rc == os::regerr::Success) names.push_back(std::move(name));
    }
    // The loop ends only on a code other than Success, so NoMoreItems proves the list complete; a
    // key without values still goes on to the message.
    if (rc == os::regerr::NoMoreItems && !names.empty()) return names;
    ErrorFeedback::ShowFeedback(kValuesMessage, {}, 0, Caption());
    return std::nullopt;
}
