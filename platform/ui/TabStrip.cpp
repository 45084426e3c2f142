/*
 * Runs the tab strip's selection and works out its geometry. A selection by code or by a person
 * ends in Select, which raises BeforeClick, stores the choice through SelectQuiet and then raises
 * Click; adding, removing and clearing tabs call SelectQuiet directly and so raise neither.
 * SelectQuiet keeps the tabs' Selected flags and the strip's SelectedItem in step. Positions and
 * sizes are not stored but computed at each call from captions, font and the screen's twips per
 * pixel.
 */
#include "ui/TabStrip.h"

#include <algorithm>

#include "ui/Screen.h"

namespace ui {

namespace {
constexpr int32_t kTabPaddingPixels = 28;
// Includes the 2 border pixels above the tabs, which Tab::Height takes off again, leaving 5 beyond
// the text line.
constexpr int32_t kRowExtraPixels = 7;

// A caption as shown: "&" marks the access key, "&&" stands for "&".
std::string ShownCaption(std::string_view caption) {
    // "&General" becomes "General" and "R&&D" becomes "R&D"; a lone "&" at the end is dropped.
    std::string r;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            r += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            r += '&';
            ++i;
        }
    }
    return r;
}

int32_t PxX(int32_t pixels) { return pixels * Screen().TwipsPerPixelX(); }
int32_t PxY(int32_t pixels) { return pixels * Screen().TwipsPerPixelY(); }
}  // namespace

// ---------------------------------------------------------------- Tab

TabStrip* Tab::Strip() const { return static_cast<TabStrip*>(owner_); }

int32_t Tab::Left() const {
    TabStrip* s = Strip();
    return s ? s->Left.Raw() + s->TabOffsetTwips(*this) : 0;
}

int32_t Tab::Top() const {
    TabStrip* s = Strip();
    return s ? s->Top.Raw() + PxY(TabStrip::kBorderPixels) : 0;
}

int32_t Tab::Width() const {
    TabStrip* s = Strip();
    return s ? s->TabWidthTwips(*this) : 0;
}

int32_t Tab::Height() const {
    TabStrip* s = Strip();
    return s ? s->TabRowTwips() - PxY(TabStrip::kBorderPixels) : 0;
}

// Sets no flag itself: SelectQuiet does so once BeforeClick has let the change pass.
void Tab::SetSelected(const bool& v) {
    TabStrip* s = Strip();
    if (v && s) s->Select(*this);
}

// ---------------------------------------------------------------- Tabs

TabStrip* Tabs::Strip() const { return static_cast<TabStrip*>(owner_); }

Tab& Tabs::Add(int32_t index, const std::string& key, const std::string& caption) {
    Tab& t = Insert(index, key);
    t.Caption.StoreQuiet(caption);
    // The caption is already in place when the first tab becomes the selected one.
    if (Count() == 1 && Strip()) Strip()->SelectQuiet(&t);
    return t;
}

void Tabs::Remove(int32_t index) { RemoveTab(Item(index)); }
void Tabs::Remove(std::string_view key) { RemoveTab(Item(key)); }

void Tabs::RemoveTab(Tab& tab) {
    TabStrip* s = Strip();
    // Selection and position are read before RemoveAt, while the tab still belongs to the strip.
    const bool wasSelected = s && s->SelectedItem.Raw().get() == &tab;
    const int32_t pos = tab.Index();
    // Holds the tab through the removal, since the caller's reference does not own it.
    auto keep = Shared(pos);
    tab.Selected.StoreQuiet(false);
    RemoveAt(pos);
    // Positions start at 1. Removing tab 2 of 3 selects the old third, now at 2; removing tab 3
    // gives min(3, 2), the new last.
    if (wasSelected) s->SelectQuiet(Count() ? &Item(std::min(pos, Count())) : nullptr);
}

void Tabs::Clear() {
    // Deselects while the tabs are still in the collection, so the old tab's flag is cleared too.
    if (TabStrip* s = Strip()) s->SelectQuiet(nullptr);
    Collection::Clear();
}

// ---------------------------------------------------------------- TabStrip

TabStrip::TabStrip(const ControlInit& init) : Control(init, "TabStrip") {
    Width.StoreQuiet(3615);
    Height.StoreQuiet(2415);
}

// Empty text measures as one line: at size 8 and 15 twips per pixel, 195 plus 105 gives 300.
int32_t TabStrip::TabRowTwips() const { return MeasureTextHeight("", FontSize.Raw()) + PxY(kRowExtraPixels); }

int32_t TabStrip::TabWidthTwips(const Tab& tab) const {
    return MeasureTextWidth(ShownCaption(tab.Caption.Raw()), FontSize.Raw(), FontBold.Raw()) +
           PxX(kTabPaddingPixels);
}

// Adds up the widths of the tabs before this one, found by address. A tab not in the strip gets
// the end of the row.
int32_t TabStrip::TabOffsetTwips(const Tab& tab) const {
    int32_t x = PxX(kBorderPixels);
    for (const Tab& t : Tabs) {
        if (&t == &tab) break;
        x += TabWidthTwips(t);
    }
    return x;
}

int32_t TabStrip::ClientLeft() const { return Left.Raw() + PxX(kBorderPixels); }
int32_t TabStrip::ClientTop() const { return Top.Raw() + TabRowTwips() + PxY(kBorderPixels); }
int32_t TabStrip::ClientWidth() const { return std::max(0, Width.Raw() - 2 * PxX(kBorderPixels)); }
int32_t TabStrip::ClientHeight() const {
    // The row height already covers the border above the tabs; the two taken off here are the
    // pane's own.
    return std::max(0, Height.Raw() - TabRowTwips() - 2 * PxY(kBorderPixels));
}

Tab* TabStrip::HitTest(float x, float y) const {
    const float top = static_cast<float>(PxY(kBorderPixels)), bottom = static_cast<float>(TabRowTwips());
    if (y < top || y >= bottom) return nullptr;
    float left = static_cast<float>(PxX(kBorderPixels));
    for (Tab& t : Tabs) {
        const float right = left + static_cast<float>(TabWidthTwips(t));
        // The right edge is excluded, so a point on a shared edge belongs to the tab on its right.
        if (x >= left && x < right) return &t;
        left = right;
    }
    return nullptr;
}

void TabStrip::SetSelectedItem(const Ref<Tab>& tab) {
    // Raised here because Select ignores a tab of another strip without an error.
    if (!tab || tab->Strip() != this) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    Select(*tab);
}

void TabStrip::Select(Tab& tab) {
    if (tab.Strip() != this) return;
    // Keeps the tab alive while the BeforeClick handler runs, which may remove it.
    auto keep = Tabs.Shared(tab.Index());
    bool cancel = false;
    Fire(&TabStripHandlers::BeforeClick, cancel);
    // The handler may have cancelled, removed the tab or unloaded the form.
    if (cancel || !IsAlive() || keep->Strip() != this) return;
    // Stored before Click, so its handler reads the new SelectedItem.
    SelectQuiet(keep.get());
    if (IsAlive()) Fire(&CommonHandlers::Click);
}

void TabStrip::SelectQuiet(Tab* tab) {
    // The old flag is cleared before the new one is set; when both are the same tab, it must end
    // up True.
    if (Tab* old = SelectedItem.Raw().get()) old->Selected.StoreQuiet(false);
    if (tab) tab->Selected.StoreQuiet(true);
    SelectedItem.Store(tab ? Ref<Tab>(Tabs.Shared(tab->Index())) : Ref<Tab>());
}

void TabStrip::UserClickTab(Tab& tab) {
    if (!Interactive() || tab.Strip() != this) return;
    // Taken before the focus moves, as that can run handlers which remove the tab or unload the
    // form; both are checked again afterwards.
    auto keep = Tabs.Shared(tab.Index());
    if (!UserFocus() || !IsAlive() || keep->Strip() != this) return;
    Select(*keep);
}

// No focus change comes between the check and Select, so no hold on the tab is needed here.
void TabStrip::UserSelectTab(Tab& tab) {
    if (!Interactive() || tab.Strip() != this) return;
    Select(tab);
}

}  // namespace ui
