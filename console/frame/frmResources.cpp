/*
 * Fills the shared image lists once in Design and then picks among them by the screen's colour
 * depth. Both CurrentImage functions go through one helper that turns a failure into a trace and
 * an empty result, so callers must be ready for no list. The menu icon code works separately: it
 * takes a picture from whichever list it was given and sets it on an item found by position among
 * the visible menus.
 */
#include "frame/frmResources.h"

#include "core/PublicsVrdgui.h"
#include "frame/FrameServices.h"

namespace {

void Fill(ui::ImageList& list, const char* source, int32_t size, int32_t count) {
    list.ImageWidth = size;
    list.ImageHeight = size;
    list.MaskColor = 0xC0C0C0;  // RGB 192, 192, 192
    // 15 twips to a pixel, the ratio at 96 dots per inch: a 16-pixel picture is 240 twips wide, a
    // 32-pixel one 480.
    int32_t twips = size * 15;
    for (int32_t i = 1; i <= count; ++i) list.ListImages.Add(-1, {}, ui::Picture{source, i, twips, twips});
}

// The list of the screen's colour depth: few colours (depths 1 and 2), many
// (3 and 4), else the 16-colour small list. A failing look-up is traced under
// the procedure's name and answers none.
ui::Ref<ui::ImageList> ForColourDepth(frmResources& r, const char* procedure, int fewColours,
                                      int manyColours) {
    ui::Ref<ui::ImageList> result;
    try {
        // The index is a depth class, not a number of bits; any value outside 1 to 4 takes the
        // default.
        switch (PublicsVrdgui::GetColorDepthIndex(ui::Screen())) {
            case 1:
            case 2:
                result = &r.ImageLists[fewColours];
                break;
            case 3:
            case 4:
                result = &r.ImageLists[manyColours];
                break;
            default:
                result = &r.ImageList16.get();
                break;
        }
    } catch (...) {
        // The exception is captured first because the trace below reads its number and text from
        // Err.
        rt::CaptureCurrentException();
        frame::TraceOnly("frmResources", std::string(procedure) + " Error: " +
                                             std::to_string(rt::Err().Number) + ": " + rt::Err().Description);
        rt::Err().Clear();
    }
    return result;
}

}  // namespace

frmResources::frmResources() : FormClass("frmResources") {}

void frmResources::Design() {
    Visible = false;
    ShowInTaskbar = false;
    Fill(ImageLists[ListSmallFewColours], "small8", 16, kSetImages);
    Fill(ImageLists[ListSmall], "small", 16, kSetImages);
    Fill(ImageLists[ListLargeFewColours], "large8", 32, kSetImages);
    Fill(ImageLists[ListLarge], "large", 32, kSetImages);
    Fill(*ImageList16, "small16", 16, kSetImages);
    Fill(*ImageListError, "error", 32, kErrorImages);
    Fill(*ImageListMenus, "menus", 13, kMenuImages);
    Fill(*ImageListToolbar, "toolbar", 16, kToolbarImages);
}

ui::Ref<ui::ImageList> frmResources::CurrentImageList() {
    return ForColourDepth(*this, "CurrentImageList", ListSmallFewColours, ListSmall);
}

ui::Ref<ui::ImageList> frmResources::CurrentImage32List() {
    return ForColourDepth(*this, "CurrentImage32List", ListLargeFewColours, ListLarge);
}

// ---- clsMenuIcons ------------------------------------------------------------------

int32_t clsMenuIcons::SetMenuIcon(int32_t menuPosition, int32_t itemPosition, int32_t imageIndex) {
    if (!imagelist_) rt::Raise(rt::errc::ObjectNotSet);
    // Fetched before the positions are checked, so a bad image index raises even when the menu or
    // item does not exist.
    const ui::Picture picture = imagelist_->ListImages(imageIndex).Picture;
    if (!form_ || !form_->IsLoaded() || menuPosition < 0 || itemPosition < 0) return 0;
    std::vector<ui::Menu*> bar;
    for (ui::Control* c : form_->Controls()) {
        auto* m = dynamic_cast<ui::Menu*>(c);
        // A menu without a container is top-level. Hidden ones are skipped, so hiding a menu moves
        // the positions of those after it down by one.
        if (m && !m->Container.Raw() && m->Visible.Raw()) bar.push_back(m);
    }
    if (menuPosition >= static_cast<int32_t>(bar.size())) return 0;
    std::vector<ui::Menu*> items;
    for (ui::Menu* m : bar[menuPosition]->Items())
        if (m->Visible.Raw()) items.push_back(m);
    if (itemPosition >= static_cast<int32_t>(items.size())) return 0;
    items[itemPosition]->Bitmap = picture;
    return 1;
}
