// Adds a remote event source to a host machine: an event source the host
// collects for another machine, named by its address or host name (typed, or
// picked in the shared network browse dialog). The caller sets Machine and
// shows the dialog modally; OK creates the source, adds it to the System Audit
// window, closes the dialog and opens the properties dialog on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/EventSources.h"
#include "contracts/Machines.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsAgent;
}

class frmAddRemoteEventSource : public ui::FormClass<frmAddRemoteEventSource>,
                                public frame::IAddRemoteEventSource {
  public:
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdBrowse = 2, CmdHelp = 3;
    static constexpr int TextAddress = 0, TextLogicalName = 1;
    static constexpr int32_t kHelpContext = helptopic::AddRemoteEventSource;
    static constexpr int32_t kSourceImage = 44;
    static constexpr int ComboType = 0;
    static constexpr int ImageBrowse = 0;
    static constexpr int FrameRemote = 0;
    static constexpr int LabelTypeCaption = 3, LabelHost = 5;

    // AllowedStringCheck's results.
    static constexpr int32_t Successful = 0, ZeroLength = 1, Unallowed = 2;

    frmAddRemoteEventSource();

    std::shared_ptr<vrdeng50::clsAgent> Machine() const { return m_Machine; }
    void Machine(std::shared_ptr<vrdeng50::clsAgent> machine) override { m_Machine = std::move(machine); }

    // frame::IAddRemoteEventSource
    ui::Form& Window() override { return *this; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 1, 2, 3, 4, 5}};
    ui::ControlArray<ui::Frame> Frames{this, "Frames", {0}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0, 1}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0}};
    ui::ControlArray<ui::ComboBox> Combos{this, "Combos", {0}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2, 3}};
    ui::Ctl<ui::StatusBar> StatusBar{this, "StatusBar"};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Texts_Change(int Index);
    void Combos_Click(int Index);
    void Labels_Change(int Index);
    void Images_Click(int Index);
    void Commands_Click(int Index);
    void BrowseMachines_WriteHostAndOS(const std::string& Host, const std::string& IPAddress,
                                       const std::string& OSName);

    // Self-test 41: the logical name's character rule.
    bool unit_testAllowedStringCheck(std::string& message);

    static std::string RemoveBlanks(const std::string& text);
    static bool IsAllowedChar(char c);
    static int32_t AllowedStringCheck(const std::string& text);
    // The address box: a host name or a dotted IPv4 address.
    static int32_t AddressCheck(const std::string& text);
    static void ReportStringCheck(const std::string& fieldName, int32_t result);
    // The first property name that reads "SYSTEM NAME" trimmed, in any case; -1 when none.
    static int32_t SystemNamePosition(const std::vector<std::string>& names);
    // The logical name's length limit for a type; never below 1.
    static int32_t LogicalNameLimit(int32_t maxNameLength, const std::string& typeText);

    std::shared_ptr<vrdeng50::clsAgent> m_Machine;
    bool m_FirstActivate = false;
    bool m_NameFollowsAddress = false;

  protected:
    void Design() override;

  private:
    void FillRemoteSourceTypes();
    void SetTypeCaption(const std::string& caption);
    void Browse();
    void Ok();
    void FocusWhole(int index);
    void ReleaseBrowse();

    std::shared_ptr<frame::IBrowseMachines> browse_;
    int browseToken_ = 0;
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Own, core::Help}};
    core::EventGuard guard_{"frmAddRemoteEventSource"};
};
