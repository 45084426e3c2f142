// The Password Property dialog: changes the value of a password property. The
// caller sets the current value and how a typed current password is checked,
// shows it modally, reads Cancelled and NewPassword, then clears both.
#pragma once

#include <cstdint>
#include <string>

#include "core/EventGuard.h"
#include "core/PropertyList.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmPasswordProperty : public ui::FormClass<frmPasswordProperty>, public frame::IPasswordPropertyDialog {
  public:
    static constexpr int TextCurrent = 0, TextNew = 1, TextConfirm = 2;
    static constexpr int CommandOK = 0, CommandCancel = 1;
    static constexpr int32_t kMsgInvalidCurrent = 62, kMsgMismatch = 63;

    frmPasswordProperty();

    // frame::IPasswordPropertyDialog.
    ui::Form& Window() override { return *this; }
    void SetCurrentPassword(const std::string& value) override { m_CurrentPassword = value; }
    void SetVerifier(Verifier verifier) override { verifier_ = std::move(verifier); }
    std::string NewPassword() override { return m_NewPassword; }
    bool Cancelled() override { return m_Cancelled; }
    void ClearPasswords() override;

    // Which properties are passwords, and how their values are shown.
    static bool IsPasswordProperty(const std::string& name) { return core::IsPasswordProperty(name); }
    static std::string PasswordCharStr(const std::string& value) { return core::PasswordCharStr(value); }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1}};

    // Events (tests call them directly).
    void Form_Load() override;
    void Form_Activate() override;
    void Commands_Click(int Index);

  protected:
    void Design() override;

  private:
    void ClickOK();

    std::string m_CurrentPassword, m_NewPassword;
    Verifier verifier_;
    bool m_Cancelled = true;
    bool m_FirstActivation = false;
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel}};
    core::EventGuard guard_{"frmPasswordProperty"};
};
