// The tab strip: a row of tabs over a client area. The strip holds no
// controls: a window lays its pages (frames) over the client area and shows
// the page of the selected tab from its Click handler.
//
//   ui::ControlArray<ui::TabStrip> TabStrips{this, "TabStrips", {0}};
//   TabStrips.on.BeforeClick = [this](int, bool& Cancel) { ... };  // the tab left is still selected
//   TabStrips.on.Click = [this](int) { ShowPage(TabStrips[0].SelectedItem()->Index()); };
//   ...
//   TabStrips[0].Tabs.Clear();
//   TabStrips[0].Tabs.Add(1, "", "&General");
//   TabStrips[0].Tabs.Add(2, "", "&Network");
//   TabStrips[0].SelectedItem = TabStrips[0].Tabs(1);     // BeforeClick, then Click
//   Frames[0].Move(TabStrips[0].ClientLeft(), TabStrips[0].ClientTop());
//
// Selection: setting SelectedItem (or a tab's Selected to True) raises
// BeforeClick, whose Cancel keeps the tab selected before, then Click; it does
// so also for the tab already selected, since windows select their first tab
// after filling the strip and rely on its Click. Without events: the first
// tab added to an empty strip becomes the selected one; removing the selected
// tab selects the tab that takes its position (else the new last one); Clear
// leaves no tab selected. A person's click on a tab (UserClickTab) first
// moves the focus to the strip; a tab chosen with the keys (UserSelectTab)
// leaves the focus where it is. Both then raise BeforeClick and Click as code does.
//
// Headless geometry, in twips: one row of tabs from 2 pixels inside the left
// edge and 2 below the top, each as wide as its caption (without "&") plus 28
// pixels, as high as a line of the strip's font plus 5 pixels; the pane below
// the row has a 2-pixel border, inside which lies the client area. Tab and
// client positions are in the coordinates of the strip's container (as Left
// and Top); HitTest takes a point of the strip itself (as mouse events give).
#pragma once

#include <string>
#include <string_view>

#include "ui/Items.h"

namespace ui {

class TabStrip;

class Tab : public ItemBase {
  public:
    explicit Tab(Control* owner) : ItemBase(owner) {}
    std::string ClassName() const override { return "Tab"; }
    Prop<std::string> Caption{this, "Caption"};
    Prop<std::string> Tag{this, "Tag"};
    Prop<std::string> ToolTipText{this, "ToolTipText"};
    // True for the selected tab; setting True selects it as SelectedItem does
    // (setting False changes nothing).
    Prop<bool> Selected{this, "Selected", false, &Tab::SetSelected};

    // The tab's rectangle (twips, the container's coordinates); 0 once removed.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    // nullptr once removed.
    TabStrip* Strip() const;

  private:
    void SetSelected(const bool& v);
};

class Tabs : public Collection<Tab> {
  public:
    using Collection::Collection;
    // index -1 appends; 35600 outside 1 .. Count + 1, 35602 for a key in use.
    Tab& Add(int32_t index = -1, const std::string& key = {}, const std::string& caption = {});
    void Remove(int32_t index);
    void Remove(std::string_view key);
    void Remove(const char* key) { Remove(std::string_view(key)); }
    void Clear();

  private:
    void RemoveTab(Tab& tab);
    TabStrip* Strip() const;
};

struct TabStripHandlers : CommonHandlers {
    std::function<void(int, bool& Cancel)> BeforeClick;
};

class TabStrip : public Control {
  public:
    using Handlers = TabStripHandlers;
    explicit TabStrip(const ControlInit& init);

    ui::Tabs Tabs{this};
    // 380 for nothing or a tab of no strip or of another one.
    Prop<Ref<Tab>> SelectedItem{this, "SelectedItem", nullptr, &TabStrip::SetSelectedItem};
    // 1: the strip takes part in drags (OLEDragOver, OLEDragDrop).
    Prop<int32_t> OLEDropMode{this, "OLEDropMode", 0};

    // The client area (twips, the container's coordinates; never negative in size).
    int32_t ClientLeft() const;
    int32_t ClientTop() const;
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    // The tab at a point of the strip (twips from its top left), or nullptr.
    Tab* HitTest(float x, float y) const;

    // --- Headless metrics (twips), also what the view draws -----------------
    // Height of the tab row, from the strip's top to the pane.
    int32_t TabRowTwips() const;
    // A tab's place in the row, relative to the strip's top left.
    int32_t TabOffsetTwips(const Tab& tab) const;
    int32_t TabWidthTwips(const Tab& tab) const;
    static constexpr int32_t kBorderPixels = 2;

    // --- Input from a view ----------------------------------------------------
    // A click on a tab: focus to the strip (Validate may refuse), then BeforeClick and Click.
    void UserClickTab(Tab& tab);
    // A tab chosen with the keys: BeforeClick and Click, the focus stays.
    void UserSelectTab(Tab& tab);

    // Internal, from the tabs.
    void Select(Tab& tab);
    void SelectQuiet(Tab* tab);

  private:
    void SetSelectedItem(const Ref<Tab>& tab);
};

}  // namespace ui
