/*
 * Offers the networks detected by the browse dialog's network browser and hands the chosen or
 * typed one back to that dialog. The text box is the single source of the result: a row click
 * copies its text there, and Rebrowse reads only the box. Loading resets the flags, and the first
 * activation fills the list and marks the current network. From then on the handlers decide when
 * Rebrowse is enabled and whether row clicks may still overwrite the text.
 */
#include "machines/frmSetNetworkMask.h"

#include "engine/Network.h"
#include "machines/frmBrowseMachines.h"

namespace {
constexpr const char* kName = "frmSetNetworkMask";
}  // namespace

frmSetNetworkMask::frmSetNetworkMask() : FormClass(kName) {
    ListViews.on.BeforeLabelEdit = [this](int i, bool& cancel) { ListViews_BeforeLabelEdit(i, cancel); };
    ListViews.on.ItemClick = [this](int i, ui::ListItem& item) { ListViews_ItemClick(i, item); };
    Texts.on.Change = [this](int i) { Texts_Change(i); };
    Texts.on.Click = [this](int i) { Texts_Click(i); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmSetNetworkMask::Design() {
    Caption = "Set Network/Mask";
    BorderStyle = 3;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    SetClientSize(4140, 3960);

    Labels[0].Caption = "&Detected:";
    Labels[0].Move(120, 120, 2400, 255);
    auto& list = ListViews[0];
    list.View = ui::lvwReport;
    list.HideColumnHeaders = true;
    list.LabelEdit = ui::lvwManual;
    list.FullRowSelect = true;
    list.HideSelection = false;
    list.Move(120, 360, 3900, 1800);
    Labels[1].Caption = "&Custom:";
    Labels[1].Move(120, 2280, 2400, 255);
    Texts[0].Move(120, 2520, 3900, 315);
    Checks[0].Caption = "Deep network &scan";
    Checks[0].Move(120, 2940, 3900, 255);
    // Stays disabled unless the first activation finds DeepScan set by the opener.
    Checks[0].Enabled = false;

    Commands[CommandHelp].Caption = "&Help";
    Commands[CommandHelp].Move(120, 3465, 1125, 375);
    Commands[CommandRebrowse].Caption = "Rebrowse";
    Commands[CommandRebrowse].Default = true;
    // Nothing has been chosen yet; a click on another row or text in the box enables it.
    Commands[CommandRebrowse].Enabled = false;
    Commands[CommandRebrowse].Move(1695, 3465, 1125, 375);
    Commands[CommandCancel].Caption = "Cancel";
    Commands[CommandCancel].Cancel = true;
    Commands[CommandCancel].Move(2895, 3465, 1125, 375);

    SetTabOrder({&Labels[0], &ListViews[0], &Labels[1], &Texts[0], &Checks[0], &Commands[CommandRebrowse],
                 &Commands[CommandCancel], &Commands[CommandHelp]});
}

void frmSetNetworkMask::Form_Load() {
    guard_("Form_Load", [&] {
        auto& list = ListViews[0];
        list.ColumnHeaders.Clear();
        // Slightly narrower than the list: with the width of 3900 from Design the column gets
        // 3820.
        list.ColumnHeaders.Add(-1, "", "", list.Width() - 80);
        // Reset here because the same form object can be loaded again after an earlier showing.
        Cancelled = false;
        copyFromList_ = true;
        firstActivation_ = true;
    });
}

void frmSetNetworkMask::Form_Activate() {
    // A form is activated again whenever it gets the focus back; filling the list anew then would
    // lose the user's selection.
    if (!firstActivation_) return;
    guard_("Form_Activate", [&] {
        auto& browse = frmBrowseMachines::instance();
        std::vector<std::string> networks;
        // When the detection fails, networks stays empty and the list simply has no rows; a
        // network can still be typed.
        rt::IgnoringFailure([&] {
            if (browse.NetworkBrowse()) networks = browse.NetworkBrowse()->DetectedNetworks();
        });  // no networks: none to offer
        auto& list = ListViews[0];
        list.ListItems.Clear();
        for (const auto& n : networks) list.ListItems.Add(-1, "", n);
        if (list.ListItems.Count() > 0) {
            std::string current = browse.CurrentNetwork();
            // List items count from 1, so the loop includes Count itself.
            for (int32_t i = 1; i <= list.ListItems.Count(); ++i) {
                auto& item = list.ListItems(i);
                if (item.Text() != current) continue;
                list.SelectedItem = ui::Ref<ui::ListItem>(&item);
                // Remembered so that a click on the row already in use does not count as a change.
                // It stays null when no row matches, and then a click on any row enables Rebrowse.
                initialItem_ = ui::Ref<ui::ListItem>(&item);
                break;
            }
        }
        if (DeepScan) Checks[0].Enabled = true;
        // Cleared last, so if a step above fails, the next activation tries the filling again.
        firstActivation_ = false;
    });
}

void frmSetNetworkMask::Form_Unload(bool&) {
    guard_("Form_Unload", [&] {
        // Let go with the list it points into.
        initialItem_ = nullptr;
        DeepScan = false;
    });
}

void frmSetNetworkMask::ListViews_BeforeLabelEdit(int, bool& Cancel) {
    // Rows show what was detected, so editing is refused; a custom network belongs in the text
    // box.
    guard_("ListViews_BeforeLabelEdit", [&] { Cancel = true; });
}

void frmSetNetworkMask::ListViews_ItemClick(int, ui::ListItem& item) {
    guard_("ListViews_ItemClick", [&] {
        // Compared by address, so only the very row marked at activation is exempt, not one with
        // equal text.
        if (&item != initialItem_.get()) Commands[CommandRebrowse].Enabled = true;
        if (copyFromList_) Texts[0].Text = item.Text();
    });
}

void frmSetNetworkMask::Texts_Click(int) {
    // A click into the box announces typing by hand: until the next load, row clicks no longer
    // replace its text.
    guard_("Texts_Click", [&] { copyFromList_ = false; });
}

void frmSetNetworkMask::Texts_Change(int) {
    guard_("Texts_Change", [&] { Commands[CommandRebrowse].Enabled = !Texts[0].Text().empty(); });
}

void frmSetNetworkMask::Commands_Click(int Index) {
    guard_("Commands_Click", [&] {
        switch (Index) {
            case CommandRebrowse: {
                auto& browse = frmBrowseMachines::instance();
                // Only ever switches the deep scan on; an unticked box leaves the browse dialog's
                // setting as it is.
                if (Checks[0].Value() == ui::vbChecked) browse.DeepScan(true);
                std::string custom = Texts[0].Text();
                // With an empty box CurrentNetwork is not touched and the dialog stays open.
                if (!custom.empty()) {
                    browse.CurrentNetwork(custom);
                    Unload();
                }
                break;
            }
            case CommandCancel:
                // Form_Unload leaves this flag alone, so the opener can still read it after the
                // dialog has closed.
                Cancelled = true;
                Unload();
                break;
            case CommandHelp:
                UserHelp();
                break;
            default:
                break;
        }
    });
}
