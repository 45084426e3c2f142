/*
 * Runs a modal dialog with two check lists, one of bars and one of the chosen bar's tools, and
 * works directly on the manager it is given. Entry i of a list belongs to element i of bars_ or
 * tools_, so list and vector are refilled together. Choosing a bar refills the tools list, and a
 * tick changes the manager at once, so closing has nothing left to apply or undo. While filling_
 * is set the list handlers ignore events, since filling sets ticks too.
 */
#include "ui/ToolBarCustomize.h"

#include <algorithm>

namespace ui {

namespace {

// A caption as a list shows it: the access key marks gone ("&&" stays one "&").
std::string Plain(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "&File" gives "File" and "A && B" gives "A & B"; an "&" at the very end marks nothing
        // and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

bool IsMenuBar(const ToolBarManager& manager, const Bar& bar) {
    // Without this test an empty bar would pass the loop and count as a menu bar, and so drop out
    // of the dialog.
    if (bar.Tools.Count() == 0) return false;
    for (const std::string& id : bar.Tools.Ids()) {
        const Tool* t = manager.Tools.Find(id);
        if (t && t->ControlType.Raw() != ssTypeMenu && t->ControlType.Raw() != ssTypeSeparator) return false;
    }
    return true;
}

}  // namespace

frmCustomizeToolBars::frmCustomizeToolBars() : FormClass("frmCustomizeToolBars") {
    Lists.on.Click = [this](int i) { Lists_Click(i); };
    Lists.on.ItemCheck = [this](int i, int item) { Lists_ItemCheck(i, item); };
    Commands.on.Click = [this](int i) { Commands_Click(i); };
}

void frmCustomizeToolBars::Design() {
    Caption = "Customize";
    SetFixedDialog();
    SetClientSize(6675, 4335);
    Labels[ListBars].Caption = "&Toolbars:";
    Labels[ListBars].Move(120, 120, 2895, 255);
    Lists[ListBars].Style = 1;
    Lists[ListBars].Move(120, 405, 2895, 3255);
    Labels[ListTools].Caption = "T&ools on the toolbar:";
    Labels[ListTools].Move(3135, 120, 3420, 255);
    Lists[ListTools].Style = 1;
    Lists[ListTools].Move(3135, 405, 3420, 3255);
    Commands[CommandReset].Caption = "&Reset";
    Commands[CommandReset].Move(120, 3840, 1215, 375);
    Commands[CommandClose].Caption = "Close";
    // Enter and Escape both press Close, as the ticks have already taken effect.
    Commands[CommandClose].Default = true;
    Commands[CommandClose].Cancel = true;
    Commands[CommandClose].Move(5340, 3840, 1215, 375);
    SetTabOrder({&Labels[ListBars], &Lists[ListBars], &Labels[ListTools], &Lists[ListTools],
                 &Commands[CommandReset], &Commands[CommandClose]});
}

void frmCustomizeToolBars::Form_Load() {
    Changed = false;
    FillBars();
}

// Looks the bar up by name each time, so one removed meanwhile gives nullptr instead of a stale
// pointer.
Bar* frmCustomizeToolBars::ChosenBar() {
    const int32_t i = Lists[ListBars].ListIndex.Raw();
    if (!Manager || i < 0 || i >= static_cast<int32_t>(bars_.size())) return nullptr;
    return Manager->Bars.Find(bars_[static_cast<size_t>(i)]);
}

void frmCustomizeToolBars::FillBars() {
    filling_ = true;
    ListBox& list = Lists[ListBars];
    // Read before Clear, which drops the choice; no choice (-1) becomes the first entry.
    const int32_t chosen = std::max<int32_t>(0, list.ListIndex.Raw());
    list.Clear();
    bars_.clear();
    if (Manager)
        for (const auto& bar : Manager->Bars) {
            if (IsMenuBar(*Manager, *bar)) continue;
            list.AddItem(Plain(bar->Caption.Raw().empty() ? bar->Name() : bar->Caption.Raw()));
            list.SetSelected(list.NewIndex(), bar->Visible.Raw());
            bars_.push_back(bar->Name());
        }
    // With entry 4 chosen before and three bars left, the choice lands on entry 2, the last.
    if (!bars_.empty()) list.ListIndex = std::min<int32_t>(chosen, static_cast<int32_t>(bars_.size()) - 1);
    filling_ = false;
    // Lists_Click was muted during the fill, so the tools list has to be refilled by hand.
    FillTools();
}

// The chosen bar's tools as the program designed them, ticked while they are on it.
void frmCustomizeToolBars::FillTools() {
    filling_ = true;
    ListBox& list = Lists[ListTools];
    list.Clear();
    tools_.clear();
    if (Bar* bar = ChosenBar())
        for (const std::string& id : Manager->DesignedBarTools(bar->Name())) {
            const Tool* t = Manager->Tools.Find(id);
            // A skipped id goes into neither the list nor tools_, which keeps their indexes equal.
            if (!t || t->ControlType.Raw() == ssTypeSeparator) continue;
            list.AddItem(Plain(t->Caption.Raw().empty() ? id : t->Caption.Raw()));
            list.SetSelected(list.NewIndex(), bar->Tools.Contains(id));
            tools_.push_back(id);
        }
    filling_ = false;
}

void frmCustomizeToolBars::Lists_Click(int Index) {
    if (Index == ListBars && !filling_) FillTools();
}

void frmCustomizeToolBars::Lists_ItemCheck(int Index, int Item) {
    if (filling_ || !Manager || Item < 0) return;
    ListBox& list = Lists[Index];
    const bool on = list.Selected(Item);
    if (Index == ListBars) {
        if (Item >= static_cast<int32_t>(bars_.size())) return;
        Bar* bar = Manager->Bars.Find(bars_[static_cast<size_t>(Item)]);
        if (!bar || bar->Visible.Raw() == on) return;
        // As the person's own closing or showing of a bar: its owner hears of it.
        if (on)
            Manager->UserShowBar(*bar);
        else
            Manager->UserCloseBar(*bar);
        Changed = true;
        return;
    }
    Bar* bar = ChosenBar();
    if (!bar || Item >= static_cast<int32_t>(tools_.size())) return;
    const std::string& id = tools_[static_cast<size_t>(Item)];
    if (bar->Tools.Contains(id) == on) return;
    if (on) {
        // Back in its designed place among the tools that are on the bar.
        const auto designed = Manager->DesignedBarTools(bar->Name());
        // Designed A, B, C, D with A and D on the bar: ticking C counts A alone, so C goes in at
        // position 2, giving A, C, D.
        int32_t position = 1;
        for (const std::string& before : designed) {
            if (before == id) break;
            if (bar->Tools.Contains(before)) ++position;
        }
        bar->Tools.Add(id, position <= bar->Tools.Count() ? position : -1);
    } else {
        bar->Tools.Remove(id);
    }
    Changed = true;
}

void frmCustomizeToolBars::Commands_Click(int Index) {
    if (Index == CommandClose) {
        Unload();
        return;
    }
    if (Index != CommandReset || !Manager) return;
    // Visibility is noted before the reset, because ResetToDesigned sets it without raising
    // BarNotify.
    std::vector<std::pair<std::string, bool>> shown;
    for (const auto& bar : Manager->Bars) shown.emplace_back(bar->Name(), bar->Visible.Raw());
    Manager->ResetToDesigned();
    // Bars the reset showed or hid are told as the person's own showing or closing.
    for (const auto& [name, wasVisible] : shown)
        if (Bar* bar = Manager->Bars.Find(name); bar && bar->Visible.Raw() != wasVisible) {
            // UserShowBar and UserCloseBar do nothing for a bar already in the wanted state, so
            // the old state is put back quietly first.
            bar->Visible.StoreQuiet(wasVisible);
            if (wasVisible)
                Manager->UserCloseBar(*bar);
            else
                Manager->UserShowBar(*bar);
        }
    Changed = true;
    FillBars();
}

bool CustomizeToolBars(ToolBarManager& manager, Form* owner) {
    // No layout applied yet: the bars stand as designed.
    if (!manager.KeepsDesigned()) manager.KeepAsDesigned();
    auto& dialog = frmCustomizeToolBars::instance();
    dialog.Manager = &manager;
    dialog.Show(vbModal, owner);
    const bool changed = dialog.Changed;
    // The form instance is shared between calls, so it must not keep a pointer to a manager that
    // may be gone by the next one.
    dialog.Manager = nullptr;
    return changed;
}

}  // namespace ui
