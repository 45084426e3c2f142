/*
 * Fills a two-column list with the hosts it was given and closes on its single button. Form_Load
 * does the work, so the collection must be set before the form loads; an error there unloads the
 * form and goes on to whoever loaded it.
 */
#include "machines/frmDNSReport.h"

#include "frame/frmResources.h"

namespace {
constexpr int32_t kMachineImage = 22;
}  // namespace

frmDNSReport::frmDNSReport() : FormClass("frmDNSReport") {
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmDNSReport::Design() {
    Caption = "DNS Lookup";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    SetClientSize(5820, 3555);

    auto& list = ListViews[0];
    list.View = ui::lvwReport;
    list.LabelEdit = ui::lvwManual;
    list.FullRowSelect = true;
    list.Move(120, 120, 5580, 2760);
    list.ColumnHeaders.Add(-1, "", "Machine Name", 2520);
    list.ColumnHeaders.Add(-1, "", "Host Name or IP", 2940);

    Commands[0].Caption = "OK";
    Commands[0].Default = true;
    // Default and Cancel on the same button let both Enter and Esc close the dialog.
    Commands[0].Cancel = true;
    Commands[0].Move(4485, 3060, 1215, 375);
    Commands[0].TabIndex = 0;
    list.TabIndex = 1;
}

void frmDNSReport::Form_Load() {
    try {
        auto& list = ListViews[0];
        list.SmallIcons = frmResources::instance().CurrentImageList();
        // A collection that was never set is an error, while an empty one just gives an empty
        // list.
        if (!hosts_) rt::Raise(rt::errc::ObjectNotSet);
        for (const auto& host : *hosts_) {
            auto& row = list.ListItems.Add(-1, "", host->Name(), {}, kMachineImage);
            row.SetSubItem(1, host->DNS());
        }
    } catch (...) {
        // Not shown half filled: the next showing loads it anew.
        rt::CaptureCurrentException();
        // Copied into a local before Unload, so the error thrown below is the one that stopped the
        // loading.
        auto failure = rt::Err().AsError();
        Unload();
        throw failure;
    }
}

void frmDNSReport::Commands_Click(int) {
    rt::IgnoringFailure([&] { Unload(); });
}
