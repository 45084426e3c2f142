// The Add Event Source Wizard's schedule pages (the collect schedule, one load
// schedule per ticked GEM database) and the Finish: properties, Syslog,
// audit profile, databases and collect schedule for every host, then the
// System Audit window and the summary.
#include <cmath>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/CommonControlFunc.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "eventsources/frmAddEventSourceWizard.h"
#include "eventsources/frmAddEventSourceWizardParts.h"
#include "rt/Error.h"
#include "rt/Strings.h"

namespace {

// Timer 1 belongs to the System Audit window. With no such window loaded the call does nothing, so
// the Finish can switch it without asking first.
void ToggleUpdate(bool on) {
    if (auto* w = frame::LoadedAuditWindow(); w && w->IsWindowLoaded()) w->ToggleTimer(1, on);
}

// The time of day of a date-time.
double TimeOfDay(rt::Date d) { return d.serial - std::floor(d.serial); }

}  // namespace

// ====================================================================== schedule pages

void frmAddEventSourceWizard::CopyFieldsToSchedule(vrdeng50::clsSchedule& schedule, int32_t purpose) {
    // The slot of sliding days belongs to the current load page: m_LoadPage counts from 1, the
    // vector from 0, so page 2 uses slot 1. For the collect schedule, or a page outside the
    // vector, the pointer stays null and no slot is passed on.
    std::string* kept = nullptr;
    if (purpose == core::SchedulePage::Load && m_LoadPage >= 1 &&
        m_LoadPage <= static_cast<int32_t>(m_LoadSlidingDays.size()))
        kept = &m_LoadSlidingDays[static_cast<size_t>(m_LoadPage - 1)];
    schedule_.CopyFieldsToSchedule(schedule, purpose, kept);
}

void frmAddEventSourceWizard::ShowSchedule(bool load, bool forward) {
    if (!load) {
        schedule_.ShowCollectSchedule(m_CollectSchedule);
        return;
    }
    // m_LoadSchedule shares the object held in m_LoadSchedules, so what GoToSchedulePage copies
    // from the fields into it is what SaveLoadSchedules later reads. The page must lie between 1
    // and the number of schedules, or at() throws.
    const auto at = static_cast<size_t>(m_LoadPage - 1);
    m_LoadSchedule = m_LoadSchedules.at(at);
    const std::string* kept = at < m_LoadSlidingDays.size() ? &m_LoadSlidingDays[at] : nullptr;
    schedule_.ShowLoadSchedule(*m_LoadSchedule, m_LoadScheduleTemplate.get(), forward, kept);
}

// Prepares one working copy per ticked database, so that editing a page leaves the stored schedule
// alone until SaveLoadSchedules. The names, schedules, "was never" flags and sliding days are
// parallel vectors: an index must mean the same database in all four of them.
void frmAddEventSourceWizard::InitLoadSchedules() {
    auto databases = core::App().Databases();
    m_LoadSchedules.clear();
    m_LoadScheduleNames.clear();
    m_LoadScheduleWasNever.clear();
    m_LoadSlidingDays.clear();
    // Filled from the last database to the first because the pages count down. With A, B, C ticked
    // the vector holds C, B, A, and the first page shown, page 3, reads index 2, which is A.
    for (int32_t i = m_DatabaseCount - 1; i >= 0; --i) {
        auto db = databases->Item(m_DatabaseNames.at(static_cast<size_t>(i)));
        // A database that can't be found gets no entry in any of the vectors, so there may be
        // fewer load pages than m_DatabaseCount.
        if (!db) continue;
        m_HasLoadSchedules = true;
        auto stored = db->LoadSchedule();
        auto schedule = std::make_shared<vrdeng50::clsSchedule>();
        schedule->Database(db);
        schedule->CopyFrom(*stored);
        m_LoadSchedules.push_back(schedule);
        m_LoadScheduleNames.push_back(db->Name());
        // Taken from the stored schedule now, since the copy may be changed on its page.
        // GoToSchedulePage uses it to decide whether the page may supply the template.
        m_LoadScheduleWasNever.push_back(stored->IsNever() ? 1 : 0);
        m_LoadSlidingDays.push_back({});
    }
    // One above the first page: the first step forward decrements it to the number of schedules.
    m_LoadPage = static_cast<int32_t>(m_LoadSchedules.size()) + 1;
}

// Steps through the load pages. Next lowers m_LoadPage and Back raises it, so with two databases
// it runs 3 (database page), 2, 1, 0 (Finish). The entering flag marks the step from outside the
// load pages, when there are no load fields to take over yet.
void frmAddEventSourceWizard::GoToSchedulePage(uint8_t direction, bool entering) {
    const bool next = direction == DirNext;
    const auto count = static_cast<int32_t>(m_LoadSchedules.size());
    if (!entering) {
        // Fields are copied only while Next is enabled. Otherwise the schedule keeps its earlier
        // contents, and the button is enabled again for the page shown next.
        if (Commands[CommandNext].Enabled()) {
            CopyFieldsToSchedule(*m_LoadSchedule, core::SchedulePage::Load);
            // Going forward from a database that had no load schedule before, the choice made here
            // goes into the template, which ShowSchedule hands to the pages that follow.
            if (next && m_LoadScheduleWasNever.at(static_cast<size_t>(m_LoadPage - 1)) == 1)
                core::SchedulePage::CopyScheduleKind(*m_LoadSchedule, m_LoadScheduleTemplate, true);
        } else {
            Commands[CommandNext].Enabled = true;
        }
        // Checked going forward only, so Back is possible from a page that doesn't fit the collect
        // schedule. On refusal m_LoadPage is still unchanged and the same page stays up. An error
        // inside the check also counts as a refusal.
        if (next && !VerifySCFrequency(m_CollectSchedule, m_LoadSchedule)) {
            ui::MsgBox(
                "The frequency of the collect schedule should be higher than or equal \n"
                "to the frequency of the load schedule. Please change one of them and try again.",
                ui::vbExclamation);
            return;
        }
    }
    if (next) {
        // Zero means the last load page was left. If no load schedule was prepared, m_LoadPage
        // starts at 1 and the first step comes straight here. The load schedules are saved before
        // the Finish, and an exception from either call leaves this method before any page change.
        if (--m_LoadPage == 0) {
            SaveLoadSchedules();
            FinishWizard();
            int32_t target = FrameUnsuccessful;
            if (m_ErrorText.empty()) {
                m_CreateState = 3;
                target = FrameCompleting;
            }
            uint8_t ignored = 0;
            m_InSchedulePages = false;
            GoToPage(StepCollect, DirNext, target, ignored);
            m_OnFinalPage = true;
            return;
        }
    } else {
        ++m_LoadPage;
    }
    // True only on arriving at the first load page from the database page. Load pages reuse the
    // collect schedule's frame, so its captions and parts are switched to load here once, and
    // later pages change only the subtitle and the fields.
    if (next && m_LoadPage == count) {
        Labels[4].Caption = Labels[30].Caption();
        Label6[7].Caption = "Compose a load schedule, and then click Next.";
        Frames[FrameCollect].Visible = true;
        Frame6[9].Visible = true;
        SetScheduleCaption("Load");
        schedule_.ShowLoadPart(true);
        Frames[FrameDatabases].Visible = false;
    }
    // Holds for every step except Back from the first load page, where m_LoadPage is count + 1 and
    // no name or schedule exists at that index.
    if (!(!next && m_LoadPage == count + 1)) {
        std::string subtitle = rt::Replace(Labels[31].Caption(), "<GEMdb>",
                                           m_LoadScheduleNames.at(static_cast<size_t>(m_LoadPage - 1)));
        Texts[TextSubtitle].Text = Placeholders(subtitle);
        if (Frames[FrameCollect].Visible())
            Labels[41].Caption = "Compose a database load schedule, and then click Next.";
        ShowSchedule(true, next);
        return;
    }
    // Back from the first load page: the GEM database page again.
    Labels[4].Caption = Labels[18].Caption();
    Texts[TextSubtitle].Text = Placeholders(Labels[19].Caption());
    Frames[FrameCollect].Visible = false;
    Frame6[9].Visible = false;
    // Undoes the switch to load made on entry, since the collect page uses the same frame.
    // m_LoadPage stays at count + 1, the value InitLoadSchedules sets, so a further step forward
    // would show the first load page again.
    schedule_.ShowLoadPart(false);
    SetScheduleCaption("Collect");
    Frames[FrameDatabases].Visible = true;
    m_InSchedulePages = false;
    m_ReshowCollect = true;
}

// With reset, the prepared load schedules are dropped because they belong to the earlier set of
// ticked databases. Next then needs at least one ticked row; list rows count from 1.
void frmAddEventSourceWizard::UpdateDatabaseNext(uint8_t list, ui::ListItem*, bool reset) {
    if (reset) {
        m_LoadSchedules.clear();
        m_HasLoadSchedules = false;
    }
    auto& l = ListViews[list];
    bool any = false;
    for (int32_t i = 1; i <= l.ListItems.Count(); ++i) any = any || l.ListItems(i).Checked();
    Commands[CommandNext].Enabled = any;
}

// Writes the working copies made by InitLoadSchedules to their databases, pairing names and
// schedules by index.
void frmAddEventSourceWizard::SaveLoadSchedules() {
    auto databases = core::App().Databases();
    for (size_t i = 0; i < m_LoadScheduleNames.size(); ++i) {
        const std::string& name = m_LoadScheduleNames[i];
        auto& schedule = m_LoadSchedules.at(i);
        auto db = databases->Item(name);
        core::Hourglass("Saving Load schedule of '" + name + "'...");
        schedule->Database(db);
        // The sliding days chosen on the page are written with the schedule, not before.
        if (schedule->Sliding() && i < m_LoadSlidingDays.size() && !m_LoadSlidingDays[i].empty())
            db->SlidingDays(m_LoadSlidingDays[i]);
        // The values go into the database's own schedule object and that object is saved; the
        // page's copy remains a copy.
        auto stored = db->LoadSchedule();
        stored->CopyFrom(*schedule);
        stored->Save();
        core::EndHourglass();
    }
}

// Orders the kinds of schedule from 7, the most frequent, down to 1 for a single run. The query
// that matches also supplies the details, such as count or time, that VerifySCFrequency compares
// when two ranks are equal.
frmAddEventSourceWizard::Frequency frmAddEventSourceWizard::ScheduleFrequencyRank(
    const vrdeng50::clsSchedule& s) {
    Frequency f;
    if (s.IsFrequently(f.count))
        f.rank = 7;
    else if (s.IsHourly(f.count, f.time))
        f.rank = 6;
    else if (s.IsDaily(f.type, f.time, f.count))
        f.rank = 5;
    else if (s.IsWeekly(f.weekday, f.time, f.count))
        f.rank = 4;
    else if (s.IsMonthly(f.count, f.time))
        f.rank = 3;
    else if (s.IsAnnually(f.time))
        f.rank = 2;
    else if (s.IsOnce(f.time))
        f.rank = 1;
    return f;
}

bool frmAddEventSourceWizard::VerifySCFrequency(const std::shared_ptr<vrdeng50::clsSchedule>& collect,
                                                const std::shared_ptr<vrdeng50::clsSchedule>& load) {
    // False on any error: traced and passed over.
    bool verified = false;
    guard_.Quietly("VerifySCFrequency", [&] {
        verified = [&] {
            // A missing schedule is raised as an error so that the guard ends the check with its
            // initial value, false.
            if (!collect || !load) rt::Raise(91, eswizard::kName, "Object variable not set");
            const Frequency c = ScheduleFrequencyRank(*collect), l = ScheduleFrequencyRank(*load);
            // A more frequent kind passes whatever its details: hourly (6) against daily (5) is
            // accepted. A load rank of 0 means no recognised schedule, so there is nothing to
            // compare with. A collect rank of 0 against a daily load falls to the next line and is
            // refused.
            if (c.rank > l.rank || l.rank == 0) return true;
            if (c.rank < l.rank) return false;
            // The time setters of these kinds keep the time of day only.
            const double ct = TimeOfDay(c.time), lt = TimeOfDay(l.time);
            switch (c.rank) {
                case 7:
                    // The smaller count wins: a collect count of 10 passes against a load count of
                    // 30, but not the reverse.
                    return c.count <= l.count;
                case 6:
                    return ct <= lt && c.count <= l.count;
                case 5:
                    // The collect run may not be later in the day than the load: 02:00 (about
                    // 0.083) passes against 03:00 (0.125), and equal times pass too.
                    return ct <= lt;
                case 4: {
                    // Weekday and count are added and the sums compared first. Collect with
                    // weekday 2 and count 3 gives 5, load with 4 and 2 gives 6, so it passes at
                    // any time of day; the time decides only when the sums are equal.
                    const int32_t cs = c.weekday + c.count, ls = l.weekday + l.count;
                    return cs < ls || (cs == ls && ct <= lt);
                }
                case 3:
                    return c.count < l.count || (c.count == l.count && ct <= lt);
                default:
                    // Annual and single schedules come here. Their whole date counts, not just the
                    // time of day, so the full serials are compared.
                    return c.time.serial <= l.time.serial;
            }
        }();
    });
    return verified;
}

// ====================================================================== finishing

void frmAddEventSourceWizard::FinishWizard() {
    ToggleUpdate(false);
    // The values edited on the pages are kept aside because AddEventSource overwrites both members
    // with those of each newly created source. They are put back for every further host before its
    // source is updated.
    const auto names = m_PropertyNames;
    const auto values = m_PropertyValues;
    try {
        ExecuteAddEvtSrc();
        if (m_IsMachineWizard && m_Hosts) {
            // Starts at 1 because the call above has already finished the source that existed when
            // the Finish began. Each further host gets its own machine, domain and name first,
            // then its source is created and finished the same way.
            for (size_t h = 1; h < m_Hosts->size(); ++h) {
                const auto& host = (*m_Hosts)[h];
                m_MachineNameProp = host.Name;
                m_Domain = host.DNS;
                m_AgentMachine = host.AgentMachine;
                bool exists = false;
                m_EvtSrcName = UniqueEventSourceName(m_EvtSrcType, exists);
                // Forces the creation: AddEventSource returns early when type and name are
                // unchanged, which is possible here because two machines can use the same source
                // name.
                m_CreateNeeded = true;
                AddEventSource();
                m_PropertyNames = names;
                m_PropertyValues = values;
                // The right concerns a remote source with security log kind 1, and only when the
                // grant and an audit profile were both chosen. A refusal becomes a warning in the
                // summary and the host is still finished.
                if (m_IsRemoteEvtSrc && Options[OptGrantRight].Value() && !Options[OptNone].Value() &&
                    m_SecurityLogKind == 1) {
                    // The account is trimmed, the password goes as typed.
                    const std::string machine = m_AgentMachine ? m_AgentMachine->Name() : std::string();
                    if (!core::App().GrantSecurityLogRight(machine, rt::Trim(Texts[TextAccount].Text()),
                                                           Texts[TextPassword].Text()))
                        m_Warnings.push_back("The security event log right was not granted on '" + machine +
                                             "'.");
                }
                ExecuteAddEvtSrc();
            }
        }
    } catch (...) {
        rt::CaptureCurrentException();
        // The timer is turned on again on the failing path as well, except in unit test mode,
        // where it stays off. The exception then goes on to the caller.
        ToggleUpdate(!PublicsVrdgui::IsUnitTestMode());
        throw;
    }
    ToggleUpdate(!PublicsVrdgui::IsUnitTestMode());
}

// Finishes the single source in m_EvtSrc in two phases. The server phase rethrows any failure,
// which stops the Finish and the hosts still to come. The window phase runs only after it
// succeeded, and its failures don't undo the server's work.
void frmAddEventSourceWizard::ExecuteAddEvtSrc() {
    // The server phase: a failure ends the Finish.
    try {
        core::Hourglass("Updating Event Source properties...");
        m_ErrorText.clear();
        m_EvtSrc->PropertyValues(m_PropertyValues);
        core::EndHourglass();
        if (m_HasProperties) {
            for (size_t i = 0; i < m_PropertyValues.size() && i < m_PropertyNames.size(); ++i) {
                // One configuration update is enough, so the loop ends at the first filled "Syslog
                // host" property, compared without regard to case.
                if (rt::UCase(m_PropertyNames[i]) != "SYSLOG HOST" || m_PropertyValues[i].empty()) continue;
                core::Hourglass("Updating Syslog ESs configuration..");
                core::App().UpdateSyslogConfiguration();
                core::EndHourglass();
                break;
            }
        }
        if (!Options[OptNone].Value() && m_HasAuditProfile) {
            core::Hourglass("Applying Audit Profile...");
            const int32_t level = GetAuditProfileLevel();
            const std::string account = rt::Trim(Texts[TextAccount].Text());
            // As typed: a password may begin or end with blanks.
            const std::string password = Texts[TextPassword].Text();
            const int32_t box = Checks[0].Value();
            // Three states are passed on: 1 for ticked, 0 for cleared and -1 for anything else,
            // such as a greyed box.
            const int32_t remember = box == ui::vbChecked ? 1 : box == ui::vbUnchecked ? 0 : -1;
            if (!m_ProfilePropertyValues.empty())
                m_EvtSrc->AuditProfilePropertyValues(m_ProfilePropertyValues);
            // For several machines a failed audit profile is noted with its source and machine,
            // and the remaining work goes on. For a single source the failure leaves through the
            // outer handler. The error is cleared once noted, so it isn't taken for a later one.
            if (m_IsMachineWizard) {
                try {
                    m_EvtSrc->ApplyAuditProfile(level, account, password, Combos[0].Text(), remember);
                } catch (...) {
                    rt::CaptureCurrentException();
                    m_Warnings.push_back("The audit profile was not applied to '" +
                                         m_EvtSrc->ActivePlatformName() + "' on '" + m_MachineNameProp +
                                         "': " + rt::Err().Description);
                    rt::Err().Clear();
                }
            } else {
                m_EvtSrc->ApplyAuditProfile(level, account, password, Combos[0].Text(), remember);
            }
            core::EndHourglass();
        }
        core::Hourglass("Adding Event Source to the databases...");
        auto databases = core::App().Databases();
        // From the first successful Add on, the state is 2 and the roll-back is dropped. If the
        // second of three databases is gone, the source therefore remains in the first, and
        // RollBack, which acts only on state 1, leaves it alone.
        for (int32_t i = 0; i < m_DatabaseCount; ++i) {
            auto db = databases->Item(m_DatabaseNames.at(static_cast<size_t>(i)));
            if (!db)
                rt::Raise(91, eswizard::kName,
                          "The database '" + m_DatabaseNames.at(static_cast<size_t>(i)) + "' is gone.");
            db->LogPlatformInstances()->Add(m_EvtSrc);
            // In a database the source stays, whatever follows.
            m_CreateState = 2;
            pages_.DropRollBack("source");
        }
        core::EndHourglass();
        core::Hourglass("Setting schedule for '" + m_EvtSrc->ActivePlatformName() + "'...");
        // The source needs a schedule object of its own before it can be filled. The wizard's
        // schedule is copied into it, not handed over, so the same m_CollectSchedule serves every
        // host.
        if (!m_EvtSrc->CollectSchedule()) m_EvtSrc->LoadCollectSchedule();
        if (m_CollectSchedule) {
            auto schedule = m_EvtSrc->CollectSchedule();
            schedule->CopyFrom(*m_CollectSchedule);
            schedule->Save();
        }
        core::EndHourglass();
    } catch (...) {
        rt::CaptureCurrentException();
        guard_.TraceOnly("ExecuteAddEvtSrc");
        // The text is read after the exception has been captured and before it is thrown on.
        m_ErrorText = ErrorFeedback::GetErrorDetailsText();
        m_Step = StepCollect;
        throw;
    }

    // The window phase: the first failure is reported, the rest skipped.
    bool reported = false;
    // A failure reported through the guard sets the flag. Later steps then go through Quietly, so
    // the user sees one report at most for this source.
    auto windowStep = [&](auto&& step) {
        if (reported) {
            guard_.Quietly("ExecuteAddEvtSrc", step);
        } else {
            guard_("ExecuteAddEvtSrc", step, [&] { reported = true; });
        }
    };
    auto* audit = frame::LoadedAuditWindow();
    if (audit && !audit->IsWindowLoaded()) audit = nullptr;
    windowStep([&] {
        if (!audit) return;
        if (!core::App().Settings()->ClassicMode()) {
            // The grid layout reloads both views as a whole.
            audit->ViewRefresh(3);
            return;
        }
        // The tree layout: the source's node under its machine's (a remote source's point of presence).
        auto* tree = audit->SystemTreeWrapper();
        if (!tree) return;
        ui::Node* machine = tree->GetNode(m_AgentMachine);
        if (!machine) rt::Raise(rt::errc::ObjectNotSet);
        auto type = m_EvtSrc->PlatformType();
        const int32_t kind = type ? type->Kind() : -1;
        // Kinds 0 and 1 share picture 44, kind 2 has 48, and any other kind, or a source without a
        // type, gets 0.
        const int32_t image = kind == 0 || kind == 1 ? 44 : kind == 2 ? 48 : 0;
        auto& node = tree->AddNode(*machine, 4, m_EvtSrc, m_EvtSrc->ActivePlatformName(), image);
        if (auto* view = audit->SystemTreeView()) view->SelectedItem = &node;
        node.EnsureVisible();
    });
    windowStep([&] {
        if (audit) audit->UpdateMenus();
    });
    // Needed in the tree layout only; in the grid layout the first step has already refreshed both
    // views.
    windowStep([&] {
        if (audit && core::App().Settings()->ClassicMode()) audit->RefreshAudit();
    });
    // Letting go of the source matters for the next host: AddEventSource would otherwise remove it
    // as outdated, and UniqueEventSourceName could return its name again.
    m_EvtSrc.reset();
}

// The codes are the ones AuditLevelName translates: 0, 1, 2 and 4, with -1 when no level is
// chosen. It also refreshes m_AuditLevelText, which is why FillSummary calls it and ignores the
// result.
int32_t frmAddEventSourceWizard::GetAuditProfileLevel() {
    int32_t level = -1;
    if (Options[OptHigh].Value())
        level = 0;
    else if (Options[OptMedium].Value())
        level = 1;
    else if (Options[OptLow].Value())
        level = 2;
    else if (Options[OptCustom].Value())
        level = 4;
    m_AuditLevelText = AuditLevelName(level);
    return level;
}

void frmAddEventSourceWizard::SetAllControlsEnabled(uint8_t frame, bool enabled) {
    guard_("SetAllControlsEnabled", [&] {
        if (frame == FrameProperties) Commands[CommandEditProperty].Enabled = enabled;
        if (frame == FrameDatabases) {
            ListViews[ListDatabases].Enabled = enabled;
            Commands[CommandSelectAll].Enabled = enabled;
            Commands[CommandClearAll].Enabled = enabled;
        }
        for (int i : {3, 1, 2}) Commands[i].Enabled = enabled;
    });
}

// Load schedules are read back from the databases, so this belongs after SaveLoadSchedules; the
// collect schedule comes from the wizard's own copy.
void frmAddEventSourceWizard::FillSummary() {
    auto& list = ListBoxs[0];
    list.Clear();
    auto row = [&](const std::string& label, const std::string& value) { list.AddItem(label + " " + value); };
    row("Name:", m_EvtSrcName);
    row("Type:", m_EvtSrcType);
    if (m_IsMachineWizard) {
        list.AddItem("Audited machine(s):");
        if (m_Hosts)
            for (const auto& h : *m_Hosts) list.AddItem(std::string(8, ' ') + h.Name);
    } else {
        row("Audited machine(s):", m_MachineCaption);
    }
    const bool grant = Options[OptGrantRight].Value();
    if (m_IsRemoteEvtSrc) {
        row("Point-of-presence:", m_AgentMachine ? m_AgentMachine->Name() : std::string());
        if (m_SecurityLogKind == 1) row("Acquire security event log access:", grant ? "Yes" : "No");
    }
    if (m_HasAuditProfile) {
        GetAuditProfileLevel();
        std::string level = m_AuditLevelText;
        if (Options[OptCustom].Value()) level += " (" + Combos[0].Text() + ")";
        row("Audit profile:", level);
        // The account is listed when a profile was applied with it, or, without a profile, when it
        // was given for the security log right of a remote source.
        if (!Options[OptNone].Value()) {
            row("Administrator account:", rt::Trim(Texts[TextAccount].Text()));
            row("Remember credentials:", Checks[0].Value() == ui::vbChecked ? "Yes" : "No");
        } else if (m_IsRemoteEvtSrc && m_SecurityLogKind == 1 && grant) {
            row("Administrator account:", rt::Trim(Texts[TextAccount].Text()));
        }
    }
    row("Collect schedule:", PublicsVrdgui::ScheduleToStr(m_CollectSchedule));
    std::string names;
    // The separator goes in front of every name but the first: "A", then "A, B".
    for (size_t i = 0; i < m_DatabaseNames.size(); ++i) names += (i ? ", " : "") + m_DatabaseNames[i];
    list.AddItem("GEM Database(s): " + names);
    auto databases = core::App().Databases();
    for (auto& name : m_DatabaseNames) {
        auto db = databases->Item(name);
        list.AddItem("Load schedule for " + name + ": " +
                     (db ? PublicsVrdgui::ScheduleToStr(db->LoadSchedule()) : std::string()));
    }
    // What did not succeed without ending the Finish.
    for (auto& w : m_Warnings) list.AddItem("Warning: " + w);
    CommonControlFunc::SetListBoxHorizontalExtent(list);
}
