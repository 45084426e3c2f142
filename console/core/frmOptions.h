// The options dialog: five console settings that the engine keeps
// (clsSettings), shown as the engine has them and written back when changed.
// Shown modally by the frame while a session is open; the dialog keeps no
// values of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsSettings;
}

class frmOptions : public ui::FormClass<frmOptions> {
  public:
    // Indexes of the text boxes and check boxes.
    static constexpr int TextUpdateInterval = 0, TextKeepSessionFiles = 1, TextLogonTimeout = 2;
    static constexpr int CheckThreshold = 0, CheckErrorReporting = 1;
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;

    frmOptions();

    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0, 1, 2}};
    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CheckBox> Checks{this, "Checks", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Texts_GotFocus(int Index);
    void Checks_Click(int Index);
    void Commands_Click(int Index);

    // A one-character text that is a digit "0" to "9".
    static bool IsDigit(const std::string& ch);
    // Tells the user the accepted range of the box (not in the unit-test
    // mode) and puts the stored value back into it.
    void ShowInvalidValue(int Index);

  protected:
    void Design() override;

  private:
    // The accepted range of a text box and the stored value of its setting.
    static int32_t Minimum(int index);
    static int32_t Maximum(int index);
    static int32_t Limit(int index);
    vrdeng50::clsSettings& Settings() const;  // 91 when the dialog holds none
    int32_t StoredValue(int index) const;
    // Validates and writes the fields in order; false when one was out of range.
    bool Save();

    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmOptions"};
    std::shared_ptr<vrdeng50::clsSettings> settings_;
    bool firstActivation_ = false;
};
