// Each old form once, then the allowed ones.
#include "core/WindowRegistry.h"

void OpenByHand() {
    auto window = frame::MakeWindowAs<frame::IMachineDialog>(frame::wnd::MachineProperties);
    if (!window) {
        frame::TellNotAvailable(frame::wnd::MachineProperties);
        return;
    }
    window->SetMachine(machine);
    // Split over two lines on purpose of the match: the arguments are read up to the closing
    // parenthesis, and the report names the line where Show stands.
    window->Window().Show(
        ui::vbModal, this);
    frmTestHost::instance().Show(ui::vbModal);
    Show(ui::vbModal,
         ui::MDIFrame());
}

void ShowSelf() {
    // The parentheses of Modal() are counted, so the search still reaches vbModal in the
    // conditional.
    Show(Modal() ? ui::vbModal : ui::vbModeless, ui::MDIFrame());
}

namespace id {
constexpr frame::ActionId Copy = 8;
constexpr int32_t kActionEdit = 89;
}
void Set() { frame->SetMenuState(8, true, false); }

void KeyDown(int& KeyCode) {
    constexpr int kKeyF2 = 113;
    // Not reported, as a name and not a digit follows the comparison.
    if (KeyCode == kKeyF2) Edit();
    if (KeyCode == 113) Edit();
}

bool HasRole(const char* role) {
    // In the text without spaces, HasRole( follows 19 characters after CurrentUser(), within the
    // limit of 60 and with no brace between.
    auto user = core::App().CurrentUser();
    return user && user->HasRole(role);
}
bool Paste() { return core::App().CurrentUser()->HasRole("QORADAUD"); }

void Allowed(int& KeyCode) {
    frame::OpenModal<frame::IMachineDialog>(frame::wnd::MachineProperties, {}, this);
    frame::OpenModal(frmTestHost::instance(), this);
    frame->SetMenuState(frame::act::EditCopy, true, false);
    Show(ui::vbModeless);
    const char* text = "Show(ui::vbModal)";  // Show(ui::vbModal) in a comment
    if (KeyCode == ui::vbKeyF2) Edit();
    // The closing brace after Name() ends the search for a role, so this use passes.
    if (core::CurrentUserHasRole("QORADAUD")) SetStatusText(core::App().CurrentUser()->Name());
}

void Filling() {
    filling_ = true;
    try {
        Fill();
    } catch (...) {
        // Found because the catch holds nothing but flag resets before its throw.
        filling_ = false;
        throw;
    }
    filling_ = false;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{expanding_};
}
class FlagSet {
  public:
    // The constructor's bool& parameter followed by a colon is enough to match.
    explicit FlagSet(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The head runs to the first semicolon, which lies inside the lambda just after toupper.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string TagOf(const ui::Node& node) { return node.Tag.Raw().ToString(); }
void SelectAndShow(ui::Node& node) { node.EnsureVisible(); }

void AllowedToo() {
    rt::ScopedFlag filling(filling_);
    try {
        Fill();
    } catch (...) {
        // A member access is no plain name, so this catch is not taken for a flag reset.
        grid.Redraw = true;
        throw;
    }
    for (auto& c : s) if (std::isdigit(c)) ++digits;
    const std::string upper = rt::AsciiUpper(s);
    // The helper patterns include the return type, so a call does not match.
    const std::string tag = core::TagOf(node);
}

// A layout at the window's size read from Width and Height: a maximised window keeps its restored size there.
void frmThing::Form_Resize() {
    const int32_t W = Width(), H = Height();
    const int32_t width = Width(), height = Height();
    // Passes because just the name pairs W, H and width, height are looked for.
    const int32_t startWidth = Width(), startHeight = Height();
    const int32_t shownWidth = ShownWidth(), shownHeight = ShownHeight();
}

// The lines of a wrapped label counted by hand.
int32_t WrappedLines(ui::Label& label, const std::string& text, int32_t width) { return 1; }
// A call to the shared count, with no local WrappedLines defined, is allowed.
const int32_t lines = ui::ShownTextLines(label, text, width);
