// The Add User Information Source Wizard's lists and the source: the
// machines, the types, the source created and removed again, its properties
// and its collect schedule.
#include <set>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/WindowRegistry.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "eventsources/CreatedSourceShown.h"
#include "eventsources/frmAddUserInformationSourceWizard.h"
#include "eventsources/frmAddUserInformationSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Convert.h"
#include "rt/DateTime.h"
#include "rt/Strings.h"

using uiswizard::IEqual;
using vrdeng50::clsAgent;
using vrdeng50::clsLogPlatformInstance;
using vrdeng50::clsSchedule;

namespace {

// Fills the lists of machines and platform types, creates the source on the chosen machine, and
// writes its properties and collect schedule. The choice travels in m_Machine, m_MachineName,
// m_OSType and m_RemoteMachine, and the created source in m_Source, which the property and
// schedule methods need. For a picked row, GetSelectedMachineName has to run with resolve before
// GetMachineOSType, which relies on the m_RemoteMachine it sets. AddLogPlatform registers a
// roll-back for the source it creates, and RemoveCreatedSource drops that roll-back again.
constexpr int32_t kHScrollBit = 1 << 20, kVScrollBit = 1 << 21;

}  // namespace

// ---- the machine list -----------------------------------------------------------------------

void frmAddUserInformationSourceWizard::FillMachines() {
    core::Hourglass("Browsing Vorlane network for Machines...");
    auto& list = ListViews[ListMachines];
    // The column and the images are set on the first fill only; a later fill replaces just the
    // rows, so no second column appears.
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Machine", list.Width());
    }
    list.ListItems.Clear();
    auto& app = core::App();
    auto root = app.AgentsRoot();
    auto add = [&](const std::shared_ptr<clsAgent>& machine, int32_t image, bool select) {
        auto& item = list.ListItems.Add(-1, {}, machine->Name(), {}, rt::Variant(image));
        if (select) item.Selected = true;
    };
    std::vector<std::shared_ptr<clsAgent>> rootMachines = root->Agents()->Items();
    for (auto& machine : rootMachines) {
        if (!machine->HasSysAgent()) continue;
        // The machine that bears the root group's own name gets the root image. The row that
        // matches m_MachineName becomes the selection, so an earlier choice survives a refill.
        add(machine, IEqual(machine->Name(), root->Name()) ? ImageRootMachine : ImageMachine,
            IEqual(machine->Name(), m_MachineName));
    }
    auto groups = root->AgentGroups()->Items();
    for (auto& group : groups)
        for (auto& machine : group->Agents()->Items())
            if (machine->HasSysAgent())
                add(machine, ImageMachine, m_Machine && IEqual(machine->Name(), m_MachineName));
    // Remote rows come last, because AddRemoteMachines compares its texts with the rows already in
    // the list.
    AddRemoteMachines(rootMachines);
    for (auto& group : groups) AddRemoteMachines(group->Agents()->Items());
    // The simulated error empties the list, so that the branch for no machines below is taken.
    if (SimulatedErrorDue()) list.ListItems.Clear();
    if (list.ListItems.Count() == 0) {
        // The text is set before the raise, so it is in place when the error reaches the caller.
        m_ErrorText = kNoMachines;
        rt::Raise(rt::errc::InvalidProcedureCall);
    }
    // No row of the machine asked for: the first row is the selection.
    if (!list.SelectedItem.Raw()) list.ListItems(1).Selected = true;
    // This waits until the rows are in, since they decide which scroll bars are visible.
    KillHorisontalScroll(ListMachines);
    core::EndHourglass();
}

// Adds one row for each pair of remote machine and collecting agent. A user information source of
// WEB1 collected by SRV1 gives the row "WEB1 (via SRV1)" with the tag SRV1. GetSelectedMachineName
// later uses the tag to tell such a row from an agent's own row.
void frmAddUserInformationSourceWizard::AddRemoteMachines(
    const std::vector<std::shared_ptr<clsAgent>>& agents) {
    auto& list = ListViews[ListMachines];
    // Holds the lower-case texts of the rows present, those of earlier calls included. A second
    // source of the same pair adds nothing, while the same remote machine seen through two agents
    // gets two rows.
    std::set<std::string> listed;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) listed.insert(rt::LCase(list.ListItems(i).Text()));
    for (auto& machine : agents)
        for (auto& source : machine->LogPlatformInstances()->Items()) {
            if (!source->IsRemote()) continue;
            const std::string text = source->RemoteMachineName() + " (via " + machine->Name() + ")";
            if (!source->IsUserInformationSource() || listed.count(rt::LCase(text))) continue;
            auto& item = list.ListItems.Add(-1, {}, text, {}, rt::Variant(ImageRemoteMachine));
            item.Tag = machine->Name();
            // The bare remote name is compared here, because m_MachineName is held without the
            // "(via ...)" part.
            if (IEqual(source->RemoteMachineName(), m_MachineName)) item.Selected = true;
            listed.insert(rt::LCase(text));
        }
}

// Takes the first selected row. With no selection, text and the members stay as they were. Without
// resolve the caller gets the text as shown, "(via ...)" included, and no member changes.
void frmAddUserInformationSourceWizard::GetSelectedMachineName(int32_t list, std::string& text, int32_t,
                                                               bool resolve) {
    auto& l = ListViews[list];
    ui::ListItem* selected = nullptr;
    for (int32_t i = 1; i <= l.ListItems.Count() && !selected; ++i)
        if (l.ListItems(i).Selected()) selected = &l.ListItems(i);
    if (!selected) return;
    text = selected->Text();
    if (!resolve) return;
    const std::string tag = selected->Tag();
    // A row without a tag is an agent's own. m_Machine is left alone here; GetMachineOSType looks
    // it up from the name.
    if (tag.empty()) {
        m_RemoteMachine = false;
        return;
    }
    m_RemoteMachine = true;
    // For a remote row m_Machine is the agent that collects, not the machine named in text.
    m_Machine = core::App().GetAgentByName(tag);
    const std::string suffix = " (via " + tag + ")";
    // With the tag SRV1 the suffix has 11 characters, so the 15 of "WEB1 (via SRV1)" are cut to
    // the 4 of "WEB1". The lower bound of 0 keeps the length from going negative when the text is
    // shorter than the suffix.
    text = rt::Left(text, std::max<int32_t>(0, rt::Len(text) - rt::Len(suffix)));
}

// A remote machine has its operating system type read from the sources that the agent in m_Machine
// collects from it. The loop runs to the end, so the last matching source with a platform type
// decides.
void frmAddUserInformationSourceWizard::GetMachineOSType(const std::string& name) {
    if (m_RemoteMachine) {
        if (!m_Machine) return;
        for (auto& source : m_Machine->LogPlatformInstances()->Items())
            if (source->RemoteMachineName() == name) {
                auto type = source->PlatformType();
                if (type) m_OSType = type->OSType();
            }
    } else if (!m_Machine || !IEqual(name, m_MachineName)) {
        // Reached when no machine is held or the name differs from m_MachineName; otherwise the
        // machine and type already held are kept. If the lookup finds nothing, m_OSType becomes
        // null, and FillUisTypes raises on that.
        m_Machine = core::App().GetAgentByName(name);
        m_OSType = m_Machine ? m_Machine->OSType() : nullptr;
    }
}

// Narrows the first column while a horizontal scroll bar shows: by 300 if there is a vertical bar
// too, else by 60. A width of 3000 becomes 2700 or 2940. Without a horizontal bar the width stays,
// but each further call with the bar still there narrows it again.
void frmAddUserInformationSourceWizard::KillHorisontalScroll(int32_t list) {
    auto& l = ListViews[list];
    int32_t style = l.StyleBits();
    if (l.HScrollVisible()) style |= kHScrollBit;
    if (l.VScrollVisible()) style |= kVScrollBit;
    if ((style & kHScrollBit) && l.ColumnHeaders.Count() > 0) {
        auto& column = l.ColumnHeaders(1);
        column.Width = column.Width() - ((style & kVScrollBit) ? 300 : 60);
    }
}

// ---- types and the source ---------------------------------------------------------------------

void frmAddUserInformationSourceWizard::FillUisTypes() {
    // The types are read once per machine; coming back to the page with the same machine keeps the
    // list and its selection.
    if (m_MachineName == m_TypesListedFor) return;
    // Another machine needs another source even if type and name stay the same, so this makes
    // AddLogPlatform pass its check for an unchanged choice.
    m_RecreateSource = true;
    core::Hourglass("Read all machine's platform types...");
    if (m_Machine) m_TypesListedFor = m_MachineName;
    auto& list = ListViews[ListTypes];
    if (list.ColumnHeaders.Count() == 0) {
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Platform Types", list.Width());
    }
    if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
    std::vector<std::string> names;
    auto& app = core::App();
    if (m_RemoteMachine) {
        core::Hourglass("Getting remote user information sources...");
        std::string osName;
        // The operating system of a remote machine is looked up by the machine's name, and
        // m_OSType supplies the second name. For a local machine both names come from m_OSType.
        app.OSTypes()->GetOSName(app.GetMachineOSID(m_MachineName), osName);
        names = GetUisTypeNames(1, osName, m_OSType->Name());
    } else {
        core::Hourglass("Getting user information sources...");
        names = GetUisTypeNames(0, m_OSType->Name(), m_OSType->Name());
    }
    // Ends the inner of the two hourglasses; the one begun at the top lasts until the rows are in.
    core::EndHourglass();
    list.ListItems.Clear();
    for (auto& name : names) list.ListItems.Add(-1, {}, name, {}, rt::Variant(ImageType));
    if (list.ListItems.Count() > 0) {
        auto& first = list.ListItems(1);
        first.Selected = true;
        // The click handler is called directly, so that the row selected by code is treated like
        // one the user clicked.
        ListViews_ItemClick(ListTypes, &first);
    }
    core::EndHourglass();
    // With the name emptied, AddLogPlatform returns before it creates anything.
    if (names.empty()) Texts[TextName].Text = "";
}

// The name is the third field of a record; a record with fewer than three fields is skipped.
std::vector<std::string> frmAddUserInformationSourceWizard::GetUisTypeNames(int32_t remote,
                                                                            const std::string& osName,
                                                                            const std::string& agentOSName) {
    std::vector<std::string> names;
    for (auto& record : core::App().GetEventSourceTypes(remote, 2, osName, agentOSName))
        if (record.size() > 2) names.push_back(record[2]);
    return names;
}

bool frmAddUserInformationSourceWizard::SourceNameExists(const std::string& name) {
    if (!m_Machine) return false;  // no machine chosen: no name in use
    for (auto& source : m_Machine->LogPlatformInstances()->Items())
        if (source->ActivePlatformName() == name) return true;
    return false;
}

// Creates the source for the chosen type and typed name. An unchanged choice returns early, so
// going back and forth between pages does not create it twice. An empty name or a type that
// m_OSType does not list returns without creating or removing anything.
void frmAddUserInformationSourceWizard::AddLogPlatform() {
    const std::string typed = Texts[TextName].Text();
    if (typed.empty()) return;
    m_SourceName = typed;
    if (m_SelectedTypeName == m_CreatedTypeName && m_SourceName == m_CreatedSourceName && !m_RecreateSource)
        return;
    m_RecreateSource = false;
    if (!m_OSType) rt::Raise(rt::errc::ObjectNotSet);
    std::shared_ptr<vrdeng50::clsPlatformType> type;
    for (auto& t : m_OSType->PlatformTypes()->Items())
        if (t->Name() == m_SelectedTypeName) {
            type = t;
            break;
        }
    if (!type) return;
    // The earlier source goes first, so that a changed choice replaces it instead of adding a
    // second one.
    if (m_Source) RemoveCreatedSource();
    core::Hourglass("Adding User Information Source");
    auto* audit = frame::LoadedAuditWindow();
    try {
        SimulatedErrorPreamble();
        auto& app = core::App();
        const std::string osId =
            m_RemoteMachine ? app.GetMachineOSID(m_MachineName) : app.OSTypes()->GetOSID(m_OSType->Name());
        // The audit window's timer is off while the source is added. Both ways out turn it on
        // again, except in unit test mode, where it stays off.
        if (audit) audit->ToggleTimer(1, false);
        // Raised inside the try, so that the handler below also restarts the timer in this case.
        if (!m_Machine) rt::Raise(rt::errc::ObjectNotSet);
        m_Source =
            m_Machine->LogPlatformInstances()->Add(type, m_SourceName, m_MachineName, m_RemoteMachine, osId);
    } catch (...) {
        rt::CaptureCurrentException();
        // The calls that follow can change the current error. The copy is put back before the
        // details text is built from it, and is then raised to the caller.
        const rt::ErrObject kept = rt::Err();
        guard_.TraceOnly("AddLogPlatform");
        if (audit) audit->ToggleTimer(1, !PublicsVrdgui::IsUnitTestMode());
        rt::Err() = kept;
        m_ErrorText = ErrorFeedback::GetErrorDetailsText();
        kept.Reraise();
    }
    if (audit) audit->ToggleTimer(1, !PublicsVrdgui::IsUnitTestMode());
    core::EndHourglass();
    // Recorded only after a successful Add, as the pair that the check for an unchanged choice
    // compares with.
    m_CreatedSourceName = m_SourceName;
    m_CreatedTypeName = m_SelectedTypeName;
    // A roll-back reports a failed removal to the user; the removals made when a source is
    // replaced are quiet.
    pages_.OnRollBack("source", [this] { RemoveCreatedSource(true); });
}

void frmAddUserInformationSourceWizard::RemoveCreatedSource() { RemoveCreatedSource(false); }

void frmAddUserInformationSourceWizard::RemoveCreatedSource(bool report) {
    if (!m_Machine || !m_Source) return;
    core::Hourglass("Removing User Information Source...");
    auto source = m_Source;
    try {
        // Through the source's own machine: another machine may be chosen since.
        auto owner = source->Agent();
        (owner ? owner : m_Machine)->LogPlatformInstances()->Remove(source);
    } catch (...) {
        rt::CaptureCurrentException();
        if (report) {
            const rt::ErrObject failed = rt::Err();
            try {
                // Raised and caught on the spot so that the current error carries the longer
                // description when Report is called.
                rt::Raise(failed.Number, failed.Source,
                          failed.Description + "\r\nThe User Information Source '" +
                              source->ActivePlatformName() + "' is still on the server.");
            } catch (...) {
                rt::CaptureCurrentException();
            }
            guard_.Report("RemoveCreatedSource");
        } else {
            rt::Err().Clear();
        }
    }
    // Done whether or not the removal succeeded. The wizard lets go of the source, a second call
    // returns at once, and the roll-back cannot run for it later.
    m_Source = nullptr;
    pages_.DropRollBack("source");
    core::EndHourglass();
}

// ---- properties ------------------------------------------------------------------------------

void frmAddUserInformationSourceWizard::ShowPropertyList() {
    if (ListViews[ListProperties].ColumnHeaders.Count() == 0)
        properties_.SetColumns(ListViews[ListProperties].Width());
    core::Hourglass("Creating User Information Source...");
    ListViews[ListProperties].ListItems.Clear();
    if (m_Source) FillPropertyList();
    core::EndHourglass();
}

void frmAddUserInformationSourceWizard::FillPropertyList() {
    if (!m_Source) rt::Raise(rt::errc::ObjectNotSet);
    m_PropertyNames = m_Source->PropertyNames();
    m_PropertyValues = m_Source->PropertyValues();
    // Gives each name a value at the same position: with 5 names and 3 values, two empty ones are
    // appended; surplus values are cut off.
    m_PropertyValues.resize(m_PropertyNames.size());
    // Repeated from ShowPropertyList, because this method is also called on its own.
    if (ListViews[ListProperties].ColumnHeaders.Count() == 0)
        properties_.SetColumns(ListViews[ListProperties].Width());
    properties_.Fill(m_PropertyNames, m_PropertyValues);
    if (!m_PropertyNames.empty()) properties_.SelectPosition(0);
}

void frmAddUserInformationSourceWizard::ApplyPropertyValues() {
    // Writes all values at once; their order has to remain that of m_PropertyNames.
    if (m_Source) m_Source->PropertyValues(m_PropertyValues);
}

// ---- the collect schedule ---------------------------------------------------------------------

void frmAddUserInformationSourceWizard::PrepareSchedulePage() {
    using core::SchedulePage;
    // The first visit makes a schedule, runs the daily option's handler and then selects hourly.
    // Later visits show what m_CollectSchedule holds.
    if (!m_CollectSchedule) {
        m_CollectSchedule = std::make_shared<clsSchedule>();
        Options_Click(schedule_.OptionOf(SchedulePage::KindDaily));
        Options[schedule_.OptionOf(SchedulePage::KindHourly)].Value = true;
        Options[schedule_.OptionOf(SchedulePage::KindHourly)].TrySetFocus();
    } else {
        CopyScheduleToFields(*m_CollectSchedule);
    }
    if (Options[schedule_.OptionOf(SchedulePage::KindHourly)].Value()) ValidateScheduleFields(TextHours);
}

// The fields go into the wizard's own schedule first and from there into the source's, which is
// the one saved. Without a schedule or a source nothing happens.
void frmAddUserInformationSourceWizard::SaveCollectSchedule() {
    if (!m_CollectSchedule || !m_Source) return;
    CopyFieldsToSchedule(*m_CollectSchedule);
    core::Hourglass("Saving Collect schedule of '" + m_Source->ActivePlatformName() + "'...");
    // The source's schedule is loaded on demand; if it is still null after that, the method
    // raises.
    if (!m_Source->CollectSchedule()) m_Source->LoadCollectSchedule();
    auto collect = m_Source->CollectSchedule();
    if (!collect) rt::Raise(rt::errc::ObjectNotSet);
    collect->CopyFrom(*m_CollectSchedule);
    collect->Save();
    core::EndHourglass();
    // A schedule of never leaves the source's active state untouched.
    if (!collect->IsNever()) {
        m_Source->Active(true);
        if (core::App().Settings()->ClassicMode()) {
            auto* audit = frame::LoadedAuditWindow();
            clsTreeEx* tree = audit ? audit->SystemTreeWrapper() : nullptr;
            // The audit window, its tree or the node may be absent, and then no image is set. The
            // image index is asked for after the source became active.
            if (ui::Node* node = tree ? tree->GetNode(m_Source) : nullptr)
                node->Image = rt::Variant(PublicsVrdgui::GetPlatformImageIndex(m_Source));
        }
    }
}

void frmAddUserInformationSourceWizard::CopyFieldsToSchedule(clsSchedule& schedule) {
    schedule_.CopyFieldsToSchedule(schedule, core::SchedulePage::Collect);
}

bool frmAddUserInformationSourceWizard::CopyScheduleToFields(clsSchedule& schedule) {
    schedule_.CopyScheduleToFields(schedule, core::SchedulePage::Collect);
    return true;
}

void frmAddUserInformationSourceWizard::ValidateHourlyFields(int32_t optionIndex) {
    schedule_.CheckHourlyOption(optionIndex);
}

void frmAddUserInformationSourceWizard::ValidateScheduleFields(int32_t index) {
    schedule_.ValidateScheduleFields(index);
}

void frmAddUserInformationSourceWizard::ValidateHourField() { schedule_.ValidateHourField(); }

void frmAddUserInformationSourceWizard::FillMinutesCombo(ui::ComboBox& combo, int32_t base, int32_t first,
                                                         int32_t last) {
    // Only ComboMinutely is filled; a call with another combo does nothing.
    if (&combo == &*ComboMinutely) schedule_.FillNumberCombo(combo, base, first, last);
}

void frmAddUserInformationSourceWizard::FillMonthDays() { schedule_.FillMonthDays(); }
