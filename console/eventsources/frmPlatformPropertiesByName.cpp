// The event source properties dialog's protocol by name, as the System Audit
// window's commands open it through the window registry.
#include "engine/Engine.h"
#include "eventsources/frmPlatformProperties.h"

void frmPlatformProperties::SetProperty(std::string_view name, const rt::Variant& value) {
    if (name == "Platform") Platform(std::dynamic_pointer_cast<vrdeng50::clsLogPlatformInstance>(value.ToObject()));
    else if (name == "StartUpTab") StartUpTab(value.ToLong());
    else if (name == "MachineName") MachineName(value.ToString());
    else if (name == "NewPlatform") NewPlatform(value.ToBool());
    else FormClass::SetProperty(name, value);
}

rt::Variant frmPlatformProperties::GetProperty(std::string_view name) {
    if (name == "Cancelled") return rt::Variant(Cancelled());
    if (name == "Platform") return rt::Variant(rt::ObjectPtr(Platform()));
    return FormClass::GetProperty(name);
}
