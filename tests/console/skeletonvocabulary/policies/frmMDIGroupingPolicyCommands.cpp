// The window's own files read its marks; only its recording takes a step back.
void frmMDIGroupingPolicy::Import() {
    if (!GroupingModified()) return;
    GroupingUndo().RemoveNewest(action.get());
}
