// A dialog writing the editor's undo by hand, then the allowed form.
void frmEditThing::Record() {
    const bool modified = window->GroupingModified;
    auto action = window->NewGroupingUndoAction(false);
    try {
        action->RenameGroupDef(group, text);
    } catch (...) {
        if (window->GroupingUndo) window->GroupingUndo->RemoveNewest(action.get());
        window->GroupingModified = modified;
        throw;
    }
}

void frmEditThing::Allowed() {
    window->RecordGroupingStep([&](clsUndoGroupAction& a) { a.RenameGroupDef(group, text); }, category);
}
