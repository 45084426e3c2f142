// The intrinsic controls: text box, label, buttons, check and option boxes,
// combo and list boxes, frame, picture box, image, line, timer, menu and the
// file-dialog control.
//
// Events raised by code changes (synchronously, inside the assignment):
//   TextBox.Text            -> Change (re-entrant; only when the text differs)
//   CheckBox.Value          -> Click (when it differs)
//   OptionButton.Value=True -> Click (when it was False); the other options of
//                              the same container become False without events
//   ComboBox.ListIndex/Text -> Click (when the selection differs); Text of an
//                              editable combo -> Change as well
//   ListBox.ListIndex       -> Click (when it differs)
//   CommandButton.Value=True-> Click
//   DTPicker.Value/Year/Hour-> Change (when the value differs; see DTPicker.h)
// Ticks changed by code in a check-box list raise no ItemCheck; only the user's do.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

// A picture: which image it is (the source's name and its index in it) and its size.
struct Picture {
    std::string source;
    int32_t index = 0;
    int32_t width = 0, height = 0;  // twips
    bool IsEmpty() const { return source.empty() && index == 0; }
    friend bool operator==(const Picture&, const Picture&) = default;
};

// ---------------------------------------------------------------- TextBox
struct TextBoxHandlers : CommonHandlers {
    std::function<void(int)> Change;
};

class TextBox : public Control {
  public:
    using Handlers = TextBoxHandlers;
    explicit TextBox(const ControlInit& init) : Control(init, "TextBox") {
        BackColor.SetInitial(static_cast<int32_t>(0x80000005));  // the window colour
    }

    Prop<std::string> Text{this, "Text", "", &TextBox::SetText};
    Prop<int32_t> SelStart{this, "SelStart", 0, &TextBox::SetSelStart};
    Prop<int32_t> SelLength{this, "SelLength", 0, &TextBox::SetSelLength};
    Prop<std::string> PasswordChar{this, "PasswordChar"};
    Prop<bool> MultiLine{this, "MultiLine", false};
    Prop<bool> Locked{this, "Locked", false};
    Prop<int32_t> MaxLength{this, "MaxLength", 0};
    Prop<int32_t> Alignment{this, "Alignment", 0};
    // 0 none, 1 horizontal, 2 vertical, 3 both (design time).
    Prop<int32_t> ScrollBars{this, "ScrollBars", 0};
    // Whether the vertical scroll bar shows now (switched at run time by measuring).
    Prop<bool> VScrollVisible{this, "VScrollVisible", false};
    Prop<bool> HScrollVisible{this, "HScrollVisible", false};
    // Set once code has shown or hidden a bar itself (ShowScrollBar): from
    // then on the view shows exactly the two flags above.
    Prop<bool> ScrollBarsByCode{this, "ScrollBarsByCode", false};
    Prop<int32_t> BorderStyle{this, "BorderStyle", 1};

    // The selected text (characters from SelStart, SelLength of them); setting replaces it.
    std::string SelText();
    void SetSelText(const std::string& text);

    // Shows or hides a scroll bar now: bar 0 horizontal, 1 vertical, 3 both; 5 otherwise.
    static constexpr int32_t SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3;
    void ShowScrollBar(int32_t bar, bool show);

    // The user typed or pasted a whole new text (honours Locked and MaxLength).
    // The caret (-1: the text's end) stands where it goes already while Change runs.
    void UserSetText(const std::string& text, int32_t caret = -1);
    // The user typed these characters at the caret: KeyPress for each (the
    // form's first with KeyPreview; KeyAscii 0 swallows it), 8 deletes back.
    void UserType(std::string_view chars);

  private:
    void SetText(const std::string& v);
    void SetSelStart(const int32_t& v);
    void SetSelLength(const int32_t& v);
    void TypeChar(int keyAscii);
    // Sets the text as the user's edit does: the caret at its place during Change,
    // kept afterwards unless the handler placed it itself.
    void EditText(const std::string& text, int32_t caret);
    int depth_ = 0;
    int32_t pendingCaret_ = -1;
    bool caretByCode_ = false;
};

// ---------------------------------------------------------------- Label
class Label : public Control {
  public:
    explicit Label(const ControlInit& init) : Control(init, "Label") {}
    Prop<std::string> Caption{this, "Caption", "", &Label::SetCaption};
    // With AutoSize, Width and Height follow the caption at once.
    Prop<bool> AutoSize{this, "AutoSize", false, &Label::SetAutoSize};
    Prop<int32_t> Alignment{this, "Alignment", 0};
    Prop<bool> WordWrap{this, "WordWrap", false};
    Prop<int32_t> BackStyle{this, "BackStyle", 1};
    Prop<int32_t> BorderStyle{this, "BorderStyle", 0};
    bool CanFocus() const override { return false; }

  private:
    void SetCaption(const std::string& v);
    void SetAutoSize(const bool& v);
    void Fit();
};

// ---------------------------------------------------------------- CommandButton
class CommandButton : public Control {
  public:
    explicit CommandButton(const ControlInit& init) : Control(init, "CommandButton") {}
    Prop<std::string> Caption{this, "Caption"};
    // One default and one cancel button per form: setting one clears the others.
    Prop<bool> Default{this, "Default", false, &CommandButton::SetDefault};
    Prop<bool> Cancel{this, "Cancel", false, &CommandButton::SetCancel};
    // Setting True clicks the button (Click runs, Value reads False again).
    Prop<bool> Value{this, "Value", false, &CommandButton::SetValue};
    Prop<int32_t> Style{this, "Style", 0};
    Prop<ui::Picture> Picture{this, "Picture"};
    // The user's click: moves the focus here (Validate may refuse), then Click.
    void UserClick() override;

  private:
    void SetDefault(const bool& v);
    void SetCancel(const bool& v);
    void SetValue(const bool& v);
};

// ---------------------------------------------------------------- CheckBox
constexpr int32_t vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;

class CheckBox : public Control {
  public:
    explicit CheckBox(const ControlInit& init) : Control(init, "CheckBox") {}
    Prop<std::string> Caption{this, "Caption"};
    // 0 unchecked, 1 checked, 2 grey; other values raise 380.
    Prop<int32_t> Value{this, "Value", vbUnchecked, &CheckBox::SetValue};
    Prop<int32_t> Alignment{this, "Alignment", 0};
    // The user's click: checked becomes unchecked, anything else checked.
    void UserClick() override;

  private:
    void SetValue(const int32_t& v);
};

// ---------------------------------------------------------------- OptionButton
class OptionButton : public Control {
  public:
    explicit OptionButton(const ControlInit& init) : Control(init, "OptionButton") {}
    Prop<std::string> Caption{this, "Caption"};
    Prop<bool> Value{this, "Value", false, &OptionButton::SetValue};
    Prop<int32_t> Alignment{this, "Alignment", 0};
    // The user's click: selects the option; Click runs even when it was selected.
    void UserClick() override;

  private:
    void SetValue(const bool& v);
    void ClearSiblings();
};

// ---------------------------------------------------------------- lists
struct ListHandlers : CommonHandlers {
    std::function<void(int)> Change, DropDown, Scroll;
    std::function<void(int, int item)> ItemCheck;
};

// What combo and list boxes share: the entries with their data words.
class ListControl : public Control {
  public:
    using Handlers = ListHandlers;
    ListControl(const ControlInit& init, const char* typeName) : Control(init, typeName) {}

    // With Sorted, entries are kept in text order (ignoring case) and an index given to AddItem is ignored.
    Prop<bool> Sorted{this, "Sorted", false, &ListControl::SetSorted};
    // -1 for none; 380 outside the entries.
    Prop<int32_t> ListIndex{this, "ListIndex", -1, &ListControl::SetListIndex};
    Prop<int32_t> TopIndex{this, "TopIndex", 0};

    // Inserts at index (-1: the end, or the sorted place); 5 for an index beyond the end.
    void AddItem(const std::string& text, int32_t index = -1);
    void RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    // "" beyond the entries; 381 below -1.
    std::string List(int32_t index) const;
    void SetList(int32_t index, const std::string& text);
    int32_t ItemData(int32_t index) const;
    void SetItemData(int32_t index, int32_t data);
    // The index of the entry added last.
    int32_t NewIndex() const { return newIndex_; }
    // The first entry whose text equals (ignoring case), or -1.
    int32_t FindExact(std::string_view text) const;

    // The user picked an entry (Click runs).
    virtual void UserSelect(int32_t index);

  protected:
    struct Item {
        std::string text;
        int32_t data = 0;
        bool selected = false;
    };
    void CheckIndex(int32_t index) const;  // 381 outside the entries
    virtual void SelectionMoved(int32_t from, int32_t to) {}
    void SetListIndex(const int32_t& v);
    void SetSorted(const bool& v);
    void SortItems();
    std::vector<Item> items_;
    int32_t newIndex_ = -1;
};

class ComboBox : public ListControl {
  public:
    explicit ComboBox(const ControlInit& init) : ListControl(init, "ComboBox") {}
    // 0 drop-down combo (editable), 1 simple combo, 2 drop-down list.
    Prop<int32_t> Style{this, "Style", 0};
    // In a drop-down list, a text that is not an entry raises 383.
    Prop<std::string> Text{this, "Text", "", &ComboBox::SetText};
    Prop<int32_t> SelStart{this, "SelStart", 0};
    Prop<int32_t> SelLength{this, "SelLength", 0};
    bool DroppedDown() const { return droppedDown_; }

    void UserSetText(const std::string& text);
    // Opens the list (DropDown runs).
    void UserDropDown();
    void UserSelect(int32_t index) override;

  private:
    void SetText(const std::string& v);
    void SelectionMoved(int32_t from, int32_t to) override;
    bool droppedDown_ = false;
};

class ListBox : public ListControl {
  public:
    explicit ListBox(const ControlInit& init) : ListControl(init, "ListBox") {}
    // 0 standard, 1 a check box per entry (Selected is the tick).
    Prop<int32_t> Style{this, "Style", 0};
    // 0 single, 1 simple, 2 extended.
    Prop<int32_t> MultiSelect{this, "MultiSelect", 0};
    Prop<int32_t> HorizontalExtent{this, "HorizontalExtent", 0};  // pixels
    Prop<int32_t> Columns{this, "Columns", 0};
    // The entry with the focus rectangle, -1 for none; it follows ListIndex,
    // and setting it moves neither the selection nor a tick.
    Prop<int32_t> CaretIndex{this, "CaretIndex", -1, &ListBox::SetCaretIndex};

    bool Selected(int32_t index) const;
    // By code: no Click, no ItemCheck (in a single-select list it moves ListIndex, which clicks).
    void SetSelected(int32_t index, bool on);
    int32_t SelCount() const;
    std::string Text() const { return ListIndex.Raw() >= 0 ? List(ListIndex.Raw()) : std::string(); }

    // The user ticked or unticked an entry of a check-box list: ItemCheck, then Click.
    void UserCheck(int32_t index, bool on);
    void UserSelect(int32_t index) override;

  private:
    void SelectionMoved(int32_t from, int32_t to) override;
    void SetCaretIndex(const int32_t& v);
};

// ---------------------------------------------------------------- containers
struct ContainerHandlers : CommonHandlers {
    std::function<void(int)> Paint, Resize;
};

class Frame : public Control {
  public:
    using Handlers = ContainerHandlers;
    explicit Frame(const ControlInit& init) : Control(init, "Frame") {}
    Prop<std::string> Caption{this, "Caption"};
    Prop<int32_t> BorderStyle{this, "BorderStyle", 1};
    bool IsContainer() const override { return true; }
    bool CanFocus() const override { return false; }
};

class PictureBox : public Control {
  public:
    using Handlers = ContainerHandlers;
    explicit PictureBox(const ControlInit& init) : Control(init, "PictureBox") {}
    Prop<ui::Picture> Picture{this, "Picture"};
    Prop<bool> AutoRedraw{this, "AutoRedraw", false};
    // 0 none, 1 top, 2 bottom, 3 left, 4 right: the form lays aligned boxes out at each resize.
    Prop<int32_t> Align{this, "Align", 0};
    Prop<int32_t> BorderStyle{this, "BorderStyle", 1};
    bool IsContainer() const override { return true; }
    int32_t AlignMode() const override;

    // The inner area in twips.
    int32_t ScaleWidth() const;
    int32_t ScaleHeight() const;
    int32_t ScaleLeft() const { return 0; }
    int32_t ScaleTop() const { return 0; }
    int32_t TextWidth(std::string_view text) const;
    int32_t TextHeight(std::string_view text) const;
    // Drawing, recorded for the view (and tests): cleared by Cls.
    struct Drawn {
        ui::Picture picture;
        int32_t x = 0, y = 0;
    };
    void PaintPicture(const ui::Picture& p, int32_t x, int32_t y);
    void Cls();
    const std::vector<Drawn>& Drawing() const { return drawn_; }
    // Runs Paint (what the view asks when the box needs drawing).
    void UserPaint();

  protected:
    void Moved(bool sizeChanged) override;

  private:
    std::vector<Drawn> drawn_;
};

class Image : public Control {
  public:
    explicit Image(const ControlInit& init) : Control(init, "Image") {}
    Prop<ui::Picture> Picture{this, "Picture"};
    Prop<bool> Stretch{this, "Stretch", false};
    Prop<int32_t> BorderStyle{this, "BorderStyle", 0};
    bool CanFocus() const override { return false; }
};

class Line : public Control {
  public:
    explicit Line(const ControlInit& init) : Control(init, "Line") {}
    Prop<int32_t> X1{this, "X1", 0}, Y1{this, "Y1", 0}, X2{this, "X2", 0}, Y2{this, "Y2", 0};
    Prop<int32_t> BorderColor{this, "BorderColor", 0};
    Prop<int32_t> BorderWidth{this, "BorderWidth", 1};
    bool CanFocus() const override { return false; }
};

// ---------------------------------------------------------------- Timer
struct TimerHandlers : CommonHandlers {
    std::function<void(int)> Timer;
};

// Ticks every Interval ms of the virtual clock while Enabled (and its form loaded).
class Timer : public Control {
  public:
    using Handlers = TimerHandlers;
    explicit Timer(const ControlInit& init) : Control(init, "Timer") {}
    ~Timer() override;
    Prop<int32_t> Interval{this, "Interval", 0};
    bool CanFocus() const override { return false; }
    bool Running() const;

    void PropertyChanged(std::string_view name) override;
    void Created() override;
    void Destroyed() override;
    // Internal: the loop's tick.
    void Tick();
    int64_t due = 0;
    int64_t seq = 0;
    bool ticking = false;
};

// ---------------------------------------------------------------- Menu
// A menu entry. Its Container is the menu it belongs to (none for the menu bar).
class Menu : public Control {
  public:
    explicit Menu(const ControlInit& init) : Control(init, "Menu") {}
    // Kept as given, leading blanks and "&" included.
    Prop<std::string> Caption{this, "Caption"};
    Prop<bool> Checked{this, "Checked", false};
    // A key code with the shift bits in the high byte (Ctrl+Z: vbCtrlMask << 8 | 'Z'), 0 none.
    Prop<int32_t> Shortcut{this, "Shortcut", 0};
    Prop<bool> WindowList{this, "WindowList", false};
    // A picture shown beside the entry.
    Prop<ui::Picture> Bitmap{this, "Bitmap"};
    bool CanFocus() const override { return false; }
    // Menus hold menu entries only.
    bool AcceptsChild(const Control& child) const override {
        return std::string_view(child.TypeName()) == "Menu";
    }

    // The entries of this menu, in order.
    std::vector<Menu*> Items() const;
    // Click runs when the entry is enabled and visible (its own flags: popup
    // menus live in hidden windows).
    void UserClick() override;
};

// ---------------------------------------------------------------- CommonDialog
constexpr int32_t cdlCancel = 32755;
constexpr int32_t cdlOFNReadOnly = 0x1, cdlOFNOverwritePrompt = 0x2, cdlOFNHideReadOnly = 0x4,
                  cdlOFNPathMustExist = 0x800, cdlOFNFileMustExist = 0x1000;

class CommonDialog : public Control {
  public:
    explicit CommonDialog(const ControlInit& init) : Control(init, "CommonDialog") {}
    Prop<std::string> FileName{this, "FileName"};
    Prop<std::string> FileTitle{this, "FileTitle"};
    Prop<std::string> Filter{this, "Filter"};
    Prop<int32_t> FilterIndex{this, "FilterIndex", 0};
    Prop<std::string> DialogTitle{this, "DialogTitle"};
    Prop<int32_t> Flags{this, "Flags", 0};
    Prop<std::string> DefaultExt{this, "DefaultExt"};
    Prop<std::string> InitDir{this, "InitDir"};
    // With CancelError, a cancelled dialog raises 32755.
    Prop<bool> CancelError{this, "CancelError", false};
    Prop<std::string> HelpFile{this, "HelpFile"};
    Prop<int32_t> HelpCommand{this, "HelpCommand", 0};
    Prop<int32_t> HelpContext{this, "HelpContext", 0};
    bool CanFocus() const override { return false; }

    void ShowOpen();
    void ShowSave();
    void ShowHelp();

  private:
    void ShowFile(int kind);
};

}  // namespace ui
