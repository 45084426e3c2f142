// The policy page of the Load Database Wizard: Matching, Newest or Fixed, and
// the load policy a request names.
#include "core/BusyStack.h"
#include "core/PolicyPublic.h"
#include "core/PublicsVrdgui.h"
#include "databases/SimulatedError.h"
#include "databases/frmLoadDBWizard.h"
#include "engine/Databases.h"
#include "engine/Helpers.h"
#include "engine/Policy.h"
#include "rt/DateTime.h"

namespace {

// The normal images and their grey counterparts. Swap pairs them by position, so both directions
// must list section, open section and policy in the same order.
constexpr int32_t kImgSection = 12, kImgSectionOpen = 13, kImgPolicy = 16;
constexpr int32_t kImgSectionGrey = 25, kImgSectionOpenGrey = 26, kImgPolicyGrey = 24;

// A node without an image counts as 0, which is in neither set, so Swap leaves it alone.
int32_t ImageOf(const ui::Node& node) {
    const rt::Variant& v = node.Image;
    return v.IsEmpty() ? 0 : static_cast<int32_t>(v.ToLong());
}

// The image is read once per node, before the comparisons, so a replaced image is not matched
// again. An image outside the from set stays: greying a tree that is already grey finds 25, 26 and
// 24, none of them in the normal set, and changes nothing.
void Swap(ui::TreeView& tree, const int32_t (&from)[3], const int32_t (&to)[3]) {
    for (auto& node : tree.Nodes) {
        const int32_t image = ImageOf(*node);
        for (int i = 0; i < 3; ++i)
            if (image == from[i]) node->Image = rt::Variant(to[i]);
    }
}

std::vector<double> DatesOf(const std::vector<std::shared_ptr<vrdeng50::clsPolicy>>& policies) {
    std::vector<double> dates;
    for (auto& p : policies) dates.push_back(p->PolicyDate().serial);
    return dates;
}

// Turns the -1 of the index walks into null. The index must come from the same list, so callers
// take Items() once and use that list for both the dates and the lookup.
std::shared_ptr<vrdeng50::clsPolicy> At(const std::vector<std::shared_ptr<vrdeng50::clsPolicy>>& policies,
                                        int32_t index) {
    return index < 0 ? nullptr : policies[static_cast<size_t>(index)];
}

}  // namespace

// The strict comparison keeps the first of equal dates: for 0, 1990, 1995, 1995 the answer is
// index 2. If all policies are undated it is index 0.
int32_t frmLoadDBWizard::NewestIndex(const std::vector<double>& dates) {
    if (dates.empty()) return -1;
    int32_t candidate = 0;
    for (size_t i = 1; i < dates.size(); ++i)
        if (dates[i] > dates[static_cast<size_t>(candidate)]) candidate = static_cast<int32_t>(i);
    return candidate;
}

// Undated policies (0) lie before the threshold, 11 December 1972; each dated
// policy not later than the moment becomes the candidate and the threshold.
int32_t frmLoadDBWizard::MatchingIndex(const std::vector<double>& dates, double moment) {
    if (dates.empty()) return -1;
    int32_t candidate = 0;
    double threshold = rt::DateSerial(1972, 12, 11).serial;
    // For an undated policy followed by 1990, 1995 and 2000, and a moment in 1997, index 0 is
    // skipped, 1 and 2 become candidates in turn, and 2000 ends the walk with 2. If no date
    // exceeds the moment, the last index is the answer. Only an empty list gives -1.
    for (size_t i = 0; i < dates.size(); ++i) {
        if (dates[i] <= threshold) continue;
        if (dates[i] > moment) return candidate;
        candidate = static_cast<int32_t>(i);
        threshold = dates[i];
    }
    return static_cast<int32_t>(dates.size()) - 1;
}

// Each node carries its object, by which GetNode finds a policy's node and SelectedPolicy gets
// back from node to policy. The nodes start with the normal images, so a refilled tree looks
// enabled until the policy option is applied again.
void frmLoadDBWizard::FillPolicyTree() {
    core::Hourglass("Refreshing Grouping...");
    auto& app = core::App();
    clsTreeEx& tree = TreeEx();
    tree.ClearNodes();
    ui::Node& root =
        tree.AddNode({}, {}, PublicsVrdgui::Application, app.ServerName(), rt::Variant(kImgSection));
    ui::Node& committed = tree.AddNode(root, ui::tvwChild, app.PolicySection(vrdeng50::pstCommitted),
                                       "Committed", rt::Variant(kImgSection));
    AddPolicyNodes(&committed, app.PolicySection(vrdeng50::pstCommitted));
    ui::Node& work = tree.AddNode(root, ui::tvwChild, app.PolicySection(vrdeng50::pstWork), "Work",
                                  rt::Variant(kImgSection));
    AddPolicyNodes(&work, app.PolicySection(vrdeng50::pstWork));
    root.Expanded = true;
    // With nothing selected, SelectedPolicy falls back to the policy matching the period's end.
    TreeViews[TreePolicies].SelectedItem = nullptr;
    core::EndHourglass();
}

void frmLoadDBWizard::AddPolicyNodes(ui::Node* parentNode,
                                     const std::shared_ptr<vrdeng50::clsPolicySection>& section) {
    clsTreeEx& tree = TreeEx();
    for (auto& policy : section->Items()) {
        // Without a parent the policies become top-level nodes.
        if (parentNode)
            tree.AddNode(*parentNode, ui::tvwChild, policy, PolicyDisplayText(*policy),
                         rt::Variant(kImgPolicy));
        else
            tree.AddNode({}, {}, policy, PolicyDisplayText(*policy), rt::Variant(kImgPolicy));
    }
}

// Only the images change. The tree still takes clicks, which is how a click in a grey tree can
// switch to Fixed.
void frmLoadDBWizard::DisablePolicyTree() {
    Swap(TreeViews[TreePolicies], {kImgSection, kImgSectionOpen, kImgPolicy},
         {kImgSectionGrey, kImgSectionOpenGrey, kImgPolicyGrey});
}

void frmLoadDBWizard::EnablePolicyTree() {
    Swap(TreeViews[TreePolicies], {kImgSectionGrey, kImgSectionOpenGrey, kImgPolicyGrey},
         {kImgSection, kImgSectionOpen, kImgPolicy});
    // This also runs while another page is showing, so the focus moves only when the policy page
    // is visible.
    if (Frames[PagePolicy].Visible()) TreeViews[TreePolicies].TrySetFocus();
}

// A null node keeps the present selection; it does not clear it.
void frmLoadDBWizard::SelectPolicyNode(ui::Node* node) {
    if (node) TreeViews[TreePolicies].SelectedItem = ui::Ref<ui::Node>(node);
}

ui::Node* frmLoadDBWizard::GetNewestPolicyNode() {
    auto policies = core::App().PolicySection(vrdeng50::pstCommitted)->Items();
    auto newest = At(policies, NewestIndex(DatesOf(policies)));
    return newest ? TreeEx().GetNode(newest) : nullptr;
}

void frmLoadDBWizard::SelectNewestPolicy() { SelectPolicyNode(GetNewestPolicyNode()); }

// The date is compared as given, against policy dates in server time. SelectMatchingPolicy and
// SelectedPolicy therefore convert the pickers' moment first.
std::shared_ptr<vrdeng50::clsPolicy> frmLoadDBWizard::GetMatchingPolicy(rt::Date date) {
    auto policies = core::App().PolicySection(vrdeng50::pstCommitted)->Items();
    return At(policies, MatchingIndex(DatesOf(policies), date.serial));
}

ui::Node* frmLoadDBWizard::GetMatchingPolicyNode(rt::Date date) {
    auto policy = GetMatchingPolicy(date);
    return policy ? TreeEx().GetNode(policy) : nullptr;
}

void frmLoadDBWizard::SelectMatchingPolicy(rt::Date date) {
    const rt::Date server = vrdeng50::clsDateFormat().ToServerTime(date);
    if (ui::Node* node = GetMatchingPolicyNode(server)) SelectPolicyNode(node);
}

// Three outcomes: a selected policy node gives its policy, a selected root or section node gives
// null, and no selection gives the committed policy matching the period's end.
std::shared_ptr<vrdeng50::clsPolicy> frmLoadDBWizard::SelectedPolicy() {
    if (ui::Node* node = TreeViews[TreePolicies].SelectedItem.Raw().get()) {
        auto object = TreeEx().GetObject(*node);
        if (object && object->ClassName() == "clsPolicy")
            return std::dynamic_pointer_cast<vrdeng50::clsPolicy>(object);
        return nullptr;
    }
    return GetMatchingPolicy(
        vrdeng50::clsDateFormat().ToServerTime(PickerDateTime(PickerUntilDate, PickerUntilTime)));
}

// The selected option applied to the tree (showing the page, an option's click).
void frmLoadDBWizard::ApplyPolicyOption() {
    if (PolicyOptions[PolicyNewest].Value()) {
        DisablePolicyTree();
        SelectNewestPolicy();
    } else if (PolicyOptions[PolicyMatching].Value()) {
        DisablePolicyTree();
        // The end of the period decides the match, not its start.
        SelectMatchingPolicy(PickerDateTime(PickerUntilDate, PickerUntilTime));
    } else if (PolicyOptions[PolicyFixed].Value()) {
        EnablePolicyTree();
    }
}

// Fixed and Matching need a policy to name, so Next is off while, say, the Work section node is
// selected. Newest needs none, because WriteLoadPolicy sends the word "newest" instead.
void frmLoadDBWizard::ApplyNextRuleOfPolicyPage() {
    if (PolicyOptions[PolicyFixed].Value() || PolicyOptions[PolicyMatching].Value())
        Commands[CommandNext].Enabled = SelectedPolicy() != nullptr;
    else
        Commands[CommandNext].Enabled = true;
}

void frmLoadDBWizard::PolicyOptions_Click(int Index) {
    guard_("PolicyOptions_Click", [&] {
        databases::SimulatedErrorPreamble();
        // The clicked index decides what happens to the tree, while the Next rule below reads the
        // options' own values.
        if (Index == PolicyNewest) {
            DisablePolicyTree();
            SelectNewestPolicy();
        } else if (Index == PolicyMatching) {
            DisablePolicyTree();
            SelectMatchingPolicy(PickerDateTime(PickerUntilDate, PickerUntilTime));
        } else if (Index == PolicyFixed) {
            EnablePolicyTree();
        }
        ApplyNextRuleOfPolicyPage();
    });
}

// A click in the tree, greyed or not, chooses Fixed as a person's click would.
void frmLoadDBWizard::TreeViews_Click(int Index) {
    guard_("TreeViews_Click", [&] {
        databases::SimulatedErrorPreamble();
        if (Index != 0) return;
        // Read before the assignment. If Fixed was already chosen, the handler is called directly;
        // otherwise enabling the tree is left to the click that the changed option raises.
        const bool already = PolicyOptions[PolicyFixed].Value();
        PolicyOptions[PolicyFixed].Value = true;
        if (already) PolicyOptions_Click(PolicyFixed);
        Commands[CommandNext].Enabled = SelectedPolicy() != nullptr;
    });
}

// The node passed in is not used; the policy is read from the tree's selection, as in
// TreeViews_Click.
void frmLoadDBWizard::TreeViews_NodeClick(int Index, ui::Node*) {
    guard_("TreeViews_NodeClick", [&] {
        databases::SimulatedErrorPreamble();
        if (Index != 0) return;
        const bool already = PolicyOptions[PolicyFixed].Value();
        PolicyOptions[PolicyFixed].Value = true;
        if (already) PolicyOptions_Click(PolicyFixed);
        Commands[CommandNext].Enabled = SelectedPolicy() != nullptr;
    });
}

// With no policy to name (no committed policy matches), the database's current
// load policy applies.
std::string frmLoadDBWizard::PolicySummary() {
    const bool fixed = PolicyOptions[PolicyFixed].Value();
    if (!fixed && !PolicyOptions[PolicyMatching].Value()) return "Newest.";
    auto policy = SelectedPolicy();
    if (!policy) return "none matching; the database's current load policy applies.";
    return std::string(fixed ? "Fixed (" : "Matching (") + PolicyDisplayText(*policy) + ").";
}

// Needs m_Database to be set. Matching gives the policy's name with mode 2, and so does Fixed on a
// committed policy; Fixed on a work policy gives mode 3. Without a policy, name and mode both stay
// as they were, which is what PolicySummary announces.
void frmLoadDBWizard::WriteLoadPolicy() {
    if (PolicyOptions[PolicyNewest].Value()) {
        m_Database->LoadPolicyName("newest");
        m_Database->LoadPolicyMode(0);
        return;
    }
    auto policy = SelectedPolicy();
    if (!policy) return;
    const bool work = PolicyOptions[PolicyFixed].Value() && policy->PolicyType() == vrdeng50::pstWork;
    m_Database->LoadPolicyName(policy->Name());
    m_Database->LoadPolicyMode(work ? 3 : 2);
}
