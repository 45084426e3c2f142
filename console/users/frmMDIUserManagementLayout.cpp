// The user-management window's geometry: minimum sizes, the layout at each
// resize, the hide/show pair around the frame's re-layout, and the check
// lists' horizontal extent and focus caret. Lengths in twips; the controls
// inside the frame are placed relative to it.
#include <algorithm>

#include "users/frmMDIUserManagement.h"

void frmMDIUserManagement::ComputeMinimumSizes() {
    m_MinWidth =
        Commands[CommandAdd].Width() + Commands[CommandRemove].Width() + Commands[CommandApply].Width() + 250;
    m_MinHeight =
        Commands[CommandAdd].Height() + Commands[CommandHelp].Height() + Labels[LabelUsers].Height() + 1250;
}

void frmMDIUserManagement::ResizeControls() {
    // Maximised, the window is the size of the area it fills.
    const int32_t W = ShownWidth(), H = ShownHeight();
    if (H < 1450 || W < 450) return;
    ui::Frame& frame = Frames[FrameMain];
    const int32_t frameWidth = W > m_MinWidth ? W - 250 : m_MinWidth;
    const int32_t frameHeight = H > m_MinHeight ? H - Commands[CommandClose].Height() - 750 : m_MinHeight;
    frame.Move(100, 50, frameWidth, frameHeight);

    ui::Label& users = Labels[LabelUsers];
    ui::Label& roles = Labels[LabelRoles];
    ui::Label& databases = Labels[LabelDatabases];
    const int32_t headingTop = frame.Top() + 100;
    const int32_t columns = frame.Width() - 300;
    users.Move(frame.Left() + 20, headingTop, columns / 4, users.Height());
    roles.Move(users.Left() + users.Width() + 40, headingTop, columns / 2, users.Height());
    databases.Move(roles.Left() + roles.Width() + 40, headingTop, users.Width(), users.Height());

    const int32_t listTop = users.Top() + users.Height() + 10;
    ui::ListBox& userList = ListBoxes[ListUsers];
    userList.Move(users.Left(), listTop, users.Width(),
                  std::max(0, frame.Height() - Commands[CommandAdd].Height() - users.Height() - 300));
    // The toolkit may round a list's height: the other two take the users list's.
    const int32_t listHeight = userList.Height();
    ListBoxes[ListRoles].Move(roles.Left(), listTop, roles.Width(), listHeight);
    ListBoxes[ListDatabases].Move(databases.Left(), listTop, databases.Width(), listHeight);

    const int32_t buttonTop = userList.Top() + userList.Height() + 50;
    ui::CommandButton& add = Commands[CommandAdd];
    ui::CommandButton& remove = Commands[CommandRemove];
    ui::CommandButton& cancel = Commands[CommandCancel];
    ui::ListBox& databaseList = ListBoxes[ListDatabases];
    add.Move(userList.Left(), buttonTop);
    remove.Move(add.Left() + add.Width() + 50, buttonTop);
    Commands[CommandChangePassword].Move(remove.Left() + remove.Width() + 50, buttonTop);
    cancel.Move(databaseList.Left() + databaseList.Width() - cancel.Width(), buttonTop);
    Commands[CommandApply].Move(cancel.Left() - Commands[CommandApply].Width() - 50, buttonTop);

    const int32_t belowTop = frame.Top() + frame.Height() + 100;
    Commands[CommandHelp].Move(frame.Left(), belowTop);
    ui::CommandButton& close = Commands[CommandClose];
    close.Move(frame.Left() + frame.Width() - close.Width(), belowTop);
}

void frmMDIUserManagement::PrepareRedraw() {
    Frames[FrameMain].Visible = false;
    for (int i : {ListDatabases, ListRoles, ListUsers}) ListBoxes[i].Visible = false;
    for (int i = CommandAdd; i <= CommandHelp; ++i) Commands[i].Visible = false;
}

void frmMDIUserManagement::CompleteRedraw() {
    for (int i : {ListDatabases, ListRoles, ListUsers}) ListBoxes[i].Visible = true;
    Frames[FrameMain].Visible = true;
    for (int i = CommandAdd; i <= CommandHelp; ++i) Commands[i].Visible = true;
}

// The widest entry as the view draws it, and room for the scroll bar's two arrows:
// a list whose entries are wider than itself offers a horizontal scroll bar.
void frmMDIUserManagement::SetHorizontalExtent(ui::ListBox& list) {
    int32_t widest = 0;
    for (int32_t i = 0; i < list.ListCount(); ++i)
        widest = std::max(widest, ui::ShownTextWidth(list, list.List(i)));
    const int32_t pixels = widest / std::max(1, ui::Screen().TwipsPerPixelX());
    list.HorizontalExtent = pixels + 2 * ui::Screen().ScrollArrowWidth();
}

void frmMDIUserManagement::HideCaret(ui::ListBox& list) { list.CaretIndex = -1; }
