// "Edit Rule": one policy or attention rule of a policy open in the policy
// editor, its seven fields, severity, ID and description. The dialog records
// its change itself, as one step of the rule list's undo history: OK changes
// the rule, Cancel of a rule added just before removes it again. Shown
// modally over the frame; it unloads itself on OK and Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsEventRule;
}

class frmMDIGroupingPolicy;
class clsUndoPolicyAction;

class frmEditRule : public ui::FormClass<frmEditRule> {
  public:
    // The boxes, labels and icons: the seven fields, then severity, ID and description.
    static constexpr int TextWho = 0, TextWhat = 1, TextWhen = 2, TextWhere = 3, TextOnWhat = 4,
                         TextWhereFrom = 5, TextWhereTo = 6, TextSeverity = 7, TextID = 8,
                         TextDescription = 9;
    static constexpr int kFieldBoxes = 7;
    // Frame 0 holds the description and the buttons, frame 1 severity and ID.
    static constexpr int FrameDescription = 0, FrameSeverity = 1;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr int32_t kHelpPolicyRule = helptopic::PolicyRule,
                             kHelpAttentionRule = helptopic::AttentionRule,
                             kHelpSeverity = helptopic::Severity;
    // Catalogue message "Invalid field value." (its help topic; the box says what is wrong).
    static constexpr int32_t kInvalidFieldValue = 0;
    static constexpr int32_t kMinSeverity = 1, kMaxSeverity = 99;

    frmEditRule();

    // Set by the caller before it shows the dialog; released when it unloads.
    std::shared_ptr<vrdeng50::clsEventRule> Rule;
    // The rule was added just before the dialog opened: Cancel removes it.
    bool IsNewRule = false;
    // The editor window whose rule undo stacks receive the change.
    frmMDIGroupingPolicy* GroupingPolicy = nullptr;
    // The box (0 to 9) that gets the focus at the first activation; 0 again after the unload.
    int32_t StartField = 0;

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // The image of the shared image list each box's icon shows.
    static int32_t FieldImage(int Index);
    // Whether a field box may hold the character: a to z in either case, 0 to 9, "-", "_", "$", "#", blank.
    static bool AllowedInField(char32_t c);

    // Events: tests and self-tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Texts_GotFocus(int Index);
    void Texts_LostFocus(int Index);
    void Pictures_Paint(int Index);
    void Commands_Click(int Index);

    // Self-test step of the policy editor's tests: the severity entered and OK pressed.
    bool testfrmEditRule_Severity(int32_t& severity);

  protected:
    void Design() override;

  private:
    bool IsAttentionRule() const;
    void FillFromRule();
    void ApplyOKRule();
    void ClickOK();
    void ClickCancel();
    // One step of the editor's undo for the rule's list (RecordRulesStep): a
    // refused one is taken back, putBack undoes what the builder wrote before
    // the refusal, and the failure passes on.
    void Record(bool attention, const std::function<void(clsUndoPolicyAction&)>& build,
                const std::function<void()>& putBack = {});
    static void SelectAll(ui::TextBox& box);

    bool firstActivation_ = false;
    // While the boxes are filled from the rule: its texts are shown as stored.
    bool filling_ = false;
    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmEditRule"};
};
