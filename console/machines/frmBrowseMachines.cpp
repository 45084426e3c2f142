/*
 * Lists the machines that the engine's network browser reports and hands a chosen one to the
 * opener by raising WriteHostAndOS. Form_Load binds the browser's events, the first activation
 * builds the columns and starts the browse, and MachineDetect then adds a row for each machine
 * reported while a timer shows the elapsed time. The list's texts are the dialog's sole record of
 * the machines, so sorting and handing over read them back from the rows. EndBrowse uses browse_
 * and must therefore run before Unload, which releases it.
 */
#include "machines/frmBrowseMachines.h"

#include <cstdio>

#include "core/BusyStack.h"
#include "core/ErrorFeedback.h"
#include "core/PublicsVrdgui.h"
#include "engine/Application.h"
#include "engine/Network.h"
#include "frame/frmResources.h"
#include "machines/frmSetNetworkMask.h"
#include "rt/Strings.h"

namespace {

constexpr const char* kName = "frmBrowseMachines";
constexpr int32_t kArrowHourglass = 13;
constexpr int32_t kMachineImage = 22;
// Header positions count from 1, while SubItems and sort keys are one lower: the address is column
// 2 but SubItems(1).
constexpr int kHostColumn = 1, kIPColumn = 2, kOSColumn = 3;

}  // namespace

frmBrowseMachines::frmBrowseMachines() : FormClass(kName) {
    ListViews.on.ColumnClick = [this](int i, ui::ColumnHeader* h) { ListViews_ColumnClick(i, h); };
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    ListViews.on.DblClick = [this](int i) { ListViews_DblClick(i); };
    Timers.on.Timer = [this](int i) { Timers_Timer(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmBrowseMachines::Design() {
    Caption = "Browse Network";
    SetFixedDialog();
    SetClientSize(7140, 4560);

    Labels[0].Caption = "&Network machines:";
    Labels[0].Move(120, 120, 3000, 255);
    auto& list = ListViews[ListMachines];
    list.View = ui::lvwReport;
    list.LabelEdit = ui::lvwManual;
    list.FullRowSelect = true;
    // Keeps the chosen row marked when the focus moves to a button.
    list.HideSelection = false;
    list.Move(120, 360, 5655, 3780);

    const char* captions[] = {"OK", "&Help", "Cancel", "&Advanced >>"};
    // Both arrays follow the button constants, not the screen order: Cancel has index 2 but its
    // top of 840 puts it between OK and Help.
    const int32_t tops[] = {360, 1320, 840, 3765};
    for (int i = CommandOK; i <= CommandAdvanced; ++i) {
        Commands[i].Caption = captions[i];
        Commands[i].Move(5895, tops[i], 1125, 375);
    }
    Commands[CommandOK].Default = true;
    Commands[CommandCancel].Cancel = true;

    auto& bar = *StatusBar1;
    bar.Align = 2;
    bar.Move(0, 4260, 7140, 300);
    bar.Panels(1).Width = 3600;
    bar.Panels.Add(-1, "", "", ui::sbrText).Width = 2100;
    // With the first panel the widths add up to 3600 + 2100 + 1440 = 7140, the full client width.
    bar.Panels.Add(-1, "", "", ui::sbrText).Width = 1440;

    Timers[TimerBrowse].Interval = 1000;

    SetTabOrder({&Labels[0], &ListViews[ListMachines], &Commands[CommandOK], &Commands[CommandCancel],
                 &Commands[CommandHelp], &Commands[CommandAdvanced]});
}

// ---------------------------------------------------------------- helpers

std::string frmBrowseMachines::OSTypeToOSstr(int32_t code) {
    switch (code) {
        case 0:
            return "Microsoft Windows";
        case 3:
            return "SUN Solaris";
        case 5:
            return "HP-UX";
        case 12:
            return "IBM AIX";
        case 28:
        case 29:
            return "IBM z/OS or OS/390";
        case 30:
            return "IBM OS/400";
        case 99:
            return "Undetermined";
        default:
            // A code outside the list still gets a row, under a name that SupportedOSName rejects.
            return "Unsupported";
    }
}

bool frmBrowseMachines::SupportedOSName(const std::string& name) {
    // These texts must match those of OSTypeToOSstr letter for letter, since the row's text is
    // what gets tested. The z/OS and OS/400 names are left out, so such rows are shown but not
    // handed over.
    return name == "Microsoft Windows" || name == "SUN Solaris" || name == "HP-UX" || name == "IBM AIX";
}

std::string frmBrowseMachines::IPSortKey(const std::string& ip) {
    auto parts = PublicsVrdgui::SplitString(ip, ".");
    // The loop below reads four parts, so a shorter address is refused here; parts after the
    // fourth are ignored.
    if (parts.size() < 4) rt::Raise(rt::errc::SubscriptOutOfRange);
    std::string key;
    for (size_t i = 0; i < 4; ++i) {
        std::string part = parts[i];
        if (part.size() == 1) part = "00" + part;
        if (part.size() == 2) part = "0" + part;
        key += (i ? "." : "") + part;
    }
    return key;
}

std::string frmBrowseMachines::ElapsedText(int64_t seconds) {
    // The clock may be set back during a browse; a negative time is shown as zero.
    if (seconds < 0) seconds = 0;
    // 179 gives "179 s", 180 gives "0:03:00" and 3725 gives "1:02:05". Hours are not wrapped at
    // 24.
    if (seconds < 180) return std::to_string(seconds) + " s";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

void frmBrowseMachines::Panel(int index, const std::string& text) { StatusBar1->Panels(index).Text = text; }

std::string frmBrowseMachines::CurrentNetwork() const {
    if (!browse_) rt::Raise(rt::errc::ObjectNotSet);
    return browse_->CurrentNetwork();
}

void frmBrowseMachines::CurrentNetwork(const std::string& network) {
    if (!browse_) rt::Raise(rt::errc::ObjectNotSet);
    // The browser is set first, so if it throws, the panel keeps showing the earlier network.
    browse_->CurrentNetwork(network);
    Panel(PanelNetwork, network);
}

void frmBrowseMachines::DeepScan(bool value) {
    if (!browse_) rt::Raise(rt::errc::ObjectNotSet);
    browse_->DeepScan(value);
}

bool frmBrowseMachines::IsWin2000() const {
    if (!browse_) rt::Raise(rt::errc::ObjectNotSet);
    return browse_->IsWin2000();
}

// The failure routine: a missing browse module has its own message; any other
// failure is reported with the dialog's caption as its source.
void frmBrowseMachines::Failed(const char* procedure) {
    // Reads the exception being handled, so Failed must be called from inside a catch block.
    rt::CaptureCurrentException();
    guard_.TraceOnly(procedure);
    int32_t number = rt::Err().Number;
    // The runtime's numbers for an object that cannot be created and for a class that lacks the
    // expected interface.
    if (number == 429 || number == 430) {
        rt::Err().Clear();
        ErrorFeedback::ShowFeedback(30, "", ui::vbCritical, Caption());
        return;
    }
    rt::Err().Source = Caption();
    guard_.ShowOnly();
}

// ---------------------------------------------------------------- life cycle

void frmBrowseMachines::Form_Load() {
    try {
        // Set at each load because the same form object can be loaded again, and each showing
        // needs its own browse.
        firstActivation_ = true;
        browse_ = core::App().NetworkBrowse();
        detectToken_ = browse_->MachineDetect.Bind(
            [this](std::string host, std::string ip, int32_t code) { MachineDetect(host, ip, code); });
        resultToken_ = browse_->BrowseResult.Bind([this](int32_t result) { BrowseResult(result); });
    } catch (...) {
        Failed("Form_Load");
        Unload();
    }
}

void frmBrowseMachines::Form_Activate() {
    // The form is activated again when a window opened over it closes; without this test the
    // columns would be rebuilt and a second browse started.
    if (!firstActivation_) return;
    try {
        MousePointer = ui::vbDefault;
        auto& list = ListViews[ListMachines];
        // The 100 leaves room for the list's border. A width of 5655 gives 5555 to share, and the
        // columns get 1666, 1111 and 2777.
        int32_t w = list.Width() - 100;
        // Assigned before the columns are added, because the first header refers to an image in
        // this list.
        list.ColumnHeaderIcons = frmResources::instance().CurrentImageList();
        list.ColumnHeaders.Clear();
        list.ColumnHeaders.Add(-1, "", "Host Name", static_cast<int32_t>(0.3 * w), ui::lvwColumnLeft,
                               kMachineImage);
        list.ColumnHeaders.Add(-1, "", "IP Address", static_cast<int32_t>(0.2 * w));
        list.ColumnHeaders.Add(-1, "", "Operating System", static_cast<int32_t>(0.5 * w));
        browse_->StartBrowse();
        Panel(PanelNetwork, browse_->CurrentNetwork());
        startTime_ = ui::Now();
        // Cleared last, so an activation that failed part way is tried again at the next one.
        firstActivation_ = false;
    } catch (...) {
        Failed("Form_Activate");
    }
}

void frmBrowseMachines::Form_Unload(bool&) {
    try {
        ReleaseBrowse();
        MousePointer = ui::vbDefault;
    } catch (...) {
        Failed("Form_Unload");
    }
}

void frmBrowseMachines::ReleaseBrowse() {
    if (!browse_) return;
    // The member is emptied before anything is unbound, so a nested call finds no browser and
    // returns. The local reference keeps the object alive until both handlers are gone.
    auto browse = std::move(browse_);
    browse_.reset();
    browse->MachineDetect.Unbind(detectToken_);
    browse->BrowseResult.Unbind(resultToken_);
}

// ---------------------------------------------------------------- browse events

void frmBrowseMachines::MachineDetect(const std::string& host, const std::string& ip, int32_t code) {
    try {
        auto& list = ListViews[ListMachines];
        auto& row = list.ListItems.Add(-1, "", rt::LCase(host));
        row.SetSubItem(1, ip);
        row.SetSubItem(2, OSTypeToOSstr(code));
        list.Refresh();
    } catch (...) {
        Failed("m_NetworkBrowse_MachineDetect");
    }
}

void frmBrowseMachines::BrowseResult(int32_t result) {
    try {
        // Other results leave the timer and the pointer as they are.
        if (result != vrdeng50::brEnded) return;
        Panel(PanelStatus, "Browse ended");
        Timers[TimerBrowse].Enabled = false;
        MousePointer = ui::vbArrow;
    } catch (...) {
        Failed("m_NetworkBrowse_BrowseResult");
    }
}

void frmBrowseMachines::Timers_Timer(int) {
    // The timer fires every second, so reporting failures here could bring up a message at each
    // tick.
    rt::IgnoringFailure([&] {
        Panel(PanelElapsed, ElapsedText((ui::Now() - startTime_) / 1000));
    });  // a tick that fails shows nothing
}

// ---------------------------------------------------------------- the list

void frmBrowseMachines::HandOver(ui::ListItem& item) {
    // The texts are copied out before the event is raised, so a handler that changes the list
    // cannot disturb them.
    std::string host = item.Text(), ip = item.SubItems(1), os = item.SubItems(2);
    if (SupportedOSName(os)) WriteHostAndOS.Raise(host, ip, os);
}

void frmBrowseMachines::ListViews_ItemClick(int, ui::ListItem& item) {
    try {
        // Each click raises the event again, so the opener should treat the latest machine as the
        // chosen one.
        HandOver(item);
    } catch (...) {
        Failed("ListViews_ItemClick");
    }
}

void frmBrowseMachines::ListViews_DblClick(int) {
    try {
        ui::ListItem* item = ListViews[ListMachines].SelectedItem().get();
        // A double-click with no row selected leaves the dialog open.
        if (!item) return;
        // The row is read before the form unloads. A row of an unsupported system hands nothing
        // over, yet the dialog still closes.
        HandOver(*item);
        EndBrowse();
        Unload();
    } catch (...) {
        Failed("ListViews_DblClick");
    }
}

void frmBrowseMachines::ListViews_BeforeLabelEdit(int, bool& Cancel) {
    try {
        Cancel = true;
    } catch (...) {
        Failed("ListViews_BeforeLabelEdit");
    }
}

void frmBrowseMachines::ListViews_ColumnClick(int, ui::ColumnHeader* header) {
    try {
        if (!header) return;
        auto& list = ListViews[ListMachines];
        // One order serves all three columns and flips at each header click: after an ascending
        // host sort, a click on the address header sorts descending.
        list.SortOrder = list.SortOrder() == ui::lvwAscending ? ui::lvwDescending : ui::lvwAscending;
        int column = header->Index();
        if (column == kHostColumn || column == kOSColumn) {
            core::Hourglass("Sorting...");
            // Key 0 is the row's own text and higher keys are its sub-items, so header 1 becomes
            // key 0 and header 3 becomes key 2.
            list.SortKey = column - 1;
            list.Sorted = true;
            list.Sort();
            list.Refresh();
            core::EndHourglass();
        } else if (column == kIPColumn) {
            core::Hourglass("Sorting...");
            // The list compares plain text, which would misplace addresses, so these rows are
            // ordered outside it.
            SortByIP();
            core::EndHourglass();
        }
    } catch (...) {
        Failed("ListViews_ColumnClick");
        // The failure may have skipped EndHourglass, which would leave the busy pointer showing.
        core::CancelHourglass();
    }
}

void frmBrowseMachines::SortByIP() {
    auto& list = ListViews[ListMachines];
    if (list.ListItems.Count() < 2) return;
    std::vector<std::string> keys;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i)
        keys.push_back(IPSortKey(list.ListItems(i).SubItems(1)));
    // The sort returns positions, not keys. For rows ending in .10 and .9 the ascending result is
    // {1, 0}, which tells ReorderRows to add the second row first.
    ReorderRows(list.SortOrder() == ui::lvwAscending ? PublicsVrdgui::SortString(keys)
                                                     : PublicsVrdgui::SortStringRev(keys));
}

// Reads every row, clears the list and adds the rows again in the order given
// (0-based positions). The list's own sorting is switched off so that the rows
// stay in that order; a host-name or system sort switches it on again.
void frmBrowseMachines::ReorderRows(const std::vector<int32_t>& order) {
    auto& list = ListViews[ListMachines];
    struct Row {
        std::string host, ip, os;
    };
    // Holds copies of the texts, because clearing the list destroys the items they come from.
    std::vector<Row> rows;
    for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
        auto& item = list.ListItems(i);
        rows.push_back({item.Text(), item.SubItems(1), item.SubItems(2)});
    }
    list.Sorted = false;
    list.ListItems.Clear();
    for (int32_t position : order) {
        const Row& r = rows.at(static_cast<size_t>(position));
        auto& item = list.ListItems.Add(-1, "", r.host);
        item.SetSubItem(1, r.ip);
        item.SetSubItem(2, r.os);
    }
    list.Refresh();
}

// ---------------------------------------------------------------- buttons

void frmBrowseMachines::EnableControls(bool enabled) {
    for (ui::Control* c : Controls()) c->Enabled = enabled;
}

void frmBrowseMachines::EndBrowse() {
    Panel(PanelStatus, "Ending network browse...");
    // Keeps further clicks out while the browser is being stopped. A caller that leaves the dialog
    // open has to enable the controls again.
    EnableControls(false);
    MousePointer = ui::vbHourglass;
    browse_->StopBrowse();
    MousePointer = ui::vbDefault;
    Timers[TimerBrowse].Enabled = false;
}

void frmBrowseMachines::RestartBrowse() {
    // The old rows go before the browse starts, so machines of two networks do not mix and no
    // early find is wiped.
    ListViews[ListMachines].ListItems.Clear();
    browse_->StartBrowse();
    Panel(PanelStatus, "Restart browsing...");
    startTime_ = ui::Now();
    Timers[TimerBrowse].Enabled = true;
}

void frmBrowseMachines::Commands_Click(int Index) {
    try {
        switch (Index) {
            case CommandOK:
                // Nothing is raised here, because the click on a row has already handed its
                // machine over.
                EndBrowse();
                Unload();
                break;
            case CommandCancel:
                // Three empty texts tell the opener to drop a machine that an earlier click may
                // have given it.
                WriteHostAndOS.Raise("", "", "");
                EndBrowse();
                Unload();
                break;
            case CommandHelp:
                UserHelp();
                break;
            case CommandAdvanced: {
                EndBrowse();
                // EndBrowse disabled everything, and this is the one button that ends the browse
                // but keeps the dialog open.
                EnableControls(true);
                auto& mask = frmSetNetworkMask::instance();
                if (parentClass_ == "frmAddMachine" && IsWin2000()) mask.DeepScan = true;
                // Runs until the mask dialog closes, so its Cancelled can be read straight
                // afterwards. After a cancel the browse stays ended and the rows found so far
                // remain.
                frame::OpenModal(mask, this);
                if (!mask.Cancelled) {
                    MousePointer = ui::vbHourglass;
                    browse_->StopBrowse();
                    // Shows that work goes on while the dialog can be used; BrowseResult puts the
                    // plain arrow back when the browse ends.
                    MousePointer = kArrowHourglass;
                    RestartBrowse();
                }
                break;
            }
            default:
                break;
        }
    } catch (...) {
        Failed("Commands_Click");
    }
}
