/*
 * Brings an already loaded audit window up to date with one new event source, in its tree or its
 * grid depending on the classic-mode setting.
 */
#include "eventsources/CreatedSourceShown.h"

#include "contracts/Audit.h"
#include "core/PublicsVrdgui.h"
#include "core/clsTreeEx.h"
#include "engine/Agents.h"
#include "engine/Application.h"
#include "engine/Platforms.h"
#include "engine/Settings.h"
#include "ui/TreeView.h"

namespace eventsources {

void ShowCreatedSource(const std::shared_ptr<vrdeng50::clsAgent>& machine,
                       const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& source, int32_t treeImage) {
    auto* window = frame::LoadedAuditWindow();
    if (!window) return;
    if (core::App().Settings()->ClassicMode()) {
        clsTreeEx* tree = window->SystemTreeWrapper();
        // The node is looked up by the machine object. A missing tree and a missing node both end
        // in null, and the source is then not added.
        ui::Node* machineNode = tree ? tree->GetNode(machine) : nullptr;
        if (machineNode) {
            ui::Node& node =
                tree->AddNode(*machineNode, ui::tvwChild, source, source->ActivePlatformName(), treeImage);
            if (ui::TreeView* view = window->SystemTreeView()) view->SelectedItem = &node;
            node.EnsureVisible();
        }
    } else {
        window->AddSystemPlatformCells(source);
    }
    // Comes last, after any change of selection, and runs even when no node was added.
    window->UpdateMenus();
}

}  // namespace eventsources
