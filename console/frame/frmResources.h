// The hidden window that holds the console's shared image lists. Images are
// pictures of a named source and an index; the view draws them.
#pragma once

#include "ui/UI.h"

class frmResources : public ui::FormClass<frmResources> {
  public:
    static constexpr int ListSmallFewColours = 0, ListSmall = 1, ListLargeFewColours = 2, ListLarge = 3;
    // Pictures in each small and large set, and in the plain toolbar and menu sets.
    static constexpr int32_t kSetImages = 80;
    static constexpr int32_t kToolbarImages = 24;
    static constexpr int32_t kMenuImages = 10;
    static constexpr int32_t kErrorImages = 2;

    frmResources();

    // 0 small for 4 and 8 bits per pixel, 1 small for 16 to 32, 2 and 3 the large ones.
    ui::ControlArray<ui::ImageList> ImageLists{this, "ImageLists", {0, 1, 2, 3}};
    ui::Ctl<ui::ImageList> ImageList16{this, "ImageList16"};
    ui::Ctl<ui::ImageList> ImageListError{this, "ImageListError"};
    ui::Ctl<ui::ImageList> ImageListMenus{this, "ImageListMenus"};
    ui::Ctl<ui::ImageList> ImageListToolbar{this, "ImageListToolbar"};

    // The small (16 x 16) and the large (32 x 32) image list for the display's colour depth.
    // Never fail: a failure is traced and the list chosen so far (or none) answered.
    ui::Ref<ui::ImageList> CurrentImageList();
    ui::Ref<ui::ImageList> CurrentImage32List();

  protected:
    void Design() override;
};

// Puts pictures of an image list on the items of a window's plain menu bar.
class clsMenuIcons {
  public:
    void Form(ui::Form& form) { form_ = &form; }
    void Imagelist(ui::ImageList& list) { imagelist_ = ui::Ref<ui::ImageList>(&list); }
    // The picture at imageIndex (1-based) on the item at itemPosition (0-based,
    // separators counted) of the top-level menu at menuPosition (0-based, the
    // menus shown); 1 when done, 0 when the menu or item does not exist. An
    // image index outside the list raises.
    int32_t SetMenuIcon(int32_t menuPosition, int32_t itemPosition, int32_t imageIndex);

  private:
    ui::Form* form_ = nullptr;
    ui::Ref<ui::ImageList> imagelist_;
};
