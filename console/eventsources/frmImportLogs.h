// Has the server import log data: the administrator gives the account for
// the import, its password and the path of the folder that holds "\logs" as
// the server sees it; after the import the System Audit window runs its
// automatic update at once. The user name offered is the root account's; the
// last path outlives the dialog's loads; the password is never kept.
#pragma once

#include <string>

#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

class frmImportLogs : public ui::FormClass<frmImportLogs> {
  public:
    static constexpr int TextPassword = 0, TextUser = 1, TextPath = 2;
    static constexpr int CmdCancel = 0, CmdOK = 1, CmdHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::ImportLogs;

    frmImportLogs();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Texts_GotFocus(int Index);
    void Texts_KeyDown(int Index, int& KeyCode, int Shift);
    void Texts_KeyPress(int Index, int& KeyAscii);
    void Commands_Click(int Index);

    // Self-test 50: an import and the automatic update that delivers it.
    bool unit_testAutoUpdateAfterImport(std::string& message);

    // The explanation label's text.
    static std::string ExplanationText();

    std::string m_UserName;
    std::string m_LogPath;
    bool m_FirstActivate = false;

  protected:
    void Design() override;

  private:
    void Ok();
    void AfterFailedImport();

    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmImportLogs"};
};
