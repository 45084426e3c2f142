/*
 * Shows properties in a two-column list and controls how their values are edited. Bind comes
 * first, since the other list methods use the view it stores. Virtual rows sit on top, so rows and
 * property positions differ by a fixed offset. BeforeLabelEdit either lets an in-place edit go on
 * and returns the position for AfterLabelEdit, or cancels it and, for a password, opens the
 * dialog. Values live in the caller's vector.
 */
#include "core/PropertyList.h"

#include <algorithm>

#include "core/PublicsVrdgui.h"
#include "engine/Platforms.h"
#include "rt/AsciiCase.h"
#include "ui/UI.h"

namespace core {

bool IsPasswordProperty(const std::string& name) {
    return rt::AsciiUpper(name).find("PASSWORD") != std::string::npos;
}

std::string PasswordCharStr(const std::string& value) { return std::string(value.size(), '*'); }

bool SameSecretText(const std::string& a, const std::string& b) {
    const size_t n = std::max(a.size(), b.size());
    // Unequal lengths must count on their own: the shorter text is padded with zero bytes, so a
    // text ending in a zero byte would otherwise equal the one without it.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

void PropertyList::Bind(ui::ListView& list, int32_t virtualRows, NiceNames nice) {
    list_ = &list;
    virtualRows_ = virtualRows;
    nice_ = nice;
}

void PropertyList::SetColumns(int32_t width) {
    auto& l = *list_;
    l.View = ui::lvwReport;
    l.LabelEdit = ui::lvwManual;
    l.ColumnHeaders.Clear();
    // A width of 1090 leaves 1000, split into 600 and 400; below 90 both columns get 0.
    int32_t w = std::max(0, width - 90);
    l.ColumnHeaders.Add(-1, "", "Value", w * 6 / 10);
    l.ColumnHeaders.Add(-1, "", "Name", w * 4 / 10);
    // Moves "Name" to the left on screen only; "Value" stays the first column and so the item's
    // own, editable text.
    l.ColumnHeaders(2).Position = 1;
}

std::string PropertyList::NameShown(const std::string& name) const {
    if (nice_ == NiceNames::All || IsPasswordProperty(name)) return PublicsVrdgui::MakeNice(name);
    return name;
}

std::string PropertyList::ValueShown(const std::string& name, const std::string& value) const {
    return IsPasswordProperty(name) ? PasswordCharStr(value) : value;
}

void PropertyList::Fill(const std::vector<std::string>& names, const std::vector<std::string>& values,
                        const std::vector<std::pair<std::string, std::string>>& virtualRows) {
    auto& l = *list_;
    l.ListItems.Clear();
    // These rows are shown as given, without masking. Their number must match the one passed to
    // Bind, which the row arithmetic uses.
    for (auto& [name, value] : virtualRows) {
        auto& item = l.ListItems.Add(-1, "", value);
        item.SetSubItem(1, name);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string value = i < values.size() ? values[i] : std::string();
        auto& item = l.ListItems.Add(-1, "", ValueShown(names[i], value));
        item.SetSubItem(1, NameShown(names[i]));
    }
}

int32_t PropertyList::SelectedPosition() const {
    auto* item = list_->SelectedItem.Raw().get();
    if (!item) return -1;
    // With two virtual rows, row 1 gives -2, row 2 gives -1 and row 3 gives 0.
    int32_t pos = PositionOfRow(item->Index());
    return pos < 0 ? -1 : pos;
}

void PropertyList::SelectPosition(size_t position) {
    int32_t row = RowOf(position);
    if (row >= 1 && row <= list_->ListItems.Count()) list_->SelectedItem = list_->ListItems(row);
}

int32_t PropertyList::BeforeLabelEdit(bool& cancel, const std::vector<std::string>& names,
                                      std::vector<std::string>& values, bool& changed, ui::Form& owner) {
    auto* item = list_->SelectedItem.Raw().get();
    int32_t pos = item ? PositionOfRow(item->Index()) : -1;
    if (pos < 0 || pos >= static_cast<int32_t>(names.size())) {
        cancel = true;
        return -1;
    }
    if (!IsPasswordProperty(names[static_cast<size_t>(pos)])) return pos;
    // Set before the dialog opens, so the asterisks are never edited as text.
    cancel = true;
    auto& value = values.at(static_cast<size_t>(pos));
    auto setup = [&](frame::IPasswordPropertyDialog& dialog) {
        dialog.SetCurrentPassword(value);
        if (value == vrdeng50::clsLogPlatformInstance::kMask) {
            // Stored on the server: only the server can tell; the mask itself is no password.
            dialog.SetVerifier(
                [check = storedCheck_, name = names[static_cast<size_t>(pos)]](const std::string& typed) {
                    // Without a check this answers false for any text. Check and name are captured
                    // as copies.
                    return check && typed != vrdeng50::clsLogPlatformInstance::kMask && check(name, typed);
                });
        } else {
            dialog.SetVerifier(
                [held = value](const std::string& typed) { return SameSecretText(held, typed); });
        }
    };
    auto dialog =
        frame::OpenModal<frame::IPasswordPropertyDialog>(frame::wnd::PasswordProperty, setup, &owner);
    if (!dialog) return -1;
    if (!dialog->Cancelled()) {
        // Read before ClearPasswords below, which forgets it.
        value = dialog->NewPassword();
        item->Text = PasswordCharStr(value);
        changed = true;
    }
    dialog->ClearPasswords();
    list_->Refresh();
    return -1;
}

void PropertyList::AfterLabelEdit(int32_t position, bool& cancel, const std::string& newString,
                                  std::vector<std::string>& values, bool& changed) {
    if (list_->LabelEditAbandoned()) {
        cancel = true;
        return;
    }
    // Also drops the -1 that BeforeLabelEdit returns for a cancelled edit.
    if (position < 0 || position >= static_cast<int32_t>(values.size())) return;
    values[static_cast<size_t>(position)] = newString;
    changed = true;
}

}  // namespace core
