// The classic layout's one-page dialog that adds an event source, a real-time
// event source or a user information source to one machine: the caller calls
// Init with the machine and the kind and shows it modally; OK creates the
// source, updates the System Audit window and opens the properties dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/EventSources.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgent;
}

class frmAddPlatform : public ui::FormClass<frmAddPlatform>, public frame::IAddPlatformDialog {
  public:
    static constexpr int CmdHelp = 0, CmdOK = 1, CmdCancel = 2;
    static constexpr int32_t kDesignHelpContext = helptopic::AddEventSource;
    static constexpr int ComboType = 0;
    static constexpr int TextName = 0;
    static constexpr int LabelMachine = 1, LabelOS = 4;

    // What a kind asks: the caption's suffix and the help context.
    struct KindTexts {
        const char* caption;
        int32_t helpContext;
    };
    static KindTexts TextsOfKind(int32_t kind);
    // What a created source of a platform kind gets: the busy text and the tree image.
    struct CreateTexts {
        const char* busy;
        int32_t treeImage;
    };
    static CreateTexts TextsOfCreatedKind(int32_t kind);

    frmAddPlatform();

    void Init(std::shared_ptr<vrdeng50::clsAgent> machine, int32_t kind);

    // frame::IAddPlatformDialog
    ui::Form& Window() override { return *this; }
    void Machine(std::shared_ptr<vrdeng50::clsAgent> machine) override { m_Machine = std::move(machine); }
    void Kind(int32_t kind) override { m_Kind = kind; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Combos_Click(int Index);
    void Texts_Click(int Index);
    void Texts_GotFocus(int Index);
    void Commands_Click(int Index);

    std::shared_ptr<vrdeng50::clsAgent> m_Machine;
    int32_t m_Kind = 0;
    bool m_FirstActivate = false;
    bool m_AutoName = false;

  protected:
    void Design() override;

  private:
    void FillPlatformTypes();
    void Ok();

    core::StandardButtons buttons_{Commands, {core::Help, core::OK, core::Cancel}};
    core::EventGuard guard_{"frmAddPlatform"};
};
