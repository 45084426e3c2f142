// Deletes one event source that holds collected events: the administrator
// keeps it (collect schedule Never, audit profile None, inactive, its data
// kept) or removes it completely. RemoveEventSource shows the dialog only for
// a source with collected events; the dialog brings the System Audit window
// up to date itself.
#pragma once

#include <memory>
#include <string>

#include "contracts/EventSources.h"
#include "core/EventGuard.h"
#include "core/HelpTopics.h"
#include "core/StandardButtons.h"
#include "ui/UI.h"

namespace vrdeng50 {
class clsLogPlatformInstance;
}

class frmRemoveEventSourceSelect : public ui::FormClass<frmRemoveEventSourceSelect>,
                                   public frame::IRemoveEventSource {
  public:
    static constexpr int TextSource = 0;
    using Source = std::shared_ptr<vrdeng50::clsLogPlatformInstance>;
    static constexpr int OptionKeep = 0, OptionRemove = 1;
    static constexpr int LabelKeep = 2, LabelRemove = 3;
    static constexpr int CmdOK = 0, CmdCancel = 1, CmdHelp = 2;
    static constexpr int32_t kHelpContext = helptopic::RemoveEventSource;

    frmRemoveEventSourceSelect();

    // Shows the dialog modally when the source has collected events; does nothing otherwise.
    void RemoveEventSource(Source& source) override;

    // frame::IRemoveEventSource
    ui::Form& Window() override { return *this; }

    ui::ControlArray<ui::Label> Labels{this, "Labels", {0, 2, 3}};
    ui::ControlArray<ui::TextBox> Texts{this, "Texts", {0}};
    ui::ControlArray<ui::OptionButton> Options{this, "Options", {0, 1}};
    ui::ControlArray<ui::Image> Images{this, "Images", {0, 1}};
    ui::ControlArray<ui::CommandButton> Commands{this, "Commands", {0, 1, 2}};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& Cancel) override;
    void Images_Click(int Index);
    void Labels_Click(int Index);
    void Options_Click(int Index);
    void Commands_Click(int Index);
    void Texts_Change(int Index);

    // Both update the System Audit window while it is loaded; failures reach the caller.
    static void RemoveEventSourceCompletely(const Source& source);
    static void KeepEventSource(const Source& source);
    static void SetCollectScheduleNever(const Source& source);

    Source m_EventSource;
    bool m_FirstActivate = false;

  protected:
    void Design() override;

  private:
    core::StandardButtons buttons_{Commands, {core::OK, core::Cancel, core::Help}};
    core::EventGuard guard_{"Remove Event Source"};
};
