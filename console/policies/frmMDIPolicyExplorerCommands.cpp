// The Policy Explorer's commands: the frame's action ids, the menus and tools
// they enable, the context menus, and renaming by label edit.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/BusyStack.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Application.h"
#include "engine/Policy.h"
#include "frame/PaneContextMenu.h"
#include "frame/ToolTable.h"
#include "frame/frmMain.h"
#include "policies/frmMDIPolicyExplorer.h"
#include "policies/frmMDIPolicyExplorerParts.h"
#include "rt/Strings.h"

using PublicsVrdgui::Application;
using vrdeng50::clsPolicy;
using vrdeng50::clsPolicySection;
namespace act = frame::act;

namespace {

// CmdNewPolicy adds this hint only when the dialog was confirmed and the policy was not yet
// created. A later failure, such as one while adding the tree node, is reported without it,
// because the name had been accepted by then.
constexpr const char* kNewPolicyHint =
    "Creation of policy failed.\r\n\r\nHint: The Policy Name may already exist or contain illegal "
    "characters. "
    "\r\nOnly a-z, A-Z, 0-9, '-', '_', '$', '#' and spaces are allowed.";

using policyexplorer::LoggedOn;

// "... currently has <n> characters, but can only contain up to 45 characters." and the advice.
std::string TooLongText(const std::string& start, size_t length, const std::string& advice) {
    // The number follows the start text directly, so each caller ends that text with a blank.
    return start + std::to_string(length) + " characters, but can only contain up to " +
           std::to_string(frmMDIPolicyExplorer::kMaxPolicyNameLength) + " characters.\r\n" + advice;
}

}  // namespace

// ---- names ---------------------------------------------------------------------------------

bool frmMDIPolicyExplorer::IsAllowedNameChar(char c) {
    // Folding A to Z by hand keeps the answer independent of the locale: 'Q' becomes 'q' and
    // passes, while a byte of an accented or multi-byte character falls in none of the ranges.
    char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '$' ||
           c == '#' || c == ' ';
}

// An empty name passes, since the loop meets no character to refuse. A caller that must not accept
// one has to test for it separately.
bool frmMDIPolicyExplorer::HasOnlyAllowedChars(const std::string& name) {
    for (char c : name)
        if (!IsAllowedNameChar(c)) return false;
    return true;
}

// The limit itself is still allowed. The size is counted in bytes, which equals the number of
// characters for a name that passes the second test, as the permitted ones take one byte each.
bool frmMDIPolicyExplorer::IsAllowedPolicyName(const std::string& name) {
    return static_cast<int32_t>(name.size()) <= kMaxPolicyNameLength && HasOnlyAllowedChars(name);
}

// Names are compared in upper case, so two that differ only in case count as the same. The suffix
// is put on the original name each time and does not pile up: with "Duplicate of A" and "Duplicate
// of A-2" present, the third round returns "Duplicate of A-3". Only the work section is searched,
// and the result may exceed the length limit, so the caller checks it afterwards.
std::string frmMDIPolicyExplorer::UniquePolicyName(const std::string& name) {
    auto work = Application->PolicySection(vrdeng50::pstWork)->Items();
    std::string candidate = name;
    for (int32_t n = 2;; ++n) {
        const std::string wanted = rt::UCase(candidate);
        bool taken = false;
        for (const auto& policy : work)
            if (rt::UCase(policy->Name()) == wanted) {
                taken = true;
                break;
            }
        if (!taken) return candidate;
        candidate = name + "-" + std::to_string(n);
    }
}

// ---- helpers -------------------------------------------------------------------------------

ui::Node* frmMDIPolicyExplorer::SectionNode(int32_t sectionType) {
    return PolicyTree().GetNode(Application->PolicySection(sectionType));
}

// A null parent puts the node at the top level of the tree. The new node becomes the selection,
// which callers rely on: the commands act on the selected policy, and CmdDuplicatePolicy starts
// its label edit right after this call.
ui::Node& frmMDIPolicyExplorer::AddSelectedPolicyNode(ui::Node* parent, const Ptr<clsPolicy>& policy,
                                                      const std::string& text) {
    clsTreeEx& tree = PolicyTree();
    ui::Node& node = parent ? tree.AddNode(*parent, ui::tvwChild, policy, text, rt::Variant(kImagePolicy))
                            : tree.AddNode({}, {}, policy, text, rt::Variant(kImagePolicy));
    core::SelectAndShow(node);
    return node;
}

// Gives the selected policy only if it lies in the work section and GetGroupingPolicy finds no
// open window for it, otherwise null. Rename and Commit both take their availability from this, so
// a policy being edited in a window can be neither renamed nor committed from the tree.
std::shared_ptr<clsPolicy> frmMDIPolicyExplorer::IdleWorkPolicy() {
    auto policy = GetSelectedPolicy();
    if (!policy) return nullptr;
    auto section = policy->Section();
    if (!section || section->SectionType() != vrdeng50::pstWork) return nullptr;
    if (GetGroupingPolicy(policy, true)) return nullptr;
    return policy;
}

// A window already open for the policy is shown again instead of making a second one. What counts
// as already open is decided by sameObjectOnly, which goes on to GetGroupingPolicy: CmdOpenPolicy
// passes true, CmdViewAutomaticPolicy passes false.
void frmMDIPolicyExplorer::OpenPolicyWindow(const Ptr<clsPolicy>& policy, bool sameObjectOnly) {
    if (auto* open = GetGroupingPolicy(policy, sameObjectOnly)) {
        open->Window().Show();
        return;
    }
    auto window = frame::MakeWindow(frame::wnd::GroupingPolicy);
    // The cast gives null both when no window was made and when the one made lacks the interface,
    // so one test covers the two cases.
    auto* editor = dynamic_cast<frame::IGroupingPolicyWindow*>(window.get());
    if (!editor) {
        frame::TellNotAvailable(frame::wnd::GroupingPolicy);
        return;
    }
    // The policy is handed over before the window is shown, so the window has its content when it
    // appears.
    editor->SetPolicy(policy);
    window->Show();
}

// ---- menus ---------------------------------------------------------------------------------

void frmMDIPolicyExplorer::UpdateMenus() {
    // Without a loaded main frame there are no menus to set.
    frmMain* frame = frmMain::Loaded();
    if (!frame) return;
    auto set = [&](frame::ActionId id, bool enabled) { frame->SetMenuState(id, enabled, false); };
    // Everything is switched off first, so an action not named below stays disabled. This is also
    // what keeps Duplicate, Rename, Export, Delete and Commit off while nobody is logged on, as
    // they are set only inside the login branch.
    frame->DisableAllMenus();
    const bool loggedOn = LoggedOn();
    set(act::ToolsMenu, loggedOn);
    set(act::PolicyMenu, true);
    set(act::PolicyNewPolicy, CmdNewPolicy(true));
    // New Policy has just been enabled regardless of role. For a logged-on user without QOREDPOL
    // it is taken back here, so this block has to come after that line.
    if (loggedOn) {
        if (core::CurrentUserHasRole("QOREDPOL")) {
            set(act::PolicyNewPolicy, CmdNewPolicy(true));
            set(act::PolicyDuplicate, CmdDuplicatePolicy(true));
            set(act::PolicyRename, CmdRenamePolicy(true));
            set(act::PolicyExport, CmdExportPolicy(true));
        } else {
            for (frame::ActionId id :
                 {act::PolicyNewPolicy, act::PolicyDuplicate, act::PolicyRename, act::PolicyExport})
                set(id, false);
        }
        if (core::CurrentUserHasRole("QORDLPOL")) {
            set(act::PolicyDelete, CmdDeletePolicy(true));
            set(act::PolicyCommit, CmdCommitPolicy(true));
        } else {
            set(act::PolicyDelete, false);
            set(act::PolicyCommit, false);
        }
    }
    set(act::PolicyViewAutoPolicy, true);
    // Open stands in the File menu of the classic layout and in the Policy menu of both.
    set(act::FileOpen, CmdOpenPolicy(true));
    set(act::PolicyOpen, CmdOpenPolicy(true));
    set(act::ViewRefresh, true);
}

// Runs the same command methods that UpdateMenus asks with true, this time with false so that they
// act. Their results are not used, and an id that is not listed is ignored. The failure handler
// clears the hourglass because Duplicate and Export can throw between showing and ending it.
void frmMDIPolicyExplorer::Main_MenuClick(int32_t& actionId) {
    guard_(
        "Main_MenuClick",
        [&] {
            switch (actionId) {
                case act::FileOpen:
                case act::PolicyOpen:
                    CmdOpenPolicy(false);
                    break;
                case act::ViewRefresh:
                    RefreshPolicies();
                    break;
                case act::PolicyNewPolicy:
                    CmdNewPolicy(false);
                    break;
                case act::PolicyDuplicate:
                    CmdDuplicatePolicy(false);
                    break;
                case act::PolicyRename:
                    CmdRenamePolicy(false);
                    break;
                case act::PolicyCommit:
                    CmdCommitPolicy(false);
                    break;
                case act::PolicyDelete:
                    CmdDeletePolicy(false);
                    break;
                case act::PolicyViewAutoPolicy:
                    CmdViewAutomaticPolicy(false);
                    break;
                case act::PolicyExport:
                    CmdExportPolicy(false);
                    break;
                default:
                    break;
            }
        },
        [] { core::CancelHourglass(); });
}

void frmMDIPolicyExplorer::TreeViews_MouseDown(int Index, int Button, int, float X, float Y) {
    guard_("TreeViews_MouseDown", [&] {
        if (Index != TreePolicies || Button != ui::vbRightButton) return;
        ui::TreeView& tree = TreeViews[TreePolicies];
        ui::Node* node = tree.HitTest(X, Y);
        if (!node) return;
        // The selection moves to the clicked node before the menu is built, because the checks in
        // ShowContextMenu ask about the selected policy and not about the node they are given.
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        // The menu once the click has ended: a command it runs selects the node
        // it leaves behind, and the tree's own handling of the click comes first.
        std::weak_ptr<rt::Object> self = weak_from_this();
        // The form is held weakly, so a waiting menu does not keep it alive. The node is held
        // strongly, so the pointer stays valid even if the node leaves the tree meanwhile; IsAlive
        // then tells whether it may still be used.
        std::shared_ptr<ui::Node> clicked = tree.Nodes.Shared(*node);
        ui::Post([self, clicked] {
            auto keep = self.lock();
            if (!keep || !clicked->IsAlive()) return;
            static_cast<frmMDIPolicyExplorer*>(keep.get())->ShowContextMenu(*clicked);
        });
    });
}

// The class name of the object behind the node picks the menu. A node without an object, or a
// section other than the work section, leaves the menu name empty and nothing pops up.
void frmMDIPolicyExplorer::ShowContextMenu(ui::Node& node) {
    guard_("TreeViews_MouseDown", [&] {
        // This runs from a posted call, so the form may have been unloaded since the click.
        if (!IsLoaded() || !tree_) return;
        rt::ObjectPtr object = tree_->GetObject(node);
        std::string cls = object ? object->ClassName() : std::string();
        std::string menu;
        std::vector<frame::MenuEntryState> states;
        if (cls == "clsPolicySection") {
            auto section = std::dynamic_pointer_cast<clsPolicySection>(object);
            if (section && section->SectionType() == vrdeng50::pstWork) {
                states.push_back({"mnuPoliciesNewPolicy", true});
                menu = "mnuPolicies";
            }
        } else if (cls == "clsPolicy") {
            // The commands do not look at roles themselves, so each entry joins the role with the
            // command's own check. Without the role the check is not even called.
            const bool edit = core::CurrentUserHasRole("QOREDPOL"),
                       remove = core::CurrentUserHasRole("QORDLPOL");
            states.push_back({"mnuPolicyDuplicate", edit && CmdDuplicatePolicy(true)});
            states.push_back({"mnuPolicyRename", edit && CmdRenamePolicy(true)});
            states.push_back({"mnuPolicyDelete", remove && CmdDeletePolicy(true)});
            states.push_back({"mnuPolicyCommit", remove && CmdCommitPolicy(true)});
            menu = "mnuPolicy";
        }
        if (!menu.empty()) frame::PopupContextMenu(*this, menu, states);
    });
}

// ---- renaming --------------------------------------------------------------------------------

void frmMDIPolicyExplorer::TreeViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_(
        "TreeViews_BeforeLabelEdit",
        [&] {
            if (Index == TreePolicies && !CmdRenamePolicy(true)) Cancel = true;
        },
        [&] { Cancel = true; });
}

// This is where a rename takes effect; CmdRenamePolicy only opens the label for editing. The new
// text goes to the selected policy, so the selection must still be on the edited node.
void frmMDIPolicyExplorer::TreeViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    if (Index != TreePolicies) return;
    guard_(
        "TreeViews_AfterLabelEdit",
        [&] {
            auto policy = GetSelectedPolicy();
            // An abandoned edit hands over the empty text: nothing to rename.
            if (!policy || NewString.empty()) {
                Cancel = true;
                return;
            }
            // Blanks at both ends are dropped before the tests, so they do not count towards the
            // length: "TestSpace  " is checked and stored as "TestSpace".
            const std::string name = rt::Trim(NewString);
            if (!IsAllowedPolicyName(name)) {
                Cancel = true;
                if (static_cast<int32_t>(name.size()) > kMaxPolicyNameLength)
                    ui::MsgBox(TooLongText("The Policy Name currently has ", name.size(),
                                           "Please shorten your input."),
                               ui::vbExclamation + ui::vbOKOnly, Caption());
                return;
            }
            // If the policy refuses the name by throwing, the failure handler sets Cancel, so the
            // tree does not keep a label that was not stored.
            policy->Name(name);
        },
        [&] { Cancel = true; });
}

// ---- the commands ----------------------------------------------------------------------------

bool frmMDIPolicyExplorer::CmdOpenPolicy(bool checkOnly) {
    auto policy = GetSelectedPolicy();
    if (!policy) return false;
    if (!checkOnly) OpenPolicyWindow(policy, true);
    return true;
}

bool frmMDIPolicyExplorer::CmdNewPolicy(bool checkOnly) {
    if (checkOnly) return true;
    std::shared_ptr<frame::INewPolicyDialog> dialog;
    bool created = false;
    try {
        dialog = frame::OpenModal<frame::INewPolicyDialog>(frame::wnd::NewPolicy, {}, frmMain::Loaded());
        // Backing out of the dialog is not a failure, so the result is true.
        if (!dialog || dialog->Cancelled()) return true;
        auto work = Application->PolicySection(vrdeng50::pstWork);
        ui::Node* workNode = PolicyTree().GetNode(work);
        auto policy = work->Add(dialog->NewPolicyName(), dialog->DuplicatePolicy());
        // From here on the policy exists, and an error can no longer be blamed on its name. The
        // handler below chooses its message by this flag.
        created = true;
        AddSelectedPolicyNode(workNode, policy, policy->Name());
        return true;
    } catch (...) {
        rt::CaptureCurrentException();
        if (!created && dialog && !dialog->Cancelled())
            guard_.Report("CmdNewPolicy", core::ErrorDialog{kCaption, ui::vbCritical, true, kNewPolicyHint});
        else
            guard_.Report("CmdNewPolicy");
        return false;
    }
}

bool frmMDIPolicyExplorer::CmdDuplicatePolicy(bool checkOnly) {
    if (checkOnly) return true;
    auto policy = GetSelectedPolicy();
    if (!policy) return true;
    core::Hourglass("Duplicating Policy '" + PolicyDisplayText(*policy) + "'...");
    // The prefix adds 13 characters, so with a limit of 45 a source name of up to 32 fits; if the
    // name is taken, a suffix such as "-2" lowers that to 30. That is why the length is tested on
    // the finished name.
    const std::string name = UniquePolicyName("Duplicate of " + policy->Name());
    if (IsAllowedPolicyName(name)) {
        auto copy = Application->PolicySection(vrdeng50::pstWork)->Add(name, policy);
        // The copy goes under the work section even if the source is a committed policy.
        AddSelectedPolicyNode(SectionNode(vrdeng50::pstWork), copy, NodeText(*copy));
        core::EndHourglass();
        // The user names the copy at once.
        TreeViews[TreePolicies].StartLabelEdit();
        return true;
    }
    core::EndHourglass();
    const size_t length = rt::Trim(name).size();
    if (static_cast<int32_t>(length) > kMaxPolicyNameLength)
        ui::MsgBox(TooLongText("With added prefix \"Duplicate of\" the duplicated policy name will be ",
                               length, "Please rename source policy."),
                   ui::vbExclamation + ui::vbOKOnly, Caption());
    return true;
}

// Only starts the label edit. TreeViews_AfterLabelEdit checks and stores the name when the edit
// ends.
bool frmMDIPolicyExplorer::CmdRenamePolicy(bool checkOnly) {
    if (!IdleWorkPolicy()) return false;
    if (!checkOnly) TreeViews[TreePolicies].StartLabelEdit();
    return true;
}

// True means that the command applied, not that the policy was committed: it is also returned when
// the name is too long or the question is answered with no.
bool frmMDIPolicyExplorer::CmdCommitPolicy(bool checkOnly) {
    auto policy = IdleWorkPolicy();
    if (!policy) return false;
    if (checkOnly) return true;
    const size_t length = rt::Trim(policy->Name()).size();
    if (static_cast<int32_t>(length) > kMaxPolicyNameLength) {
        ui::MsgBox(TooLongText("The Policy Name currently has ", length, "Please rename policy."),
                   ui::vbExclamation + ui::vbOKOnly, Caption());
        return true;
    }
    // Like a delete, a commit cannot be undone: it asks first.
    if (ui::MsgBox("Committing makes policy '" + policy->Name() +
                       "' read-only, and it cannot be undone. Commit the policy?",
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "Commit Policy") != ui::vbYes)
        return true;
    policy->Commit();
    // The node leaves its old place and a new one is added under the committed section. The local
    // pointer keeps the policy alive between the two steps.
    if (ui::Node* node = TreeViews[TreePolicies].SelectedItem.Raw().get()) PolicyTree().RemoveNode(*node);
    AddSelectedPolicyNode(SectionNode(vrdeng50::pstCommitted), policy, NodeText(*policy));
    // The policy has left the work section, so commands such as Rename and Commit must be switched
    // off for it.
    UpdateMenus();
    return true;
}

bool frmMDIPolicyExplorer::CmdDeletePolicy(bool checkOnly) {
    auto policy = GetSelectedPolicy();
    if (!policy || policy->PolicyType() != vrdeng50::pstWork || GetGroupingPolicy(policy, true)) return false;
    if (checkOnly) return true;
    if (ui::MsgBox("Policy data will be irretrievably lost. Continue?",
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "Delete Policy") != ui::vbYes)
        return true;
    ui::TreeView& tree = TreeViews[TreePolicies];
    tree.TrySetFocus();
    // The policy is removed from its section before its node leaves the tree. If the removal
    // throws, the node stays and the tree still matches the section. RemoveSelectedNode relies on
    // the selection not having moved since the policy was read.
    policy->Section()->Remove(policy->ID());
    PolicyTree().RemoveSelectedNode();
    UpdateMenus();
    return true;
}

bool frmMDIPolicyExplorer::CmdViewAutomaticPolicy(bool checkOnly) {
    if (checkOnly) return true;
    if (auto policy = frmMain::ChooseAutomaticPolicy()) OpenPolicyWindow(policy, false);
    return true;
}

bool frmMDIPolicyExplorer::CmdExportPolicy(bool checkOnly) {
    auto policy = GetSelectedPolicy();
    if (!policy) return false;
    if (checkOnly) return true;
    // The file goes into the transfer folder: an earlier export there is replaced only when
    // the person says so, and where the file went is said.
    const std::string name = policy->Name();
    const std::string folder = core::App().TransferFolder();
    std::error_code ec;
    if (!folder.empty()) {
        // This path serves only for the question. The closing message uses the path that Export
        // returns.
        const std::string target = (std::filesystem::path(folder) / (name + ".pol")).string();
        // With the error code passed in, exists does not throw: a folder that cannot be read
        // counts as holding no such file, and the export goes on to meet the problem itself.
        if (std::filesystem::exists(target, ec) &&
            ui::MsgBox("The file '" + target + "' exists already. Replace it?",
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, "Export Policy") != ui::vbYes)
            return true;
    }
    // The hourglass starts after the question, so it does not show while the user is deciding.
    core::Hourglass("Exporting policy...");
    const std::string written = policy->Export();
    core::EndHourglass();
    ui::MsgBox("Policy '" + name + "' was exported to '" + written + "'.", ui::vbInformation,
               "Export Policy");
    return true;
}
