// The Delete Event Source Wizard's deletion run and its report.
#include <algorithm>

#include "contracts/Audit.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Databases.h"
#include "engine/ErrorInfo.h"
#include "engine/Platforms.h"
#include "engine/Schedule.h"
#include "eventsources/EventSourceLookup.h"
#include "eventsources/frmDelEventSourceWizard.h"
#include "rt/Error.h"
#include "rt/Strings.h"

using vrdeng50::clsLogPlatformInstance;

namespace {

// Works through the sources the administrator selected, one at a time, and turns the outcome into
// the text of the report boxes. ExecuteDeletion detaches a source from its databases and hands it
// to DeleteEventSource; a failure is recorded in that source's result and the loop goes on to the
// next one. The Syslog configuration is updated at most once, after the loop. Its failure belongs
// to no single source, so it reaches ShowReport through m_SyslogFailed and m_SyslogFailure, and
// ExecuteDeletion therefore has to run before ShowReport.
constexpr const char* kLineBreak = "\r\n";

// The engine's text for an error number; the error's own text where the catalogue has none.
std::string MessageOf(int32_t number, const std::string& description) {
    // A null ErrorInfo is treated like a number without a catalogue text: the caller's description
    // is returned.
    auto info = core::App().ErrorInfo();
    std::string text = info ? info->GetMessage(vrdeng50::EngineCode(number), "", "", "").Text : std::string();
    return text.empty() ? description : text;
}

// A source counts as Syslog when one of its properties is named "syslog host" in any case; the
// value itself is not looked at. If the values can't be read, the list stays empty and the answer
// is false.
bool IsSyslogSource(const std::shared_ptr<clsLogPlatformInstance>& source) {
    const auto names = source->PropertyNames();
    std::vector<std::string> values;
    rt::IgnoringFailure([&] { values = source->PropertyValues(); });
    // The names and values are parallel lists that may differ in length, so a name counts only if
    // it has a value: with 5 names and 3 values the first 3 are compared.
    for (size_t k = 0; k < values.size() && k < names.size(); ++k)
        if (rt::LCase(names[k]) == "syslog host") return true;
    return false;
}

}  // namespace

std::vector<frmDelEventSourceWizard::DeletionResult> frmDelEventSourceWizard::ExecuteDeletion() {
    // Cleared before the early return, so that an empty run doesn't leave an earlier Syslog
    // failure for the report.
    m_SyslogFailed = false;
    m_SyslogFailure.clear();
    const int32_t n = GetSelectedCount();
    if (n == 0) return {};
    // One slot per selected entry, in the same order. An entry without a source leaves its slot
    // with a null LogPlatform, which ShowReport skips.
    std::vector<DeletionResult> results(static_cast<size_t>(n));
    ProgressBars[0].Min = 0;
    ProgressBars[0].Max = n;
    const bool unitTest = PublicsVrdgui::IsUnitTestMode();
    bool syslog = false;
    for (int32_t i = 0; i < n; ++i) {
        ProgressBars[0].Value = i + 1;
        // This is a reference into m_SelectedSources, and RemoveType is read through it after the
        // engine calls, so the vector must not be resized while the loop runs. The source is
        // copied and stays alive after it leaves the engine's collections.
        const auto& entry = m_SelectedSources[static_cast<size_t>(i)];
        const Source source = entry.LogPlatform;
        DeletionResult& result = results[static_cast<size_t>(i)];
        result.LogPlatform = source;
        if (!source) continue;
        try {
            auto databases = eventsources::GetDatabasesByPlatform(source);
            for (auto& database : databases) database->LogPlatformInstances()->Remove(source);
            source->DeleteData(static_cast<int32_t>(databases.size()));
            // Decided before DeleteEventSource, so the update still runs if that call throws. Once
            // one Syslog source is found the others are not tested, and in unit test mode the flag
            // stays false and no update is made.
            if (!unitTest && !syslog && IsSyslogSource(source)) syslog = true;
            result = DeleteEventSource(source, entry.RemoveType);
        } catch (...) {
            // The exception is moved into rt::Err, copied into this source's slot and cleared, so
            // the next source starts without an old error.
            rt::CaptureCurrentException();
            result.LogPlatform = source;
            result.Deleted = false;
            result.ErrorNumber = rt::Err().Number;
            result.Description = rt::Err().Description;
            rt::Err().Clear();
        }
    }
    if (syslog) {
        core::Hourglass("Updating Syslog ESs configuration..");
        try {
            core::App().UpdateSyslogConfiguration();
        } catch (...) {
            // The sources are gone already: the report says the configuration lags behind.
            rt::CaptureCurrentException();
            m_SyslogFailed = true;
            m_SyslogFailure = MessageOf(rt::Err().Number, rt::Err().Description);
            rt::Err().Clear();
        }
        // Reached after a failed update as well, because the catch above absorbs the exception;
        // otherwise the hourglass would stay on.
        core::EndHourglass();
    }
    return results;
}

// Applies one removal type and reports success only after its last step; engine errors are left to
// ExecuteDeletion's catch. A type other than the two, such as the initial 0, changes nothing and
// returns Deleted false with error number 0. The audit window may not be loaded, so its grid is
// updated only if there is one.
frmDelEventSourceWizard::DeletionResult frmDelEventSourceWizard::DeleteEventSource(const Source& source,
                                                                                   int32_t removeType) {
    DeletionResult result{source, false, 0, {}};
    auto* window = frame::LoadedAuditWindow();
    if (removeType == RemoveRemove) {
        Texts[2].Text = "Deleting '" + source->Name() + "'...";
        source->Agent()->LogPlatformInstances()->Remove(source);
        if (window) window->DeleteGridRows(source);
        result.Deleted = true;
    } else if (removeType == RemoveKeep) {
        auto schedule = source->CollectSchedule();
        // Checked first, so that a source without a schedule keeps its audit profile and active
        // state.
        if (!schedule)
            rt::Raise(rt::errc::ObjectNotSet, "frmDelEventSourceWizard",
                      "The event source has no collect schedule.");
        schedule->SetNever();
        schedule->Save();
        if (source->AuditProfileSupport() != 0) source->ApplyAuditProfile(-1, "", "", "", 1);
        source->Active(false);
        if (window) window->UpdatePlatformCells(source);
        result.Deleted = true;
    }
    return result;
}

void frmDelEventSourceWizard::ShowReport(const std::vector<DeletionResult>& results) {
    // Brings the scroll bars of both boxes in line with their present text before the report is
    // filled in.
    Texts_Change(0);
    Texts_Change(1);
    std::string deleted = std::string("Successfully deleted: ") + kLineBreak + kLineBreak;
    std::string failed = std::string("There were errors; not deleted: ") + kLineBreak + kLineBreak;
    // Remembers the length of the heading alone; a longer text later means that at least one
    // source was deleted.
    const size_t deletedStart = deleted.size();
    bool anyFailed = false;
    for (auto& result : results) {
        if (!result.LogPlatform) continue;
        if (result.Deleted) {
            deleted += result.LogPlatform->Name() + kLineBreak;
        } else {
            anyFailed = true;
            failed += "Error '" + std::to_string(result.ErrorNumber) + " for '" + result.LogPlatform->Name() +
                      "': " + MessageOf(result.ErrorNumber, result.Description) + kLineBreak;
        }
    }
    if (m_SyslogFailed) {
        anyFailed = true;
        failed += "The Syslog configuration was not updated: " + m_SyslogFailure + kLineBreak;
    }
    // The failures come first because the layout below asks whether Texts[1] is visible. With both
    // boxes in use each keeps its size; a box shown alone gets double height, and the failures box
    // then also moves up to the top of the other. The doubling starts from the current height, so
    // the original sizes must be in place before each call.
    if (anyFailed) {
        Texts[1].Text = failed;
        Texts[1].Visible = true;
        Pictures[2].Visible = true;
    }
    if (deleted.size() > deletedStart) {
        Texts[0].Text = deleted;
        if (!Texts[1].Visible()) Texts[0].Height = Texts[0].Height() * 2;
        Texts[0].Visible = true;
    } else if (Texts[1].Visible()) {
        Texts[1].Move(Texts[1].Left(), Texts[0].Top(), Texts[1].Width(), Texts[1].Height() * 2);
        Pictures[2].Top = Texts[1].Top();
    }
}

// Decides which scroll bars a report box needs by measuring its text. Each bar takes 255 from the
// room for the other direction, so the vertical one is tested again once the horizontal one is
// needed. In a box of 3000 by 1000 the room is 2940 by 940: a text of 3000 by 800 fits in height
// at first, but the horizontal bar cuts the height to 685, and both bars are shown.
void frmDelEventSourceWizard::Texts_Change(int Index) {
    if (Index != 0 && Index != 1) return;
    ui::TextBox& box = Texts[Index];
    int32_t roomWidth = box.Width() - 60, roomHeight = box.Height() - 60;
    const std::string text = box.Text();
    const int32_t textWidth = Pictures[3].TextWidth(text), textHeight = Pictures[3].TextHeight(text);
    bool vertical = textHeight > roomHeight;
    if (vertical) roomWidth -= 255;
    const bool horizontal = textWidth > roomWidth;
    if (horizontal) {
        roomHeight -= 255;
        vertical = textHeight > roomHeight;
    }
    const size_t i = static_cast<size_t>(Index);
    // ShowScrollBar is called only on a change, so the two arrays must match what the boxes really
    // show.
    if (vertical != m_VerticalBarShown[i]) {
        m_VerticalBarShown[i] = vertical;
        box.ShowScrollBar(ui::TextBox::SB_VERT, vertical);
    }
    if (horizontal != m_HorizontalBarShown[i]) {
        m_HorizontalBarShown[i] = horizontal;
        box.ShowScrollBar(ui::TextBox::SB_HORZ, horizontal);
    }
}
