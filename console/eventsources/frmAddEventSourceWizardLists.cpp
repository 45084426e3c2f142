// The Add Event Source Wizard's lists, property editing and the creation of
// the source; the audit profile procedures, the proposed name, the domain and
// the roll-back.
#include <algorithm>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "eventsources/frmAddEventSourceWizardParts.h"
#include "frame/frmResources.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

constexpr int32_t kMachineIcon = 22, kRootMachineIcon = 34, kRemoteMachineIcon = 60, kTypeIcon = 44;
constexpr int32_t kBorderStyleBit = 0x800000;

bool SameText(const std::string& a, const std::string& b) { return rt::UCase(a) == rt::UCase(b); }

// The length is tested first, so a text shorter than the start never matches. "Microsoft Windows
// 2" starts with "microsoft windows", and an empty start matches any text.
bool StartsWithText(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

// A busy text popped on every way out, also when the step fails.
class BusyText {
  public:
    explicit BusyText(const std::string& text) { core::Hourglass(text); }
    ~BusyText() {
        // The error path may have emptied the stack already.
        if (!core::HourglassStack().empty()) core::EndHourglass();
    }
    // A copy would pop the busy text a second time and take away one that belongs to an outer
    // step.
    BusyText(const BusyText&) = delete;
    BusyText& operator=(const BusyText&) = delete;
};

void ToggleAuditTimer(bool on) {
    auto* w = frame::LoadedAuditWindow();
    if (w && w->IsWindowLoaded()) w->ToggleTimer(1, on);
}

// Names, values and descriptions come as separate lists that may differ in length; a missing entry
// reads as empty text and no exception is thrown.
std::string ValueAt(const std::vector<std::string>& values, size_t i) {
    return i < values.size() ? values[i] : std::string();
}

// Masks a password for display only; the list of values keeps the real text.
std::string Shown(const std::string& name, const std::string& value) {
    return core::IsPasswordProperty(name) ? core::PasswordCharStr(value) : value;
}

}  // namespace

// ====================================================================== lists

void frmAddEventSourceWizard::FillMachines(uint8_t mode) {
    // Lists the machines that can be audited directly first, then the remote ones already audited
    // through another machine. The busy text disappears on the early return as well.
    BusyText busy("Browsing Vorlane network for Machines...");
    auto& list = ListViews[ListMachines];
    if (mode != 0) return;
    list.ListItems.Clear();
    auto root = core::App().AgentsRoot();
    const std::string rootName = root->Name();
    auto add = [&](const std::shared_ptr<vrdeng50::clsAgent>& machine, int32_t icon) {
        auto& item = list.ListItems.Add(-1, {}, machine->Name(), {}, icon);
        // Reselects the machine chosen earlier, so returning to the page keeps the choice.
        if (SameText(machine->Name(), m_MachineNameProp)) item.Selected = true;
    };
    const auto rootMachines = root->Agents()->Items();
    // Machines directly under the root need a system agent to be listed, while those in groups are
    // all listed. The root machine itself is marked by its own icon.
    for (auto& m : rootMachines)
        if (m->HasSysAgent()) add(m, SameText(m->Name(), rootName) ? kRootMachineIcon : kMachineIcon);
    const auto groups = root->AgentGroups()->Items();
    for (auto& g : groups)
        for (auto& m : g->Agents()->Items()) add(m, kMachineIcon);
    // The remote rows are looked up for all root machines, including those left out above for lack
    // of a system agent.
    AddRemoteMachines(rootMachines);
    for (auto& g : groups) AddRemoteMachines(g->Agents()->Items());
    if (list.ListItems.Count() == 0)
        Commands[CommandNext].Enabled = false;
    else
        KillHorisontalScroll(0);
}

std::vector<std::string> frmAddEventSourceWizard::GetEvtSrcTypes(int32_t remote, const std::string& targetOS,
                                                                 const std::string& popOS) {
    std::vector<std::string> names;
    // The type's name is the third field of an entry; shorter entries are passed over.
    for (auto& entry : core::App().GetEventSourceTypes(remote, 1, targetOS, popOS))
        if (entry.size() > 2) names.push_back(entry[2]);
    return names;
}

// Lists the source types that fit the machine, chooses one and proposes a name for it. It also
// sets m_OS_ID, which AddEventSource later hands to the server, so the list has to be filled for
// the current machine before a source is created.
void frmAddEventSourceWizard::FillEvtSrcTypes() {
    auto& list = ListViews[ListTypes];
    list.ListItems.Clear();
    list.ColumnHeaders.Clear();
    list.SmallIcons = frmResources::instance().CurrentImageList();
    list.ColumnHeaders.Add(-1, {}, "Event Source Type", list.Width() - 60);
    std::vector<std::string> types;
    auto& app = core::App();
    if (m_IsRemoteEvtSrc) {
        BusyText busy("Getting remote event sources...");
        // For a remote source two systems matter: that of the audited machine, looked up by name,
        // and that of the point of presence, taken from its agent. An agent without a known system
        // contributes an empty name.
        m_OS_ID = app.GetMachineOSID(m_MachineNameProp);
        std::string target;
        app.OSTypes()->GetOSName(m_OS_ID, target);
        auto pop = m_AgentMachine->OSType();
        types = GetEvtSrcTypes(1, target, pop ? pop->Name() : std::string());
    } else {
        BusyText busy("Getting event sources...");
        auto os = m_AgentMachine->OSType();
        const std::string name = os ? os->Name() : std::string();
        m_OS_ID = app.OSTypes()->GetOSID(name);
        // For a local source the audited machine and the point of presence are the same, so one
        // name serves as both.
        types = GetEvtSrcTypes(0, name, name);
    }
    for (auto& t : types) list.ListItems.Add(-1, {}, t, {}, kTypeIcon);
    list.Sorted = true;
    if (list.ListItems.Count() > 0) {
        ui::ListItem* remembered = nullptr;
        for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
            auto& item = list.ListItems(i);
            if (SameText(item.Text(), "Microsoft Windows")) {
                item.Selected = true;
                remembered = &item;
            }
        }
        KillHorisontalScroll(4);
        // Without a "Microsoft Windows" row the first row is selected instead, so a filled list
        // always has a type to propose a name from.
        if (remembered) {
            remembered->EnsureVisible();
        } else {
            remembered = &list.ListItems(1);
            remembered->Selected = true;
        }
        const std::string text = remembered->Text();
        Commands[CommandNext].Enabled = true;
        bool exists = false;
        // The proposal starts from the chosen type's name and gets a number only if that name is
        // taken on this machine.
        Texts[TextName].Text = UniqueEventSourceName(text, exists);
        list.TrySetFocus();
    } else {
        Texts[TextName].Text = "";
    }
    if (rt::Trim(Texts[TextName].Text()).empty()) Commands[CommandNext].Enabled = false;
    // Raised last, when the name is already empty and Next disabled, so the page is left in a
    // consistent state. The message is stored as well as raised.
    if (list.ListItems.Count() == 0) {
        m_ErrorText = kNoTypes;
        rt::Raise(5, eswizard::kName, kNoTypes);
    }
}

void frmAddEventSourceWizard::RemoveCreatedSource() {
    // Through the source's own machine: another machine may have been chosen since.
    auto source = m_EvtSrc;
    // The chosen machine is used only when the source doesn't know its own. The local copy of the
    // pointer keeps the source alive during the removal.
    auto machine = source->Agent();
    if (!machine) machine = m_AgentMachine;
    machine->LogPlatformInstances()->Remove(source);
}

void frmAddEventSourceWizard::AddEventSource() {
    // Marks the one call that creates the source on the server. Only a failure of that call sets
    // m_ErrorText; other failures here are traced and thrown on without it.
    bool creatingCall = false;
    try {
        const std::string name = m_IsMachineWizard ? m_EvtSrcName : rt::Trim(Texts[TextName].Text());
        if (!m_IsMachineWizard) m_EvtSrcName = name;
        // Going back and forth without changing type or name keeps the source and its edited
        // properties. m_CreateNeeded overrides this, as FinishWizard does for each further host.
        if (m_CreatedType == m_EvtSrcType && m_CreatedName == name && !m_CreateNeeded) return;
        BusyText busy("Creating Event Source properties...");
        // A source made for an earlier choice is removed before the new one is created. Its state
        // and roll-back entry go too, but only after the removal succeeded, so a source that
        // couldn't be removed can still be rolled back.
        if (m_EvtSrc) {
            RemoveCreatedSource();
            m_EvtSrc.reset();
            m_CreateState = 0;
            pages_.DropRollBack("source");
        }
        m_Creating = true;
        ToggleAuditTimer(false);
        creatingCall = true;
        m_EvtSrc = m_AgentMachine->LogPlatformInstances()->Add(m_PlatformType, name, m_MachineNameProp,
                                                               m_IsRemoteEvtSrc, m_OS_ID);
        creatingCall = false;
        // State 1 means created but not yet in a database. It is set together with the roll-back
        // entry right after the creation, so if reading the properties below fails, the source can
        // still be removed.
        m_CreateState = 1;
        pages_.OnRollBack("source", [this] { RemoveCreatedSource(); });
        m_Creating = false;
        ToggleAuditTimer(!PublicsVrdgui::IsUnitTestMode());
        if (m_PlatformType) {
            m_PropertyNames = m_EvtSrc->PropertyNames();
            m_PropertyValues = m_EvtSrc->PropertyValues();
            // With properties, FillProperties records the name and type the source was made for.
            // Without any, that is done here, or the next call would take the unchanged source for
            // outdated and create it again.
            if (!m_PropertyNames.empty()) {
                m_ReloadProfileProperties = true;
                m_HasProperties = true;
            } else {
                m_HasProperties = false;
                m_CreatedName = m_EvtSrcName;
                m_CreatedType = m_EvtSrcType;
                m_CreateNeeded = false;
            }
        }
        if (m_HasAuditProfile) {
            m_NoProfileProperties = m_EvtSrc->AuditProfilePropertyNames().empty();
            // A domain already set is kept, such as the one FinishWizard takes from the host; the
            // machine's own properties are asked only when it is empty.
            if (m_Domain.empty()) m_Domain = GetMachineDomain(m_AgentMachine);
        }
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly("AddEventSource");
        // The flag and the timer are restored here as on success, so a failed creation doesn't
        // leave the audit window without updates.
        m_Creating = false;
        ToggleAuditTimer(!PublicsVrdgui::IsUnitTestMode());
        if (creatingCall) m_ErrorText = ErrorFeedback::GetErrorDetailsText();
        throw;
    }
}

void frmAddEventSourceWizard::FillProperties(const std::string& typeName, const std::string&) {
    auto& list = ListViews[ListProperties];
    if (list.ColumnHeaders.Count() != 2) {
        // Set up once: the rows kept for an unchanged source keep their sub-items.
        list.View = ui::lvwReport;
        list.LabelEdit = ui::lvwManual;
        list.ColumnHeaders.Clear();
        const int32_t width = list.Width();
        list.ColumnHeaders.Add(-1, {}, "Value", width * 6 / 10);
        list.ColumnHeaders.Add(-1, {}, "Name", width * 4 / 10 - 60);
        // Only the first column of a list view can be edited in place, so it must hold the value.
        // Moving the second column to position 1 still shows the name on the left.
        list.ColumnHeaders(2).Position = 1;
    }
    const std::string name = m_IsMachineWizard ? m_EvtSrcName : rt::Trim(Texts[TextName].Text());
    m_EvtSrcName = name;
    // The rows are rebuilt only for a new source. For an unchanged one they stay as they are, with
    // the user's edits. The comparison must come before the three assignments below, which would
    // make it true every time.
    if (!(m_CreatedType == typeName && m_CreatedName == name && !m_CreateNeeded)) {
        properties_.Fill(m_PropertyNames, m_PropertyValues);
        if (list.ListItems.Count() > 0) list.SelectedItem = list.ListItems(1);
    }
    m_CreatedType = typeName;
    m_CreatedName = name;
    m_CreateNeeded = false;
    KillHorisontalScroll(1);
    m_LastPropertyItem = 1;
}

// Shows the profile properties of the source just created. The columns are set up once; the rows
// only when AddEventSource has asked for a reload, so values edited earlier survive a return to
// the page.
void frmAddEventSourceWizard::FillAuditProfileProperties() {
    auto& list = ListViews[ListProfileProperties];
    if (list.ColumnHeaders.Count() != 3) {
        list.View = ui::lvwReport;
        list.LabelEdit = ui::lvwManual;
        list.ColumnHeaders.Clear();
        const int32_t width = list.Width();
        // Wide enough for the longest names and values ("Audit Logon Events", "Success, Failure").
        list.ColumnHeaders.Add(-1, {}, "Value", width * 30 / 100);
        list.ColumnHeaders.Add(-1, {}, "Description", width * 35 / 100 - 60);
        list.ColumnHeaders.Add(-1, {}, "Name", width * 35 / 100);
        // As in the property list, the value has to be the first column to be editable, and the
        // name is moved to the left for display.
        list.ColumnHeaders(3).Position = 1;
    }
    BusyText busy("Creating Audit Profile Properties...");
    if (!m_ReloadProfileProperties) return;
    if (m_PlatformType) {
        list.ListItems.Clear();
        int32_t count = 0;
        // Fills the three member lists used below. The count is the number of names, so a property
        // without a description still gets its row.
        GetAuditProfileDescriptions(m_PlatformType->GetAuditProfileProperties(m_SecurityLogKind), count);
        for (int32_t i = 0; i < count; ++i) {
            const auto at = static_cast<size_t>(i);
            const std::string name = ValueAt(m_ProfilePropertyNames, at);
            auto& item = list.ListItems.Add(-1, {}, Shown(name, ValueAt(m_ProfilePropertyValues, at)));
            item.SetSubItem(1, PublicsVrdgui::MakeNice(ValueAt(m_ProfilePropertyDescriptions, at)));
            item.SetSubItem(2, PublicsVrdgui::MakeNice(name));
        }
        // Cleared only after the rows were really filled; with no platform type the request stays
        // open for the next call.
        m_ReloadProfileProperties = false;
    }
    KillHorisontalScroll(2);
    m_LastProfileItem = 1;
}

// Offers the databases of type 1 and ticks the first one, so the user can go on at once. With an
// empty list Next and both selection buttons stay disabled.
void frmAddEventSourceWizard::FillDatabases() {
    auto& list = ListViews[ListDatabases];
    if (list.ColumnHeaders.Count() == 0) {
        list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
        list.SmallIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Add(-1, {}, "Database Name", list.Width() - 60);
    }
    list.ListItems.Clear();
    for (auto& db : core::App().Databases()->Items())
        // Each database's own picture: loaded, not loaded, loading or in error.
        if (db->DatabaseType() == 1)
            list.ListItems.Add(-1, {}, db->Name(), {}, PublicsVrdgui::GetDatabaseImageIndex(db));
    list.Refresh();
    // Clears every tick and disables Next; the block below enables it again once a row is ticked.
    SetAllItems(3, false, false, true);
    const bool any = list.ListItems.Count() > 0;
    Commands[CommandSelectAll].Enabled = any;
    Commands[CommandClearAll].Enabled = any;
    if (any) {
        KillHorisontalScroll(3);
        list.ListItems(1).Checked = true;
        Commands[CommandNext].Enabled = true;
    }
}

// Serves check boxes and plain selection alike. Setting the rows enables Next; after clearing
// them, the caller decides.
void frmAddEventSourceWizard::SetAllItems(uint8_t list, bool value, bool nextWhenCleared, bool useChecks) {
    auto& l = ListViews[list];
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
        if (useChecks)
            l.ListItems(i).Checked = value;
        else
            l.ListItems(i).Selected = value;
    }
    Commands[CommandNext].Enabled = value ? true : nextWhenCleared;
}

// Takes the first selected row; with none selected, value and the members stay as they were. For
// the machine list the row also decides whether the source is remote.
void frmAddEventSourceWizard::GetSelectedValue(uint8_t list, std::string& value, bool, bool machineList) {
    auto& l = ListViews[list];
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
        auto& item = l.ListItems(i);
        if (!item.Selected()) continue;
        value = item.Text();
        if (machineList) {
            // AddRemoteMachines stores the point of presence in the tag. For "SRV2 (via SRV1)"
            // with tag "SRV1", the machine becomes SRV1's agent and the suffix is cut, leaving
            // "SRV2". A row without a tag is local, and m_AgentMachine is not touched.
            const std::string tag = item.Tag();
            if (tag.empty()) {
                m_IsRemoteEvtSrc = false;
            } else {
                m_IsRemoteEvtSrc = true;
                m_AgentMachine = core::App().GetAgentByName(tag);
                const std::string suffix = " (via " + tag + ")";
                if (value.size() >= suffix.size() &&
                    value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0)
                    value.erase(value.size() - suffix.size());
            }
        }
        return;
    }
}

void frmAddEventSourceWizard::GetCheckedValues(uint8_t list, std::vector<std::string>& texts, int32_t& count,
                                               bool useChecks) {
    auto& l = ListViews[list];
    // An empty list leaves texts and count as the caller passed them; otherwise both are replaced,
    // even when nothing is ticked.
    if (l.ListItems.Count() == 0) return;
    texts.clear();
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i) {
        auto& item = l.ListItems(i);
        if (useChecks ? item.Checked() : item.Selected()) texts.push_back(item.Text());
    }
    count = static_cast<int32_t>(texts.size());
}

// ====================================================================== text boxes and editing

void frmAddEventSourceWizard::Texts_Change(int Index) {
    guard_("Texts_Change", [&] {
        const std::string text = rt::Trim(Texts[Index].Text());
        // Account and password are needed together, so filling one enables Next only if the other
        // is filled too. Emptying either one falls through to the general rule below, which
        // disables Next.
        if ((Index == TextAccount || Index == TextPassword) && !text.empty()) {
            const int other = Index == TextAccount ? TextPassword : TextAccount;
            Commands[CommandNext].Enabled = !rt::Trim(Texts[other].Text()).empty();
            m_GrantRight = true;
            RaiseCoverageTestError();
            return;
        }
        // The hours have their own validation, so the rule that any text will do must not be
        // reached for them.
        if (Index == TextHours) {
            schedule_.ValidateScheduleFields(TextHours);
            RaiseCoverageTestError();
            return;
        }
        if (!text.empty())
            Commands[CommandNext].Enabled = true;
        else
            Commands[CommandNext].Enabled = false;
        RaiseCoverageTestError();
    });
}

void frmAddEventSourceWizard::StartEdit(int Index) {
    auto& l = ListViews[Index];
    if (!l.SelectedItem.Raw()) return;
    l.StartLabelEdit();
}

void frmAddEventSourceWizard::ListViews_KeyDown(int Index, int& KeyCode, int) {
    guard_("ListViews_KeyDown", [&] {
        // F2 starts editing in the two property lists only, the same two that
        // ListViews_BeforeLabelEdit accepts.
        if (KeyCode == ui::vbKeyF2 && (Index == 1 || Index == 2)) StartEdit(Index);
    });
}

// Opens an edit and remembers its row in m_EditIndex for ListViews_AfterLabelEdit, which stores
// the new text in the matching list of values. Editing in any other list is cancelled.
void frmAddEventSourceWizard::ListViews_BeforeLabelEdit(int Index, bool& Cancel) {
    guard_("ListViews_BeforeLabelEdit", [&] {
        bool changed = false;
        if (Index == 1)
            m_EditIndex =
                properties_.BeforeLabelEdit(Cancel, m_PropertyNames, m_PropertyValues, changed, *this);
        else if (Index == 2)
            m_EditIndex = profileProperties_.BeforeLabelEdit(Cancel, m_ProfilePropertyNames,
                                                             m_ProfilePropertyValues, changed, *this);
        else
            Cancel = true;
    });
}

void frmAddEventSourceWizard::ListViews_AfterLabelEdit(int Index, bool& Cancel, std::string& NewString) {
    guard_("ListViews_AfterLabelEdit", [&] {
        bool changed = false;
        if (Index == 1)
            properties_.AfterLabelEdit(m_EditIndex, Cancel, NewString, m_PropertyValues, changed);
        else if (Index == 2)
            profileProperties_.AfterLabelEdit(m_EditIndex, Cancel, NewString, m_ProfilePropertyValues,
                                              changed);
    });
}

// ====================================================================== audit profile, names, roll-back

std::string frmAddEventSourceWizard::AuditLevelName(int32_t level) const {
    switch (level) {
        case 0:
            return "High";
        case 1:
            return "Medium";
        case 2:
            return "Low";
        case 4:
            return "Custom";
        default:
            return "None";
    }
}

// Refreshes the choice of custom profiles. If the names can't be read the list counts as empty,
// and both the combo box and the Custom option are disabled. Without fill only this enabling is
// redone and the current choice in the box stays.
void frmAddEventSourceWizard::FillCustomProfiles(bool fill) {
    std::vector<std::string> names;
    rt::IgnoringFailure([&] {
        if (m_PlatformType) names = m_PlatformType->AuditProfileNames();
    });
    if (fill) {
        Combos[0].Clear();
        for (auto& n : names) Combos[0].AddItem(n);
        if (Combos[0].ListCount() > 0) Combos[0].ListIndex = 0;
    }
    Combos[0].Enabled = !names.empty();
    Options[OptCustom].Enabled = !names.empty();
}

// Names and values come from the source, descriptions from the platform type, matched by position
// alone. The order of the triples must therefore be that of the source's property names.
void frmAddEventSourceWizard::GetAuditProfileDescriptions(
    const std::vector<std::array<std::string, 3>>& triples, int32_t& count) {
    m_ProfilePropertyNames = m_EvtSrc ? m_EvtSrc->AuditProfilePropertyNames() : std::vector<std::string>();
    m_ProfilePropertyValues = m_EvtSrc ? m_EvtSrc->AuditProfilePropertyValues() : std::vector<std::string>();
    m_ProfilePropertyDescriptions.clear();
    const size_t names = m_ProfilePropertyNames.size();
    // Element after element: name, description, value; the descriptions are taken.
    for (const auto& t : triples) {
        // No more descriptions than names are kept. With no names the limit is off, but the count
        // is then 0 and no row is made from them.
        if (names > 0 && m_ProfilePropertyDescriptions.size() >= names) break;
        m_ProfilePropertyDescriptions.push_back(t[1]);
    }
    count = static_cast<int32_t>(names);
}

void frmAddEventSourceWizard::RollBack() {
    guard_("RollBack", [&] {
        // Only state 1 is undone. At 0 there is nothing to remove, and from 2 on the source is in
        // a database and has to stay.
        if (m_CreateState == 1 && m_EvtSrc) {
            // Read beforehand, because the failure message needs the name after the removal has
            // been tried.
            const std::string name = m_EvtSrc->ActivePlatformName();
            pages_.RollBack([&] {
                // The source stays on the server: say so, and go on unloading.
                const std::string hint =
                    "The event source '" + name + "' could not be removed and is still on the server.";
                guard_.Report("RollBack", {.hint = hint});
            });
            m_EvtSrc.reset();
        }
        RaiseCoverageTestError();
    });
}

void frmAddEventSourceWizard::SelectPlatformType(const std::string& typeName) {
    // Looks for the type among those of the machine's system. The type and its security log kind
    // change together and only on a match; the audit profile flag is then taken from the type in
    // use.
    if (m_AgentMachine) {
        if (auto os = m_AgentMachine->OSType())
            for (auto& t : os->PlatformTypes()->Items())
                if (SameText(t->Name(), typeName)) {
                    m_PlatformType = t;
                    m_SecurityLogKind = t->SecurityLogKind();
                    break;
                }
    }
    if (m_PlatformType) m_HasAuditProfile = m_PlatformType->HasAuditProfile();
}

// Proposes the base name, or the base with the lowest free number from 2 up. If "Microsoft
// Windows" and "Microsoft Windows 2" are taken, 2 is rejected and "Microsoft Windows 3" is
// returned.
std::string frmAddEventSourceWizard::UniqueEventSourceName(const std::string& base, bool& exists) {
    // The sources' own names are compared (Name carries the machine in front).
    if (m_EvtSrc) {
        const std::string own = m_EvtSrc->ActivePlatformName();
        // A source already created by this wizard keeps its name; otherwise it would be counted as
        // a conflict with itself and the name would get a number.
        if (StartsWithText(own, base)) return own;
    }
    const std::string typed = rt::Trim(Texts[TextName].Text());
    std::vector<std::string> names;
    bool conflict = false;
    if (m_AgentMachine) {
        for (auto& s : m_AgentMachine->LogPlatformInstances()->Items()) {
            const std::string name = s->ActivePlatformName();
            if (!StartsWithText(name, base)) continue;
            // Only sources of the same machine compete for a name: for a remote source those
            // auditing the same remote machine, for a local one those that aren't remote.
            const bool counted = m_IsRemoteEvtSrc
                                     ? s->IsRemote() && SameText(s->RemoteMachineName(), m_MachineNameProp)
                                     : !s->IsRemote();
            if (!counted) continue;
            names.push_back(name);
            if (name == base) conflict = true;
        }
    }
    if (!conflict) return base;
    for (int k = 2;; ++k) {
        const std::string candidate = base + " " + std::to_string(k);
        bool rejected = false;
        for (auto& n : names) {
            // The flag tells the caller that the name in the text box is taken. It is only ever
            // set, not cleared, so the caller must start with false; without a conflict the loop
            // isn't reached.
            if (SameText(n, typed)) exists = true;
            if (n == candidate) rejected = true;
        }
        if (!rejected) return candidate;
    }
}

// Adds one row per pair of remote machine and point of presence. Several sources on the same pair
// give one row, while a machine audited through two others gets two.
void frmAddEventSourceWizard::AddRemoteMachines(
    const std::vector<std::shared_ptr<vrdeng50::clsAgent>>& machines) {
    auto& list = ListViews[ListMachines];
    std::vector<std::string> texts;
    // The rows already shown are collected first because FillMachines calls this several times on
    // the same list. Each new text is added to the collection too, so repeats within one call are
    // caught.
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) texts.push_back(list.ListItems(i).Text());
    for (auto& machine : machines) {
        const std::string machineName = machine->Name();
        for (auto& s : machine->LogPlatformInstances()->Items()) {
            if (!s->IsRemote()) continue;
            const std::string remote = s->RemoteMachineName();
            const std::string text = remote + " (via " + machineName + ")";
            if (std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return SameText(t, text); }))
                continue;
            auto& item = list.ListItems.Add(-1, {}, text, {}, kRemoteMachineIcon);
            // GetSelectedValue reads the tag to recognise a remote row and find its agent.
            item.Tag = machineName;
            if (SameText(remote, m_MachineNameProp)) item.Selected = true;
            texts.push_back(text);
        }
    }
}

std::string frmAddEventSourceWizard::GetMachineDomain(const std::shared_ptr<vrdeng50::clsAgent>& machine) {
    if (!machine) return {};
    std::vector<std::string> names, values;
    // No names, no domain: the loop below finds nothing.
    rt::IgnoringFailure([&] { names = machine->PropertyNames(); });
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], "DOMAIN")) {
            // Fetched only when the property exists; unlike a failure to read the names, a failure
            // here reaches the caller.
            values = machine->PropertyValues();
            return ValueAt(values, i);
        }
    return {};
}

std::string frmAddEventSourceWizard::Get_MachineDomainCaption() {
    if (!m_IsMachineWizard) return GetMachineDomain(m_AgentMachine);
    std::string caption;
    if (!m_Hosts) return caption;
    for (const auto& h : *m_Hosts) {
        // The host's own DNS entry comes first; the machine's properties are asked only when it is
        // empty.
        const std::string domain = h.DNS.empty() ? GetMachineDomain(h.AgentMachine) : h.DNS;
        // Lists a shared domain once. An empty domain is found in any text, even an empty one, so
        // it adds nothing either.
        if (caption.find(domain) != std::string::npos) continue;
        caption = PublicsVrdgui::AppendToList(caption, domain);
    }
    return caption;
}

void frmAddEventSourceWizard::SelectTextBox(int Index) {
    auto& box = Texts[Index];
    box.TrySetFocus();
    box.SelStart = 0;
    box.SelLength = rt::Len(rt::Trim(box.Text()));
}

void frmAddEventSourceWizard::KillHorisontalScroll(int Index) {
    guard_.Quietly("KillHorisontalScroll", [&] {
        auto& l = ListViews[Index];
        l.Refresh();
        if (!l.HScrollVisible() || l.ColumnHeaders.Count() == 0) return;
        auto& last = l.ColumnHeaders(l.ColumnHeaders.Count());
        // Narrows the last column, by more when a vertical scroll bar takes up room as well: 1140
        // becomes 900 with the bar and 1080 without.
        last.Width = last.Width() - (l.VScrollVisible() ? 240 : 60);
    });
}

void frmAddEventSourceWizard::KillBorder(ui::Control& control) {
    // Clears the border bit alone; all other style bits are kept.
    guard_.Quietly("KillBorder", [&] { control.StyleBits = control.StyleBits() & ~kBorderStyleBit; });
}

// Puts the wizard's working state back to its start. The machine, type and name handed in from
// outside are left alone; ResetProperties clears those.
void frmAddEventSourceWizard::InitVariables() {
    m_Step = 0;
    m_FirstFrame = -1;
    m_OnFinalPage = m_InSchedulePages = false;
    m_ErrorText.clear();
    m_MachineCaption.clear();
    m_LastMachine.clear();
    m_PlatformType.reset();
    m_HasAuditProfile = false;
    m_SecurityLogKind = 0;
    m_Domain.clear();
    // This only lets go of the object and removes nothing on the server. With the state set to 0,
    // RollBack no longer acts either, so a source still to be removed must be rolled back before
    // this.
    m_EvtSrc.reset();
    m_CreateState = 0;
    // Assumed until AddEventSource has asked the created source for its property names.
    m_HasProperties = true;
    m_NoProfileProperties = false;
    m_CreatedType.clear();
    m_CreatedName.clear();
    m_CreateNeeded = m_RefillTypes = m_CollectNextSet = m_ReshowCollect = false;
    m_GrantRight = m_EditOnMouseUp = m_ReloadProfileProperties = false;
    m_GrantAnswer.reset();
    m_PropertyNames.clear();
    m_PropertyValues.clear();
    m_ProfilePropertyNames.clear();
    m_ProfilePropertyValues.clear();
    m_ProfilePropertyDescriptions.clear();
    // No row is being edited; 0 would be a valid index.
    m_EditIndex = -1;
    m_LastPropertyItem = m_LastProfileItem = 0;
    m_DatabaseNames.clear();
    m_DatabaseCount = 0;
    m_AuditLevelText.clear();
    m_LoadPage = 0;
    m_CollectSchedule.reset();
    m_LoadSchedule.reset();
    m_LoadScheduleTemplate.reset();
    m_LoadSchedules.clear();
    m_HasLoadSchedules = false;
    m_LoadScheduleNames.clear();
    m_LoadScheduleWasNever.clear();
    m_LoadSlidingDays.clear();
    m_Warnings.clear();
    m_Creating = false;
}

// Clears what describes the wizard's target. m_Hosts isn't touched, but the Finish and the summary
// read it only while m_IsMachineWizard is set.
void frmAddEventSourceWizard::ResetProperties() {
    m_MachineNameProp.clear();
    m_MachineCaption.clear();
    m_EvtSrcType.clear();
    m_EvtSrcName.clear();
    m_AgentMachine.reset();
    m_IsShowWelcome = m_IsRemoteEvtSrc = m_IsMachineWizard = false;
}

// In unit test mode this raises an error on purpose, so that the callers' error handling runs.
// Call it inside a guard and after the real work, as the handlers above do; whatever follows it is
// skipped in that mode.
void frmAddEventSourceWizard::RaiseCoverageTestError() {
    if (!PublicsVrdgui::IsUnitTestMode()) return;
    rt::Raise(60000, "clsUnitTestall", "No action needed (coverage test raise).");
}
