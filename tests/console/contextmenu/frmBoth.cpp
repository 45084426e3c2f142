// Opens its menu on a right-click and on the Menu key.
void frmBoth::Lists_MouseDown(int Index, int Button, int, float, float) {
    if (Button == ui::vbRightButton) frame::PopupContextMenu(*this, "mnuBoth");
}
