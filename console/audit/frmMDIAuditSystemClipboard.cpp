// The Edit menu's Cut, Copy, Move and Paste in the trees: the records of drag
// and drop carried through the clipboard under the console's private format.
#include "audit/frmMDIAuditSystem.h"
#include "core/PublicsVrdgui.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"

namespace {

// Both trees take a paste under this one role. EditPaste asks for it once it knows which tree has
// the focus, in check mode too, so a user without the role sees Paste disabled.
bool PasteAllowed() { return core::CurrentUserHasRole("QORADAUD"); }

// Asked before each use of the clipboard, because the object may be absent and a format number of
// 0 means the private format was not registered.
bool ClipboardReady() { return gClipboard && gClipboardFormat != 0; }

}  // namespace

// The copy routines run with a null record when only the answer is wanted: they apply the same
// tests and write nothing. The drop effect they report matters to drags alone and is dropped here.
void frmMDIAuditSystem::EditCopy(bool& checkOnly, bool& answer) {
    answer = false;
    const bool system = ActiveControl() == &TreeViews[TreeSystem];
    if (!system && ActiveControl() != &TreeViews[TreeAudit]) return;
    ui::Node* selected = TreeViews[system ? 0 : 1].SelectedItem().get();
    int32_t effect = 0;
    if (checkOnly) {
        answer = system ? CopySysTreeNode(nullptr, selected, effect, false, true)
                        : CopyAudTreeNode(nullptr, selected, effect, true);
        return;
    }
    if (!ClipboardReady()) return;
    clsMyClipboardStr record;
    const bool copied = system ? CopySysTreeNode(&record, selected, effect, false, false)
                               : CopyAudTreeNode(&record, selected, effect, false);
    if (!copied) return;
    // The clipboard is emptied only after a complete record has been built, so a refused copy
    // leaves its former contents in place.
    gClipboard->Clear();
    gClipboard->SetText(record.Str(), gClipboardFormat);
    answer = true;
}

// A move differs from a copy in the record kind it writes, 3 instead of 2 for a machine.
// PasteSysTreeNode takes only kind 3 from the clipboard, so a machine changes its group by Move
// and Paste, not by Copy and Paste.
void frmMDIAuditSystem::EditMove(bool& checkOnly, bool& answer) {
    answer = false;
    if (ActiveControl() != &TreeViews[TreeSystem]) return;
    ui::Node* selected = TreeViews[TreeSystem].SelectedItem().get();
    int32_t effect = 0;
    if (checkOnly) {
        answer = CopySysTreeNode(nullptr, selected, effect, true, true);
        return;
    }
    if (!ClipboardReady()) return;
    clsMyClipboardStr record;
    if (!CopySysTreeNode(&record, selected, effect, true, false)) return;
    gClipboard->Clear();
    gClipboard->SetText(record.Str(), gClipboardFormat);
    answer = true;
}

void frmMDIAuditSystem::EditCut(bool& checkOnly, bool& answer) {
    answer = false;
    if (ActiveControl() != &TreeViews[TreeAudit]) return;
    // Only a machine or an event source can be cut; a database node, for instance, fails both
    // casts and leaves the answer False.
    rt::ObjectPtr object = AuditTree().SelectedObject();
    if (!std::dynamic_pointer_cast<clsAgent>(object) &&
        !std::dynamic_pointer_cast<clsLogPlatformInstance>(object))
        return;
    if (!checkOnly) {
        // EditCopy takes both flags by reference, hence the named variables; copyOnly stays False
        // so that the record is really written.
        bool copyOnly = false, copied = false;
        EditCopy(copyOnly, copied);
        // Delete acts on the system tree and the grids only: with the audit tree
        // focused it removes nothing, so a cut keeps the sources in their database.
        if (copied) Delete(false);
    }
    answer = true;
}

// Check mode reads and examines the record as a real paste does, so the menu state depends on what
// the clipboard holds at that moment.
void frmMDIAuditSystem::EditPaste(bool& checkOnly, bool& answer) {
    answer = false;
    if (!ClipboardReady() || !gClipboard->GetFormat(gClipboardFormat)) return;
    clsMyClipboardStr record;
    record.Str(gClipboard->GetText(gClipboardFormat));
    int32_t effect = 0;
    if (ActiveControl() == &TreeViews[TreeSystem]) {
        if (!PasteAllowed()) return;
        answer =
            PasteSysTreeNode(record, TreeViews[TreeSystem].SelectedItem().get(), effect, false, checkOnly);
    } else if (ActiveControl() == &TreeViews[TreeAudit]) {
        if (!PasteAllowed()) return;
        answer = PasteAudTreeNode(record, TreeViews[TreeAudit].SelectedItem().get(), effect, checkOnly);
    }
}
