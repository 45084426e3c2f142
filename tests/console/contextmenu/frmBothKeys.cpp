// The keys of frmBoth, in a file of their own.
void frmBoth::Lists_KeyDown(int Index, int& KeyCode, int) {
    if (KeyCode == ui::vbKeyApps) frame::PopupContextMenu(*this, "mnuBoth");
}
