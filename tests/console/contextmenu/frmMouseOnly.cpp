// Opens its menu on a right-click only.
void frmMouseOnly::Lists_MouseDown(int Index, int Button, int, float, float) {
    if (Button == ui::vbRightButton) PopupMenu(*menu, ui::vbPopupMenuRightButton);
}
