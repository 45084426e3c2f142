/*
 * Fills the item collections and plays the user's clicks for image lists, status bars and
 * toolbars, and checks the progress bar's value. Each Add inserts the item first and then stores
 * its properties quietly. A click is dropped unless the control is interactive and the item
 * belongs to it; state changes come before the events, so handlers see the new state.
 */
#include "ui/CommonControls.h"

#include "ui/Form.h"

namespace ui {

namespace detail {
void RaiseIndexOutOfBounds() { rt::Raise(rt::errc::IndexOutOfBounds, "ui"); }
void RaiseElementNotFound() { rt::Raise(rt::errc::ElementNotFound, "ui"); }
void RaiseKeyNotUnique() { rt::Raise(rt::errc::KeyNotUniqueInCollection, "ui"); }
// A numeric key such as "2" is refused because ImageList::IndexOf reads such a text as a position
// and would never look it up as a key.
void CheckKey(const std::string& key) {
    if (rt::IsNumeric(rt::Variant(key))) rt::Raise(35603, "ui");
}
}  // namespace detail

// ---------------------------------------------------------------- ImageList

ListImage& ListImages::Add(int32_t index, const std::string& key, const ui::Picture& picture) {
    ListImage& li = Insert(index, key);
    ui::Picture p = picture;
    // A picture without an index added as the third image gets index 3. The change is made on a
    // copy, so the caller's picture keeps its own.
    if (p.index == 0) p.index = li.Index();
    li.Picture.StoreQuiet(p);
    return li;
}

int32_t ImageList::IndexOf(const rt::Variant& image) const {
    if (image.IsEmpty() || image.IsNull()) return 0;
    if (image.IsString()) {
        const std::string k = image.ToString();
        // The text "2" becomes the Long 2 and comes back through the number path, sharing its
        // range check.
        if (rt::IsNumeric(image)) return IndexOf(rt::Variant(image.ToLong()));
        ListImage* li = ListImages.Find(k);
        return li ? li->Index() : 0;
    }
    int32_t n = image.ToLong();
    return n >= 1 && n <= ListImages.Count() ? n : 0;
}

// ---------------------------------------------------------------- StatusBar

Panel& Panels::Add(int32_t index, const std::string& key, const std::string& text, int32_t style) {
    Panel& p = Insert(index, key);
    p.Text.StoreQuiet(text);
    p.Style.StoreQuiet(style);
    return p;
}

StatusBar::StatusBar(const ControlInit& init) : Control(init, "StatusBar") {
    Height.StoreQuiet(300);
    Panels.Add();
}

void StatusBar::UserClickPanel(Panel& p) {
    if (!Interactive() || p.OwnerControl() != this) return;
    Fire(&StatusBarHandlers::PanelClick, p);
    Fire(&CommonHandlers::Click);
}

void StatusBar::UserDblClickPanel(Panel& p) {
    if (!Interactive() || p.OwnerControl() != this) return;
    Fire(&StatusBarHandlers::PanelDblClick, p);
    Fire(&CommonHandlers::DblClick);
}

// ---------------------------------------------------------------- ProgressBar

void ProgressBar::SetValue(const double& v) {
    // Both limits are allowed values. The check comes before the store, so a refused value leaves
    // the old one in place.
    if (v < Min.Raw() || v > Max.Raw()) rt::Raise(rt::errc::InvalidPropertyValue, "ui");
    Value.Store(v);
}

// ---------------------------------------------------------------- Toolbar

Button& Buttons::Add(int32_t index, const std::string& key, const std::string& caption, int32_t style,
                     const rt::Variant& image) {
    Button& b = Insert(index, key);
    b.Caption.StoreQuiet(caption);
    b.Style.StoreQuiet(style);
    b.Image.StoreQuiet(image);
    return b;
}

void Toolbar::UserClickButton(Button& b) {
    // Hidden and disabled buttons ignore the user.
    if (!Interactive() || b.OwnerControl() != this || !b.Enabled.Raw() || !b.Visible.Raw()) return;
    int32_t style = b.Style.Raw();
    if (style == tbrSeparator || style == tbrPlaceholder) return;
    if (style == tbrCheck) {
        b.Value = b.Value.Raw() == tbrPressed ? tbrUnpressed : tbrPressed;
    } else if (style == tbrButtonGroup) {
        // The group: the run of group buttons around this one.
        int32_t i = b.Index();
        // Only neighbours count: with the styles group, group, separator, group, a click on button
        // 2 finds first 1 and last 2, and button 4 keeps its state.
        int32_t first = i, last = i;
        while (first > 1 && Buttons(first - 1).Style.Raw() == tbrButtonGroup) --first;
        while (last < Buttons.Count() && Buttons(last + 1).Style.Raw() == tbrButtonGroup) ++last;
        // The clicked button ends up pressed even if it already was, so a click cannot release the
        // whole group.
        for (int32_t k = first; k <= last; ++k) Buttons(k).Value = k == i ? tbrPressed : tbrUnpressed;
    }
    Fire(&ToolbarHandlers::ButtonClick, b);
}

}  // namespace ui
