/*
 * Lets the user edit one machine-wide registry value, the base URL. Loading only arms a flag; the
 * first activation opens the product key for reading, keeps it in m_Key and puts the stored text
 * in the box. OK passes the box through StoredUrl, opens the key again for writing and stores the
 * result. A missing key closes the dialog, while a refused text leaves it open.
 */
#include "reporting/frmGetUrl.h"

#include <algorithm>
#include <cctype>

#include "contracts/Reporting.h"
#include "core/ErrorFeedback.h"
#include "os/Registry.h"

namespace {

// The size test comes first so that b can be indexed by a's positions. The casts matter because
// std::tolower is undefined for negative char values.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

static const frame::WindowRegistration registration{
    frame::wnd::GetUrl, [] { return std::shared_ptr<ui::Form>(frmGetUrl::instancePtr()); }};

frmGetUrl::frmGetUrl() : FormClass("frmGetUrl") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmGetUrl::Design() {
    Caption = "Define Url";
    SetFixedDialog();
    SetClientSize(6180, 1260);
    Labels[LabelUrl].Caption = "Enter Url:";
    Labels[LabelUrl].Move(120, 180, 975, 255);
    Texts[TextUrl].Move(1140, 135, 4905, 315);
    buttons_.Design();
    Commands[CommandOK].Move(2760, 720, 1035, 375);
    Commands[CommandCancel].Move(3885, 720, 1035, 375);
    Commands[CommandHelp].Move(5010, 720, 1035, 375);
    SetTabOrder({&Texts[TextUrl], &Commands[CommandOK], &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmGetUrl::Form_Load() { m_FirstActivation = true; }

void frmGetUrl::Form_Activate() {
    // Only noted inside the guarded body; the window unloads, and so resets m_Key, once that body
    // has ended.
    bool close = false;
    guard_("Form_Activate", [&] {
        if (!m_FirstActivation) return;
        m_FirstActivation = false;
        m_Key = std::make_unique<clsRegistryKeyVrdgui>();
        m_Key->Handle(os::HKEY_LOCAL_MACHINE);
        m_Key = m_Key->OpenKey(kProductKey, os::KEY_READ);  // message 39 when missing
        if (m_Key->Handle() == 0) {
            ErrorFeedback::ShowFeedback(kNewInstallMessage, "", ui::vbOKOnly, "");
            close = true;
            return;
        }
        for (const auto& name : m_Key->ValueNames()) {
            if (name != kUrlValue) continue;
            Texts[TextUrl].Text = m_Key->Value(kUrlValue).ToString();
            Texts[TextUrl].SelStart = static_cast<int32_t>(Texts[TextUrl].Text().size());
            break;
        }
    });
    if (close) Unload();
}

void frmGetUrl::Form_Unload(bool&) { m_Key.reset(); }

void frmGetUrl::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        if (buttons_.HandleStandardCommand(Index)) return;  // Cancel unloads, Help shows the topic
        if (Index == CommandOK) ClickOK();
    });
}

// For example "  ab/c//" gives "ab/c". An entry of nothing but blanks gives an empty text, not
// nullopt: find_first_not_of then returns npos, which std::min cuts down to the size that substr
// accepts.
std::optional<std::string> frmGetUrl::StoredUrl(const std::string& entry) {
    std::string text = entry.substr(std::min(entry.find_first_not_of(' '), entry.size()));
    if (text.find('\\') != std::string::npos) return std::nullopt;
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

void frmGetUrl::ClickOK() {
    auto text = StoredUrl(Texts[TextUrl].Text);
    if (!text) {
        ErrorFeedback::ShowFeedback(kInvalidUrlMessage, "", ui::vbOKOnly, "");
        Texts[TextUrl].TrySetFocus();
        return;
    }
    // Value names match case-blind and keep their first spelling: another
    // spelling goes first, so that the value is "url" exactly.
    std::vector<std::string> names;
    // m_Key is the read handle kept since the first activation; without it the list stays empty
    // and no other spelling is removed.
    if (m_Key) names = m_Key->ValueNames();
    clsRegistryKeyVrdgui machine;
    machine.Handle(os::HKEY_LOCAL_MACHINE);
    auto product = machine.OpenKey(kProductKey, os::KEY_WRITE);  // message 39 when it cannot be written
    if (product->Handle() != 0) {
        for (const auto& name : names)
            if (name != kUrlValue && SameNoCase(name, kUrlValue)) product->DeleteValue(name);
        product->SetValue(kUrlValue, rt::Variant(*text));
    }
    Unload();
}
