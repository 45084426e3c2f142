// "Import Group Definition Set": names a group definition set file and the name
// the set is stored under. The engine reads the file and adds the set to the
// group definition sets of the policy or platform selected in the policy
// editor's policy tree; the dialog adds the set's node there. The console
// never opens the file: it passes only its path.
#pragma once

#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class clsTreeEx;

namespace vrdeng50 {
class clsGroupDefSets;
}

class frmImportGroupDefSet : public ui::FormClass<frmImportGroupDefSet> {
  public:
    static constexpr int TextFile = 0, TextName = 1;
    static constexpr int CommandBrowse = 0, CommandOK = 1, CommandCancel = 2, CommandHelp = 3;
    static constexpr int DialogOpen = 0;
    static constexpr int32_t kSetImage = 14;
    static constexpr const char* kTitle = "Import Group Definition Set";

    frmImportGroupDefSet();

    // Set by the caller: the collection that receives the set, and the policy
    // tree of the policy editor the command came from (its selected node is
    // the policy or platform). Both are released when the dialog unloads.
    std::shared_ptr<vrdeng50::clsGroupDefSets> GroupDefSets;
    clsTreeEx* PolicyTree = nullptr;

    // The set name of a file name: after the last "/" or "\", without the
    // extension from the last ".".
    static std::string BaseName(const std::string& path);

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    ui::ControlArray<ui::CommonDialog> CommonDialogs{this, "CommonDialogs", {0}};

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void Browse();
    void Import();
    bool ChooseExportedSet(const std::string& path, std::string& chosen);
    void SelectText(int Index);

    bool autoName_ = true;
    core::StandardButtons buttons_{Commands, {core::Own, core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmImortGroupDefSet"};
};
