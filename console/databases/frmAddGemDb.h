// "Add GEM Database": creates one GEM database on the server from a name, a
// size in megabytes and a directory path. The name and the size are filtered
// while they are typed; OK checks the server's limit, the name, the size and a
// changed path before the engine creates the database, with the System Audit
// window's automatic update off meanwhile. The dialog unloads itself after a
// creation; Database then holds the new database (none after Cancel).
#pragma once

#include <memory>
#include <string>

#include "contracts/Databases.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsDatabase;
}

class frmAddGemDb : public ui::FormClass<frmAddGemDb>, public frame::IAddGemDbDialog {
  public:
    static constexpr int TextName = 0, TextSize = 1, TextPath = 2;
    static constexpr int LabelRule = 4;  // the rule of the box whose keys were refused
    static constexpr int CommandOK = 0, CommandCancel = 1, CommandHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::AddGemDatabase;

    frmAddGemDb();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1, 2}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // frame::IAddGemDbDialog
    ui::Form& Window() override { return *this; }
    std::shared_ptr<vrdeng50::clsDatabase> Database() override { return m_Database; }

    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Texts_GotFocus(int Index);
    void Commands_Click(int Index);

    // Focus to the box and its whole text selected.
    void SelectAllText(ui::TextBox& box);
    const std::string& LastName() const { return m_LastName; }

    // Self-tests.
    bool unit_testAddGemDb(std::string& message);
    bool unit_testAddGemDbFail(std::string& message);
    bool unit_testAddGemDbExist(std::string& message);
    bool unit_testGemDbLimit(std::string& message);
    bool unit_testAddGemDbServStop(std::string& message);

  protected:
    void Design() override;

  private:
    void FilterName();
    // Tells the rule of the box beside it when its filter refused or changed what was typed.
    void TellRule(int Index);
    // True when it refused a character.
    bool FilterSize();
    void ClickOK();
    void Create();

    std::shared_ptr<vrdeng50::clsDatabase> m_Database;
    std::string m_DefaultPath;
    std::string m_LastName;
    int m_NameFilterDepth = 0;
    bool m_NameRefused = false;
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"frmAddGemDb"};
};
