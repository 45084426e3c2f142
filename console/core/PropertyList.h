// A property list with masked values: a report-view list view whose rows are
// the properties of an event source (or of its audit profile). A row's own
// text is the value, the only text edited in place; its first sub-item the
// name, shown first. A password property shows one "*" per character of its
// value, is never edited in place and goes to the password dialog instead.
//
// A window keeps its own list view, arrays and handlers, and lets the list do
// the rest:
//
//   core::PropertyList props_;
//   props_.Bind(ListViews[0], /*virtualRows*/ 2, core::PropertyList::NiceNames::All);
//   props_.SetColumns(ListViews[0].Width());                  // at load
//   props_.Fill(names_, values_, {{"Point-of-presence", pop}, {"Event source type", type}});
//   // ListViews_BeforeLabelEdit(Index, Cancel):
//   int pos = props_.BeforeLabelEdit(Cancel, names_, values_, changed_, *this);
//   // ListViews_AfterLabelEdit(Index, Cancel, NewString):
//   props_.AfterLabelEdit(editIndex_, NewString, values_, changed_);
//
// Values are edited in the window's copy and written back whole by the window.
// An edit abandoned with Esc changes neither the value nor the flag.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/WindowRegistry.h"

namespace ui {
class ListView;
class Form;
}  // namespace ui

namespace frame {

namespace wnd {
// The dialog that changes a masked value, which the property list opens.
inline constexpr WindowName PasswordProperty{"frmPasswordProperty", "The password dialog"};
}  // namespace wnd

// What the property list sets and reads of the password dialog.
class IPasswordPropertyDialog {
  public:
    using Verifier = std::function<bool(const std::string& typed)>;
    virtual ~IPasswordPropertyDialog() = default;
    virtual ui::Form& Window() = 0;
    // What is stored (as the engine hands it out: its mask).
    virtual void SetCurrentPassword(const std::string& value) = 0;
    // Whether a typed text is the current password; without one nothing typed is.
    virtual void SetVerifier(Verifier verifier) = 0;
    virtual std::string NewPassword() = 0;
    virtual bool Cancelled() = 0;
    // Forgets the current and the new password and the verifier (once the caller read them).
    virtual void ClearPasswords() = 0;
};

}  // namespace frame

namespace core {

// True when the upper-cased name contains "PASSWORD".
bool IsPasswordProperty(const std::string& name);
// One "*" for each character of the value.
std::string PasswordCharStr(const std::string& value);

// Equal texts, compared in a time that depends on their lengths only.
bool SameSecretText(const std::string& a, const std::string& b);

class PropertyList {
  public:
    enum class NiceNames { All, PasswordsOnly };
    // Asks the server whether typed is the stored value of the password property name.
    using StoredPasswordCheck = std::function<bool(const std::string& name, const std::string& typed)>;

    void Bind(ui::ListView& list, int32_t virtualRows, NiceNames nice);
    ui::ListView& List() const { return *list_; }
    int32_t VirtualRows() const { return virtualRows_; }

    // "Value" then "Name" over width less 90 twips (0.6 and 0.4); "Name" shown first.
    void SetColumns(int32_t width);
    // Clears the list and adds the virtual rows (name, value), then one row per property.
    void Fill(const std::vector<std::string>& names, const std::vector<std::string>& values,
              const std::vector<std::pair<std::string, std::string>>& virtualRows = {});
    // The row (from 1) of property position i, and the other way (-1 for a virtual row).
    int32_t RowOf(size_t position) const { return static_cast<int32_t>(position) + virtualRows_ + 1; }
    int32_t PositionOfRow(int32_t row) const { return row - virtualRows_ - 1; }
    // The property position of the selected row; -1 for none or a virtual row.
    int32_t SelectedPosition() const;
    // Selects row i + virtual rows + 1.
    void SelectPosition(size_t position);

    // How the password dialog checks a stored password (the value reads as the
    // engine's mask); a value the window holds unsaved is compared here. Without
    // a check a stored password cannot be changed.
    void SetStoredPasswordCheck(StoredPasswordCheck check) { storedCheck_ = std::move(check); }

    // The gate of an in-place edit. Answers the position being edited, or -1
    // when the edit was cancelled (a virtual row, or a password row, which
    // goes to the password dialog with owner: a new value sets changed).
    int32_t BeforeLabelEdit(bool& cancel, const std::vector<std::string>& names,
                            std::vector<std::string>& values, bool& changed, ui::Form& owner);
    // Stores an ended edit at position; one abandoned with Esc stores nothing.
    void AfterLabelEdit(int32_t position, bool& cancel, const std::string& newString,
                        std::vector<std::string>& values, bool& changed);

  private:
    std::string NameShown(const std::string& name) const;
    std::string ValueShown(const std::string& name, const std::string& value) const;

    ui::ListView* list_ = nullptr;
    int32_t virtualRows_ = 0;
    NiceNames nice_ = NiceNames::All;
    StoredPasswordCheck storedCheck_;
};

}  // namespace core
