// The Define Url dialog: the Vexil reporting product's base URL, kept machine-wide
// as the text value "url" of the product key, from which the System Audit
// window builds its links.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/EventGuard.h"
#include "core/StandardButtons.h"
#include "core/clsRegistryKeyVrdgui.h"
#include "ui/UI.h"

class frmGetUrl : public ui::FormClass<frmGetUrl> {
  public:
    static constexpr int TextUrl = 0;
    static constexpr int LabelUrl = 0;
    static constexpr int CommandCancel = 0, CommandOK = 1, CommandHelp = 2;
    static constexpr int32_t kInvalidUrlMessage = 2;
    static constexpr int32_t kNewInstallMessage = 47;
    static constexpr const char* kProductKey = "SOFTWARE\\Tamsel\\Qor/Management Console";
    static constexpr const char* kUrlValue = "url";

    frmGetUrl();

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    // Events: tests call them directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Commands_Click(int Index);

    // The text OK stores for what the box holds: without leading blanks and
    // trailing "/"; nullopt when it holds a backslash.
    static std::optional<std::string> StoredUrl(const std::string& entry);

  protected:
    void Design() override;

  private:
    void ClickOK();

    bool m_FirstActivation = false;
    std::unique_ptr<clsRegistryKeyVrdgui> m_Key;
    core::StandardButtons buttons_{Commands, {core::Cancel, core::OK, core::Help}};
    core::EventGuard guard_{"frmGetUrl"};
};
