// The System Audit window follows a renamed object or a machine's new image
// in both trees (classic layout) or in the shown grid view.
#include "audit/frmMDIAuditSystem.h"
#include "audit/frmMDIAuditSystemParts.h"
#include "engine/Agents.h"
#include "engine/Platforms.h"
#include "frame/frmResources.h"

namespace {

using audit::ObjectAt;

// Every node of the wrapped tree bound to the object.
template <class F>
void ForNodesOf(clsTreeEx& tree, const rt::ObjectPtr& object, F&& f) {
    // A wrapper without a tree has no nodes to change, so the call does nothing.
    if (!tree.Tree()) return;
    // Nodes are matched by the object they are bound to, not by their text, so another node with
    // an equal name stays as it is.
    for (auto& node : tree.Tree()->Nodes)
        if (node && tree.GetObject(*node) == object) f(*node);
}

}  // namespace

void frmMDIAuditSystem::RenameCell(const rt::ObjectPtr& object, const std::string& oldName,
                                   const std::string& newName) {
    (void)oldName;  // cells are found by their object
    if (!object) return;
    // The classic layout updates both trees. The other layout updates only the grid now shown and
    // leaves the other views' grids untouched.
    if (Classic()) {
        for (clsTreeEx* tree : {&SystemTree(), &AuditTree()})
            ForNodesOf(*tree, object, [&](ui::Node& node) { node.Text = newName; });
        return;
    }
    ui::VSFlexGrid* grid = ShownGrid();
    if (!grid) return;
    const std::string cls = object->ClassName();
    if (cls == "clsAgentGroup" || cls == "clsAgent") {
        const int32_t c = cls == "clsAgentGroup" ? MachineGroupColumn() : MachineColumn();
        // The shown view may lack the column, and then there is nothing to rename.
        if (c < 0) return;
        // Starts below the header rows. An unreadable cell comes back from ObjectAt as null and
        // cannot match, since object is not null here.
        for (int32_t r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (ObjectAt(*grid, r, c) == object) grid->SetCell(ui::flexcpText, r, c, rt::Variant(newName));
    } else if (cls == "clsLogPlatformInstance") {
        auto source = std::dynamic_pointer_cast<clsLogPlatformInstance>(object);
        const int32_t c = EventSourceColumn();
        // The search resumes with r itself, not r + 1 as with FindRow, so it relies on
        // FindPlatformRow starting after the row it is given.
        for (int32_t r = FindPlatformRow(source, 0); r != -1; r = FindPlatformRow(source, r))
            grid->SetCell(ui::flexcpText, r, c, rt::Variant(newName));
    }
}

void frmMDIAuditSystem::ChangeObjectImage(const rt::ObjectPtr& object, int32_t image) {
    if (!object) return;
    if (Classic()) {
        for (clsTreeEx* tree : {&SystemTree(), &AuditTree()})
            ForNodesOf(*tree, object, [&](ui::Node& node) { node.Image = rt::Variant(image); });
        return;
    }
    ui::VSFlexGrid* grid = ShownGrid();
    // In a grid only machines get a new picture; other classes are ignored.
    if (!grid || object->ClassName() != "clsAgent") return;
    auto machine = std::dynamic_pointer_cast<clsAgent>(object);
    const int32_t c = MachineColumn();
    ui::Picture picture = frmResources::instance().CurrentImageList()->ListImages(image).Picture();
    // Rows are found by the machine's current name, so after a rename the cells must already show
    // the new one.
    for (int32_t r = grid->FindRow(machine->Name(), -1, c); r != -1;
         r = grid->FindRow(machine->Name(), r + 1, c))
        grid->SetCellPictureAt(r, c, picture);
}

void frmMDIAuditSystem::RenameCell(rt::ObjectPtr& object, const std::string& oldName,
                                   const std::string& newName) {
    // The cast to const selects the other overload; without it this method would call itself.
    RenameCell(static_cast<const rt::ObjectPtr&>(object), oldName, newName);
}

void frmMDIAuditSystem::ChangeObjectImage(const Ptr<clsAgent>& machine, int32_t image) {
    // The conversion selects the overload that takes any object.
    ChangeObjectImage(static_cast<rt::ObjectPtr>(machine), image);
}

void frmMDIAuditSystem::MoveToRoot(const Ptr<clsAgent>& machine) {
    MoveToRoot(static_cast<rt::ObjectPtr>(machine));
}

void frmMDIAuditSystem::MoveToGroup(const Ptr<clsAgent>& machine, const Ptr<clsAgentGroup>& group) {
    // A local copy that is not const selects the other overload, and a change made to it does not
    // reach the caller's pointer.
    Ptr<clsAgentGroup> target = group;
    MoveToGroup(machine, target);
}
