/*
 * Gives the controls their behaviour, reached by two routes that mostly meet. Assigning a property
 * from code runs its setter, which checks the value, writes it with Store and raises Change or
 * Click; the User methods stand for a person's input, so they first test whether the control can
 * be used and then often assign the same property. Store called directly does not run the setter,
 * which is how linked properties are updated without raising a further event. Handlers are the
 * form's own code and may assign the property again or unload the form, so state is generally
 * settled before Fire, and IsAlive is tested where work goes on afterwards.
 */
#include "ui/Controls.h"

#include <algorithm>

#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/Utf8.h"
#include "ui/View.h"

namespace ui {

namespace {
// Change handlers that keep rewriting their own text end here, loudly.
constexpr int kMaxChangeDepth = 64;

// Counts nested calls for as long as it is in scope. With the limit of 64, the 65th nested entry
// raises error 28.
struct DepthGuard {
    int& d;
    explicit DepthGuard(int& depth) : d(depth) {
        if (++d > kMaxChangeDepth) {
            // A constructor that throws gets no destructor call, so the count is taken back here;
            // otherwise the box would stay one level too deep for good.
            --d;
            rt::Raise(28, "ui");
        }
    }
    ~DepthGuard() { --d; }
};
}  // namespace

// ---------------------------------------------------------------- TextBox

void TextBox::ShowScrollBar(int32_t bar, bool show) {
    // SB_BOTH passes both tests below and so sets both flags, while SB_HORZ and SB_VERT each leave
    // the other bar as it was.
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) rt::Raise(rt::errc::InvalidProcedureCall);
    ScrollBarsByCode = true;
    if (bar != SB_VERT) HScrollVisible = show;
    if (bar != SB_HORZ) VScrollVisible = show;
}

// Setter of Text. Assigning the same text does nothing, so it raises no Change and leaves the
// caret alone.
void TextBox::SetText(const std::string& v) {
    if (Text.Raw() == v) return;
    DepthGuard guard(depth_);
    Text.Store(v);
    // EditText leaves the wanted caret in pendingCaret_; a plain assignment from code finds -1
    // there and puts the caret at 0. It is used up before Change runs, so that a handler assigning
    // Text again does not inherit it.
    SelStart.Store(pendingCaret_ >= 0 ? std::min(pendingCaret_, utf8::Length(v)) : 0);
    pendingCaret_ = -1;
    SelLength.Store(0);
    Fire(&TextBoxHandlers::Change);
}

// A position past the end is cut to the text length, and moving the caret drops the selection.
// caretByCode_ tells a running EditText that a handler chose the caret itself.
void TextBox::SetSelStart(const int32_t& v) {
    if (v < 0) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    int32_t len = utf8::Length(Text.Raw());
    SelStart.Store(std::min(v, len));
    SelLength.Store(0);
    caretByCode_ = true;
}

// The selection cannot reach past the text: with "hello" and SelStart 3, a length of 10 becomes 2.
// SelStart therefore has to be set before SelLength.
void TextBox::SetSelLength(const int32_t& v) {
    if (v < 0) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    int32_t len = utf8::Length(Text.Raw());
    SelLength.Store(std::min(v, len - SelStart.Raw()));
}

std::string TextBox::SelText() { return utf8::Mid(Text.Raw(), SelStart.Raw(), SelLength.Raw()); }

// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// behind the new text. Locked and MaxLength are not looked at here; UserSetText and TypeChar test
// them for a person's input.
void TextBox::SetSelText(const std::string& text) {
    const std::string& t = Text.Raw();
    int32_t start = SelStart.Raw();
    // SelStart and SelLength count characters while substr needs bytes, so both ends are converted
    // first.
    size_t a = utf8::Offset(t, start), b = utf8::Offset(t, start + SelLength.Raw());
    std::string next = t.substr(0, a) + text + t.substr(b);
    EditText(next, start + utf8::Length(text));
}

// Common end of typing, pasting and SetSelText: changes the text and puts the caret where the edit
// ended, even if the Change handler rewrites the text.
void TextBox::EditText(const std::string& text, int32_t caret) {
    // SetText would return early for an equal text and leave the caret unmoved, so it is placed
    // here.
    if (Text.Raw() == text) {
        SelStart.Store(std::min(caret, utf8::Length(text)));
        SelLength.Store(0);
        return;
    }
    pendingCaret_ = caret;
    caretByCode_ = false;
    Text = text;
    pendingCaret_ = -1;
    // A handler that assigned Text sent the caret to 0, so it is put back, cut to the text now
    // there. For example, typing c after "ab" gives "abc"; if Change stores "ABC", the caret
    // returns from 0 to 3. If the handler set SelStart, its choice stands.
    if (!caretByCode_) {
        SelStart.Store(std::min(caret, utf8::Length(Text.Raw())));
        SelLength.Store(0);
    }
}

// Replaces the whole text as a person would, cutting it to MaxLength characters (0 means no
// limit). A negative caret means the end of the text.
void TextBox::UserSetText(const std::string& text, int32_t caret) {
    if (!Interactive() || Locked.Raw()) return;
    std::string t = text;
    if (MaxLength.Raw() > 0 && utf8::Length(t) > MaxLength.Raw()) t = utf8::Mid(t, 0, MaxLength.Raw());
    EditText(t, caret < 0 ? utf8::Length(t) : caret);
}

// Sends each character through the form's key preview, then the box's KeyPress, then TypeChar. A
// handler may replace the key, or set it to 0 to swallow that character; the rest of the string
// goes on.
void TextBox::UserType(std::string_view chars) {
    for (size_t i = 0; i < chars.size();) {
        // Tested for each character, because a handler of an earlier one may have disabled, hidden
        // or unloaded the control.
        if (!Interactive()) return;
        int key = static_cast<int>(utf8::Next(chars, i));
        Form* f = Parent();
        if (f && f->KeyPreview.Raw()) f->Form_KeyPress(key);
        if (key == 0 || !IsAlive()) continue;
        Fire(&TextBoxHandlers::KeyPress, key);
        if (key == 0 || !IsAlive()) continue;
        TypeChar(key);
    }
}

void TextBox::TypeChar(int key) {
    if (Locked.Raw()) return;
    if (key == vbKeyBack) {
        // Backspace without a selection selects the character before the caret and then deletes it
        // as a selection: "abc" with the caret at 2 selects "b" and leaves "ac" with the caret at
        // 1.
        if (SelLength.Raw() == 0) {
            if (SelStart.Raw() == 0) return;
            int32_t s = SelStart.Raw() - 1;
            SelStart.Store(s);
            SelLength.Store(1);
        }
        SetSelText("");
        return;
    }
    if (key == vbKeyReturn && !MultiLine.Raw()) return;
    std::string ch = key == vbKeyReturn ? std::string("\r\n") : utf8::Encode(static_cast<uint32_t>(key));
    // The selected characters are about to go, so they do not count against MaxLength: 5
    // characters with 2 selected and 1 typed make 4. A line break counts as two.
    int32_t after = utf8::Length(Text.Raw()) - SelLength.Raw() + utf8::Length(ch);
    if (MaxLength.Raw() > 0 && after > MaxLength.Raw()) return;
    SetSelText(ch);
}

// ---------------------------------------------------------------- Label

void Label::SetCaption(const std::string& v) {
    Caption.Store(v);
    if (AutoSize.Raw()) Fit();
}

void Label::SetAutoSize(const bool& v) {
    AutoSize.Store(v);
    if (v) Fit();
}

// Sizes the label to its caption.
void Label::Fit() {
    Width.Store(MeasureTextWidth(Caption.Raw(), FontSize.Raw(), FontBold.Raw()));
    Height.Store(MeasureTextHeight(Caption.Raw(), FontSize.Raw()));
}

// ---------------------------------------------------------------- CommandButton

void CommandButton::SetDefault(const bool& v) {
    // A form has at most one default button, so setting one clears the others. Setting False
    // touches no other button and may leave the form without one.
    if (v && Parent())
        for (Control* c : Parent()->Controls())
            if (auto b = dynamic_cast<CommandButton*>(c); b && b != this) b->Default.Store(false);
    Default.Store(v);
}

void CommandButton::SetCancel(const bool& v) {
    if (v && Parent())
        for (Control* c : Parent()->Controls())
            if (auto b = dynamic_cast<CommandButton*>(c); b && b != this) b->Cancel.Store(false);
    Cancel.Store(v);
}

// Assigning True from code clicks the button without a test for enabled or visible and without
// moving the focus; assigning False does nothing. Value reads True just while the handler runs.
void CommandButton::SetValue(const bool& v) {
    if (!v) return;
    Value.StoreQuiet(true);
    // A destructor resets Value, so that it also falls back to False when the Click handler
    // throws.
    struct Back {
        Prop<bool>& p;
        ~Back() { p.StoreQuiet(false); }
    } back{Value};
    Fire(&CommonHandlers::Click);
}

void CommandButton::UserClick() {
    if (!Interactive()) return;
    // Moving the focus may run Validate of the control that has it; if that refuses, the click is
    // lost.
    if (!UserFocus()) return;
    Fire(&CommonHandlers::Click);
}

// ---------------------------------------------------------------- CheckBox

void CheckBox::SetValue(const int32_t& v) {
    if (v < 0 || v > 2) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    // Click follows a change of value, whether it came from code or from a person.
    if (Value.Store(v)) Fire(&CommonHandlers::Click);
}

void CheckBox::UserClick() {
    if (!Interactive()) return;
    if (!UserFocus()) return;
    // The setter raises Click, so none is fired here. A value other than vbChecked, the third
    // state included, becomes vbChecked.
    Value = Value.Raw() == vbChecked ? vbUnchecked : vbChecked;
}

// ---------------------------------------------------------------- OptionButton

void OptionButton::SetValue(const bool& v) {
    if (!v) {
        Value.Store(false);
        return;
    }
    // The siblings are cleared before Click, so the handler already sees this button as the one
    // chosen in its group. The siblings get no Click, as they are written with Store.
    bool changed = Value.Store(true);
    ClearSiblings();
    if (changed) Fire(&CommonHandlers::Click);
}

// A group is the option buttons sharing the same Container; those placed directly on the form
// share an empty one.
void OptionButton::ClearSiblings() {
    if (!Parent()) return;
    for (Control* c : Parent()->Controls())
        if (auto o = dynamic_cast<OptionButton*>(c); o && o != this && o->Container.Raw() == Container.Raw())
            o->Value.Store(false);
}

void OptionButton::UserClick() {
    if (!Interactive()) return;
    if (!UserFocus()) return;
    // The setter raises no Click for a button that is already set, so it is fired directly.
    if (Value.Raw()) {
        Fire(&CommonHandlers::Click);
    } else {
        Value = true;
    }
}

// ---------------------------------------------------------------- ListControl

void ListControl::CheckIndex(int32_t index) const {
    if (index < 0 || index >= ListCount()) rt::Raise(381, "ui", "Invalid property array index");
}

// Inserts at index, or at the end for -1. In a sorted list the index is still checked but then
// ignored, and the entry goes before the first greater one, so behind its equals.
void ListControl::AddItem(const std::string& text, int32_t index) {
    if (index < -1 || index > ListCount()) rt::Raise(rt::errc::InvalidProcedureCall, "ui");
    int32_t pos = index < 0 ? ListCount() : index;
    if (Sorted.Raw()) {
        pos = ListCount();
        for (int32_t i = 0; i < ListCount(); ++i)
            if (utf8::CompareNoCase(items_[i].text, text) > 0) {
                pos = i;
                break;
            }
    }
    items_.insert(items_.begin() + pos, Item{text, 0, false});
    newIndex_ = pos;
    // Keeps the same entry current when one is inserted at or before it: with ListIndex 2, an
    // insert at 1 makes it 3. The selection did not change, so no Click is raised.
    if (ListIndex.Raw() >= pos) ListIndex.StoreQuiet(ListIndex.Raw() + 1);
    ItemsChanged();
}

void ListControl::RemoveItem(int32_t index) {
    if (index < 0 || index >= ListCount()) rt::Raise(rt::errc::InvalidProcedureCall, "ui");
    items_.erase(items_.begin() + index);
    int32_t li = ListIndex.Raw();
    // Removing the current entry leaves none current, without a Click; SelectionMoved is called by
    // hand because Store does not go through SetListIndex. Removing an earlier one shifts the
    // index, for example from 3 to 2.
    if (li == index) {
        ListIndex.Store(-1);
        SelectionMoved(li, -1);
    } else if (li > index) {
        ListIndex.StoreQuiet(li - 1);
    }
    ItemsChanged();
}

void ListControl::Clear() {
    items_.clear();
    int32_t li = ListIndex.Raw();
    ListIndex.Store(-1);
    SelectionMoved(li, -1);
    ItemsChanged();
}

// Index -1 stands for the current entry. An index past the end, or -1 with nothing current, gives
// an empty string; a lower one raises 381.
std::string ListControl::List(int32_t index) const {
    if (index < -1) rt::Raise(381, "ui", "Invalid property array index");
    if (index == -1) index = ListIndex.Raw();
    if (index < 0 || index >= ListCount()) return {};
    return items_[index].text;
}

void ListControl::SetList(int32_t index, const std::string& text) {
    CheckIndex(index);
    items_[index].text = text;
    ItemsChanged();
}

int32_t ListControl::ItemData(int32_t index) const {
    CheckIndex(index);
    return items_[index].data;
}

void ListControl::SetItemData(int32_t index, int32_t data) {
    CheckIndex(index);
    items_[index].data = data;
}

// Compares whole texts but ignores case; the first of several equal entries wins, and -1 means
// none.
int32_t ListControl::FindExact(std::string_view text) const {
    for (int32_t i = 0; i < ListCount(); ++i)
        if (utf8::CompareNoCase(items_[i].text, text) == 0) return i;
    return -1;
}

// Assigning the current index again does nothing. SelectionMoved runs before Click, so the handler
// finds dependent state, such as the text of a combo box, up to date.
void ListControl::SetListIndex(const int32_t& v) {
    if (v < -1 || v >= ListCount()) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    int32_t old = ListIndex.Raw();
    if (v == old) return;
    ListIndex.Store(v);
    SelectionMoved(old, v);
    Fire(&CommonHandlers::Click);
}

void ListControl::SetSorted(const bool& v) {
    if (Sorted.Store(v) && v) SortItems();
}

void ListControl::SortItems() {
    int32_t li = ListIndex.Raw();
    std::string selText = li >= 0 ? items_[li].text : std::string();
    std::vector<std::pair<Item, bool>> tagged;
    // The current entry is marked before sorting, since its text could not identify it among
    // duplicates. With C, A, B and ListIndex 0, the mark ends up at 2, and ListIndex follows it
    // without a Click.
    for (int32_t i = 0; i < ListCount(); ++i) tagged.push_back({items_[i], i == li});
    std::stable_sort(tagged.begin(), tagged.end(), [](const auto& a, const auto& b) {
        return utf8::CompareNoCase(a.first.text, b.first.text) < 0;
    });
    for (int32_t i = 0; i < ListCount(); ++i) {
        items_[i] = tagged[i].first;
        if (tagged[i].second) ListIndex.StoreQuiet(i);
    }
    ItemsChanged();
}

void ListControl::UserSelect(int32_t index) {
    if (!Interactive()) return;
    if (index < -1 || index >= ListCount()) return;
    if (!UserFocus()) return;
    // Picking the current entry again still counts as a click, which SetListIndex would not raise.
    if (index == ListIndex.Raw()) {
        Fire(&CommonHandlers::Click);
    } else {
        ListIndex = index;
    }
}

// ---------------------------------------------------------------- ComboBox

void ComboBox::SetText(const std::string& v) {
    int32_t found = FindExact(v);
    // With Style 2 the text can only be one of the list, so assigning it selects the matching
    // entry, and SelectionMoved fills in Text. An unknown text raises 383, except an empty one
    // while nothing is selected.
    if (Style.Raw() == 2) {
        if (found < 0) {
            if (v.empty() && ListIndex.Raw() < 0) return;
            rt::Raise(383, "ui", "'Text' property is read-only");
        }
        ListIndex = found;
        return;
    }
    int32_t old = ListIndex.Raw();
    bool changed = Text.Store(v);
    // ListIndex follows the text through Store, which skips SelectionMoved, so Text keeps the
    // spelling assigned: "paris" stays so even if the entry reads "Paris". Change comes before
    // Click.
    if (found != old) ListIndex.Store(found);
    if (changed) Fire(&ListHandlers::Change);
    if (found != old && found >= 0) Fire(&CommonHandlers::Click);
}

// Called by the list base after the current entry changed. When none is left, Style 2 empties the
// text, while the other styles keep what was typed.
void ComboBox::SelectionMoved(int32_t, int32_t to) {
    if (to >= 0) {
        Text.Store(items_[to].text);
    } else if (Style.Raw() == 2) {
        Text.Store("");
    }
}

// Typing a text that matches an entry makes it current but raises Change alone, unlike an
// assignment from code, which also raises Click.
void ComboBox::UserSetText(const std::string& text) {
    if (!Interactive() || Style.Raw() == 2) return;
    bool changed = Text.Store(text);
    int32_t found = FindExact(text);
    if (found != ListIndex.Raw()) ListIndex.Store(found);
    if (changed) Fire(&ListHandlers::Change);
}

void ComboBox::UserDropDown() {
    if (!Interactive()) return;
    droppedDown_ = true;
    Fire(&ListHandlers::DropDown);
}

void ComboBox::UserSelect(int32_t index) {
    // Closed before the selection, so a Click handler already sees the list as shut.
    droppedDown_ = false;
    ListControl::UserSelect(index);
}

// ---------------------------------------------------------------- ListBox

void ListBox::SelectionMoved(int32_t, int32_t to) {
    CaretIndex.Store(to);
    // In a plain single-choice list the selected flags mirror ListIndex. With check boxes or
    // multiple selection they are independent of the current entry and stay as they are.
    if (Style.Raw() != 0 || MultiSelect.Raw() != 0) return;
    for (auto& it : items_) it.selected = false;
    if (to >= 0) items_[to].selected = true;
}

void ListBox::SetCaretIndex(const int32_t& v) {
    if (v < -1 || v >= ListCount()) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    CaretIndex.Store(v);
}

bool ListBox::Selected(int32_t index) const {
    CheckIndex(index);
    return items_[index].selected;
}

void ListBox::SetSelected(int32_t index, bool on) {
    CheckIndex(index);
    // In a single-choice list selecting means moving ListIndex, which raises Click if it changes;
    // deselecting the current entry raises none.
    if (Style.Raw() == 0 && MultiSelect.Raw() == 0) {
        if (on) {
            ListIndex = index;
        } else if (ListIndex.Raw() == index) {
            ListIndex.Store(-1);
            items_[index].selected = false;
        }
        return;
    }
    // In the other modes the flag alone changes: ListIndex stays and no event is raised.
    if (items_[index].selected == on) return;
    items_[index].selected = on;
    ItemsChanged();
}

int32_t ListBox::SelCount() const {
    int32_t n = 0;
    for (auto& it : items_)
        if (it.selected) ++n;
    return n;
}

void ListBox::UserCheck(int32_t index, bool on) {
    if (!Interactive() || index < 0 || index >= ListCount()) return;
    if (!UserFocus()) return;
    // The entry becomes the current one before ItemCheck runs, so that the
    // handler may move the caret; Click follows.
    const bool changed = items_[index].selected != on;
    if (changed) items_[index].selected = on;
    // Assigning ListIndex would raise Click ahead of ItemCheck, so the index is stored and
    // SelectionMoved called directly.
    if (const int32_t old = ListIndex.Raw(); old != index) {
        ListIndex.Store(index);
        SelectionMoved(old, index);
    }
    if (changed) {
        ItemsChanged();
        Fire(&ListHandlers::ItemCheck, static_cast<int>(index));
    }
    // The ItemCheck handler may have unloaded the form.
    if (!IsAlive()) return;
    Fire(&CommonHandlers::Click);
}

void ListBox::UserSelect(int32_t index) {
    // With multiple selection, picking an entry toggles its flag. This is done before the base
    // moves ListIndex, so the Click handler sees the new state.
    if (MultiSelect.Raw() != 0 && Style.Raw() == 0 && index >= 0 && index < ListCount() && Interactive()) {
        items_[index].selected = !items_[index].selected;
        ItemsChanged();
    }
    ListControl::UserSelect(index);
}

// ---------------------------------------------------------------- PictureBox

int32_t PictureBox::ScaleWidth() const {
    // The border takes two pixels on each side, converted to twips: at 15 twips per pixel b is 30,
    // and a width of 1215 leaves 1155. A box narrower than its borders gives 0.
    int32_t b = BorderStyle.Raw() == 1 ? 2 * Screen().TwipsPerPixelX() : 0;
    return std::max(0, Width.Raw() - 2 * b);
}

int32_t PictureBox::ScaleHeight() const {
    int32_t b = BorderStyle.Raw() == 1 ? 2 * Screen().TwipsPerPixelY() : 0;
    return std::max(0, Height.Raw() - 2 * b);
}

int32_t PictureBox::TextWidth(std::string_view text) const {
    return MeasureTextWidth(text, FontSize.Raw(), FontBold.Raw());
}

int32_t PictureBox::TextHeight(std::string_view text) const {
    return MeasureTextHeight(text, FontSize.Raw());
}

// Adds the picture to drawn_, which keeps growing with each call until Cls empties it.
void PictureBox::PaintPicture(const ui::Picture& p, int32_t x, int32_t y) {
    drawn_.push_back({p, x, y});
    ItemsChanged();
}

void PictureBox::Cls() {
    drawn_.clear();
    ItemsChanged();
}

void PictureBox::UserPaint() {
    if (IsAlive()) Fire(&ContainerHandlers::Paint);
}

int32_t PictureBox::AlignMode() const { return Align.Raw(); }

void PictureBox::Moved(bool sizeChanged) {
    // A move without a change of size raises no Resize.
    if (sizeChanged) Fire(&ContainerHandlers::Resize);
}

// ---------------------------------------------------------------- Timer

Timer::~Timer() = default;

// Interval 0 means off, however Enabled is set, and a timer does not run while its form is not
// loaded.
bool Timer::Running() const {
    return IsAlive() && Enabled.Raw() && Interval.Raw() > 0 && Parent() && Parent()->IsLoaded();
}

void Timer::Created() { detail::ScheduleTimer(*this); }

void Timer::Destroyed() { detail::UnscheduleTimer(*this); }

void Timer::PropertyChanged(std::string_view name) {
    Control::PropertyChanged(name);
    if (name == "Enabled" || name == "Interval") {
        // A negative interval is stored as 0, so it turns the timer off. This comes before
        // ScheduleTimer, which then meets the corrected value.
        if (Interval.Raw() < 0) Interval.StoreQuiet(0);
        detail::ScheduleTimer(*this);
    }
}

void Timer::Tick() {
    // Tested again at the tick, as the timer may have been switched off since it was scheduled.
    if (!Running()) return;
    Fire(&TimerHandlers::Timer);
}

// ---------------------------------------------------------------- Menu

std::vector<Menu*> Menu::Items() const {
    std::vector<Menu*> r;
    if (!Parent()) return r;
    for (Control* c : Parent()->Controls())
        if (auto m = dynamic_cast<Menu*>(c); m && m->Container.Raw().get() == this) r.push_back(m);
    return r;
}

void Menu::UserClick() {
    // Looks at the item's own flags instead of Interactive, which would also ask its containers;
    // an item under a hidden menu can thus still be clicked. The focus does not move.
    if (!IsAlive() || !Enabled.Raw() || !Visible.Raw()) return;
    Fire(&CommonHandlers::Click);
}

// ---------------------------------------------------------------- CommonDialog

void CommonDialog::ShowOpen() { ShowFile(0); }
void CommonDialog::ShowSave() { ShowFile(1); }

// Shows the open dialog for kind 0, otherwise the save dialog, and copies the answer back into the
// properties.
void CommonDialog::ShowFile(int kind) {
    FileDialogRequest req;
    req.kind = kind == 0 ? FileDialogKind::Open : FileDialogKind::Save;
    req.fileName = FileName.Raw();
    req.filter = Filter.Raw();
    req.title = DialogTitle.Raw();
    req.initDir = InitDir.Raw();
    req.defaultExt = DefaultExt.Raw();
    req.filterIndex = FilterIndex.Raw();
    req.flags = Flags.Raw();
    req.owner = Screen().ActiveForm();
    // The modal count is raised while the dialog is up and has to come down on both ways out, so
    // an exception lowers it before going on.
    ++detail::ModalDepth();
    FileDialogResult res;
    try {
        res = CurrentView().ShowFileDialog(req);
    } catch (...) {
        --detail::ModalDepth();
        throw;
    }
    --detail::ModalDepth();
    // Cancelling leaves FileName, FileTitle and FilterIndex as they were. The caller gets an error
    // if CancelError is set, and otherwise no sign.
    if (res.cancelled) {
        if (CancelError.Raw()) rt::Raise(cdlCancel, "CommonDialog", "Cancel was selected.");
        return;
    }
    FileName = res.fileName;
    // The title is what follows the last slash of either kind: "docs\a.txt" gives "a.txt", and a
    // name without a slash is taken whole.
    size_t slash = res.fileName.find_last_of("/\\");
    FileTitle = slash == std::string::npos ? res.fileName : res.fileName.substr(slash + 1);
    if (res.filterIndex > 0) FilterIndex = res.filterIndex;
}

void CommonDialog::ShowHelp() {
    // The ui:: prefix is needed: inside the class, plain ShowHelp would find this method instead
    // of the free function.
    ui::ShowHelp(HelpRequest{HelpFile.Raw(), HelpCommand.Raw(), HelpContext.Raw(), {}, {}});
}

}  // namespace ui
