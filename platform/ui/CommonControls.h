// Image lists, status bars, progress bars and the plain toolbar.
#pragma once

#include "ui/Controls.h"
#include "ui/Items.h"

namespace ui {

// ---------------------------------------------------------------- ImageList
class ListImage : public ItemBase {
  public:
    explicit ListImage(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "ListImage"; }
    // The type is written with its namespace because the member has the same name and hides it
    // inside the class.
    Prop<ui::Picture> Picture{this, "Picture"};
    Prop<std::string> Tag{this, "Tag"};
};

class ListImages : public Collection<ListImage> {
  public:
    using Collection::Collection;
    // index -1 appends; the picture's index becomes the image's position when it has none.
    ListImage& Add(int32_t index = -1, const std::string& key = {}, const ui::Picture& picture = {});
};

// A store of pictures that a toolbar refers to by number or key. It takes no focus, so SetFocus
// raises on it and TrySetFocus answers false.
class ImageList : public Control {
  public:
    explicit ImageList(const ControlInit& init) : Control(init, "ImageList") {}
    Prop<int32_t> ImageWidth{this, "ImageWidth", 16};
    Prop<int32_t> ImageHeight{this, "ImageHeight", 16};
    Prop<int32_t> MaskColor{this, "MaskColor", 0xC0C0C0};
    Prop<bool> UseMaskColor{this, "UseMaskColor", true};
    ui::ListImages ListImages{this};
    bool CanFocus() const override { return false; }
    // The 1-based position of an image given by number or key; 0 for none or unknown.
    int32_t IndexOf(const rt::Variant& image) const;
};

// ---------------------------------------------------------------- StatusBar
constexpr int32_t sbrText = 0, sbrCaps = 1, sbrNum = 2, sbrIns = 3, sbrScrl = 4, sbrTime = 5, sbrDate = 6;
constexpr int32_t sbrNormal = 0, sbrSimple = 1;

// One section of a status bar. The bar's click methods compare the panel's OwnerControl with
// themselves and ignore a panel of another control.
class Panel : public ItemBase {
  public:
    explicit Panel(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "Panel"; }
    Prop<std::string> Text{this, "Text"};
    Prop<int32_t> Width{this, "Width", 1440};
    Prop<int32_t> MinWidth{this, "MinWidth", 1440};
    // One of the kinds from sbrText to sbrDate. The bar's own Style is a different set, sbrNormal
    // or sbrSimple.
    Prop<int32_t> Style{this, "Style", sbrText};
    Prop<int32_t> Alignment{this, "Alignment", 0};
    // 0 none, 1 spring (shares the free width), 2 contents.
    Prop<int32_t> AutoSize{this, "AutoSize", 0};
    Prop<int32_t> Bevel{this, "Bevel", 1};
    Prop<bool> Visible{this, "Visible", true};
    Prop<bool> Enabled{this, "Enabled", true};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    Prop<std::string> Tag{this, "Tag"};
    Prop<ui::Picture> Picture{this, "Picture"};
};

class Panels : public Collection<Panel> {
  public:
    using Collection::Collection;
    // Called without arguments it appends an empty text panel, which is how the StatusBar
    // constructor makes its first one.
    Panel& Add(int32_t index = -1, const std::string& key = {}, const std::string& text = {},
               int32_t style = sbrText);
};

struct StatusBarHandlers : CommonHandlers {
    // Code that fires these passes only the panel; Fire supplies the leading int.
    std::function<void(int, Panel&)> PanelClick, PanelDblClick;
};

// Starts with one panel, as the designer makes it.
class StatusBar : public Control {
  public:
    using Handlers = StatusBarHandlers;
    explicit StatusBar(const ControlInit& init);
    ui::Panels Panels{this};
    Prop<std::string> SimpleText{this, "SimpleText"};
    Prop<int32_t> Style{this, "Style", sbrNormal};
    Prop<int32_t> Align{this, "Align", 2};
    bool CanFocus() const override { return false; }
    // A non-zero answer marks the bar as aligned: when it sits directly on a loaded form, showing,
    // hiding or resizing it makes Control::PropertyChanged lay the form out again.
    int32_t AlignMode() const override { return Align.Raw(); }
    void UserClickPanel(Panel& p);
    void UserDblClickPanel(Panel& p);
};

// ---------------------------------------------------------------- ProgressBar
class ProgressBar : public Control {
  public:
    explicit ProgressBar(const ControlInit& init) : Control(init, "ProgressBar") {}
    Prop<double> Min{this, "Min", 0.0};
    // Raise Max before storing a larger Value: with the default range 0 to 100, setting Value to
    // 250 raises.
    Prop<double> Max{this, "Max", 100.0};
    // Outside Min..Max raises 380.
    Prop<double> Value{this, "Value", 0.0, &ProgressBar::SetValue};
    Prop<int32_t> Orientation{this, "Orientation", 0};
    Prop<int32_t> Scrolling{this, "Scrolling", 0};
    bool CanFocus() const override { return false; }

  private:
    // The setter given to Value above. It has to call Value.Store itself, otherwise an accepted
    // value would not be kept.
    void SetValue(const double& v);
};

// ---------------------------------------------------------------- Toolbar
constexpr int32_t tbrDefault = 0, tbrCheck = 1, tbrButtonGroup = 2, tbrSeparator = 3, tbrPlaceholder = 4;
// The two states of Button::Value.
constexpr int32_t tbrUnpressed = 0, tbrPressed = 1;

// Style decides what a click does: a check button toggles, a group button releases its neighbours,
// separators and placeholders ignore it, and a default button only fires ButtonClick.
class Button : public ItemBase {
  public:
    explicit Button(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "Button"; }
    Prop<std::string> Caption{this, "Caption"};
    Prop<int32_t> Style{this, "Style", tbrDefault};
    // An image of the toolbar's image list, by number or key.
    Prop<rt::Variant> Image{this, "Image"};
    // 0 up, 1 pressed; set by code raises nothing.
    Prop<int32_t> Value{this, "Value", tbrUnpressed};
    // A disabled or hidden button ignores clicks but still belongs to its group, since the group
    // scan looks at Style alone. A click on a neighbour releases it as well.
    Prop<bool> Enabled{this, "Enabled", true};
    Prop<bool> Visible{this, "Visible", true};
    Prop<bool> MixedState{this, "MixedState", false};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    Prop<std::string> Description{this, "Description"};
    Prop<std::string> Tag{this, "Tag"};
    Prop<int32_t> Width{this, "Width", 345};
};

// The order of the buttons has meaning: adjacent tbrButtonGroup buttons form one group, so
// inserting a button of another style among them splits it in two.
class Buttons : public Collection<Button> {
  public:
    using Collection::Collection;
    // The image is stored as given, number or key, without being looked up in the toolbar's image
    // list.
    Button& Add(int32_t index = -1, const std::string& key = {}, const std::string& caption = {},
                int32_t style = tbrDefault, const rt::Variant& image = {});
};

struct ToolbarHandlers : CommonHandlers {
    // Fired after Value has changed, so the handler reads the button's new state.
    std::function<void(int, Button&)> ButtonClick;
};

class Toolbar : public Control {
  public:
    using Handlers = ToolbarHandlers;
    explicit Toolbar(const ControlInit& init) : Control(init, "Toolbar") {}
    ui::Buttons Buttons{this};
    // The list that the buttons' Image numbers and keys refer to.
    Prop<Ref<ui::ImageList>> ImageList{this, "ImageList"};
    Prop<int32_t> Align{this, "Align", 1};
    Prop<int32_t> Style{this, "Style", 0};
    Prop<bool> ShowTips{this, "ShowTips", true};
    bool CanFocus() const override { return false; }
    // Works as in StatusBar: while this is non-zero, changes of size or visibility make the form
    // arrange its aligned controls again.
    int32_t AlignMode() const override { return Align.Raw(); }
    // The user pressed a button: a check button toggles, a group button
    // presses and releases its group; then ButtonClick.
    void UserClickButton(Button& b);
};

}  // namespace ui
