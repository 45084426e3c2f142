// "Edit Group": the name and the significance of a group of the policy
// editor's grouping tree, in one of three modes: Rename Group, Edit Group
// Significance, New Group (the window has added the group already). On OK the
// dialog records the new display text as one step of the window's grouping
// undo history, which renames the group; Cancel only says so in Canceled.
// Shown modally over the frame; it unloads itself on OK and Cancel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsGroupDef;
}

class frmMDIGroupingPolicy;

class frmEditGroup : public ui::FormClass<frmEditGroup> {
  public:
    static constexpr int TextName = 0, TextSignificance = 1;
    static constexpr int LabelName = 0, LabelSignificance = 1;
    static constexpr int PictureCategory = 0;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    // The modes (SetAction).
    static constexpr int32_t ActionRename = 0, ActionSignificance = 1, ActionNew = 2;
    static constexpr int32_t kHelpRename = helptopic::RenameGroupDefinition,
                             kHelpSignificance = helptopic::GroupSignificance, kHelpNew = helptopic::NewGroup;
    // Catalogue message "Not a valid field value." (its help topic; the box says what is wrong).
    static constexpr int32_t kInvalidValue = 67;
    static constexpr int32_t kMinSignificance = 10, kMaxSignificance = 99;

    frmEditGroup();

    // Set by the caller before it shows the dialog.
    std::shared_ptr<vrdeng50::clsGroupDef> GroupDef;
    frmMDIGroupingPolicy* ParentWindow = nullptr;
    // 0 Rename Group, 1 Edit Group Significance, 2 New Group; -1 after the unload.
    int32_t SetAction = -1;
    // The dialog was left with Cancel; false from the first activation on, kept after the unload.
    bool Canceled() const { return m_Canceled; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::PictureBox> Pictures{this, "Pictures", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Whether a group name may hold the character: a to z in either case, 0 to 9, "-", "_", "$", "#", blank.
    static bool AllowedInName(char32_t c);

    // Events: tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Pictures_Paint(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void NameChanged();
    void SignificanceChanged();
    void ClickOK();
    // Message 67, then the box of the mode gets the focus with its text selected.
    void ShowInvalid(const std::string& text);
    // The grouping undo step; a refused rename takes it off again (see the .cpp).
    void RecordRename(const std::string& displayText);
    static void FocusAndSelect(ui::TextBox& box);

    bool m_Canceled = false;
    bool firstActivation_ = false;
    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmEditGroup"};
};
