// The link from a loaded GEM database to the Vexil reporting product: the
// machine-wide base URL, checked, followed by a query, handed to the desktop's
// opener as one argument.
#include <cctype>

#include "audit/frmMDIAuditSystem.h"
#include "contracts/Reporting.h"
#include "core/ErrorFeedback.h"
#include "core/Shell.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "os/Registry.h"
#include "os/Shell.h"
#include "rt/Error.h"

namespace {

// Only the backslash separates registry keys, so the forward slash is part of the last key's name.
constexpr const char* kProductKey = "SOFTWARE\\Tamsel\\Qor/Management Console";
constexpr int32_t kNewInstallMessage = 47;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool frmMDIAuditSystem::IsVexilBaseUrl(std::string_view base) {
    size_t authority = 0;
    if (StartsWithNoCase(base, "http://"))
        authority = 7;
    else if (StartsWithNoCase(base, "https://"))
        authority = 8;
    else
        return false;
    if (authority >= base.size() || base[authority] == '/' || base[authority] == '?' ||
        base[authority] == '#')
        return false;  // no host
    // Refuses blanks and control characters. As the bytes are unsigned, those from 0x80 up pass
    // instead of turning negative.
    for (unsigned char c : base)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string frmMDIAuditSystem::VexilCatalogQuery(std::string_view databaseName) {
    // Only the name is encoded, so a character such as & in it cannot split the query.
    return std::string(kVexilOverviewQuery) + os::PercentEncode(databaseName);
}

void frmMDIAuditSystem::OpenVexilHotlink(std::string_view text) {
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    auto product = machine.OpenKey(kProductKey, os::KEY_READ);  // message 39 when missing
    if (!product || product->Handle() == 0) {
        ErrorFeedback::ShowFeedback(kNewInstallMessage, "", ui::vbOKOnly, Caption.Get());
        return;
    }
    bool hasUrl = false;
    for (const auto& name : product->ValueNames())  // a key without values says nothing
        if (name == "url") hasUrl = true;
    if (!hasUrl) {
        frame::OpenModal<ui::Form>(frame::wnd::GetUrl);
        return;
    }
    const std::string base = product->Value("url").ToString();
    if (!IsVexilBaseUrl(base)) {
        ui::MsgBox(
            "The Vexil browser URL '" + base + "' is not an http or https address; the report is not opened.",
            ui::vbExclamation, Caption.Get());
        return;
    }
    // The text is appended as it stands, so the caller must have encoded it already.
    const std::string url = base + std::string(text);
    const int32_t code = PublicsVrdgui::OpenInDefaultBrowser(url);
    // ShellExecute reports success by a value above 32: 32 raises, 33 does not.
    if (code <= 32) rt::Raise(code, "frmMDIAuditSystem", PublicsVrdgui::ShellExecuteErrMsg(code));
}
