// A stand-in for the System Audit window: it records what the machine dialogs
// tell it, and has a System tree of the server's groups and machines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/WindowRegistry.h"
#include "core/clsTreeEx.h"
#include "engine/Engine.h"
#include "support/AuditWindowStub.h"
#include "ui/UI.h"

namespace machinestest {

// Records the calls machine dialogs make on the audit window as text in one list, in call order,
// so that a test can ask afterwards what was said. Most overrides do nothing else: a recorded move
// or rename leaves the tree as it was. The tree is real, filled from the engine's groups by
// FillTree, and a machine added later goes through the same helper, so both get the same child
// nodes. The two tree accessors leave no record.
class FakeAuditWindow : public support::AuditWindowStub<FakeAuditWindow> {
  public:
    FakeAuditWindow() = default;

    ui::Ctl<ui::TreeView> SysTree{this, "SysTree"};
    std::vector<std::string> calls;
    rt::ObjectPtr activeCell;
    clsTreeEx wrapper;

    // The tree of the engine's groups and machines.
    void FillTree(vrdeng50::clsApplication& app) {
        // The wrapper has to be bound to the control before the first AddNode, since the nodes go
        // in through it.
        wrapper.Tree(&*SysTree);
        auto root = app.AgentsRoot();
        ui::Node& rootNode = wrapper.AddNode(rt::Variant(), std::nullopt, root, root->Name(), 12);
        AddGroup(rootNode, root);
    }
    bool Called(const std::string& call) const {
        for (auto& c : calls)
            if (c == call) return true;
        return false;
    }
    bool CalledStartingWith(const std::string& prefix) const {
        // rfind with position 0 can match only at the very start, so "MoveToGroup:" finds
        // "MoveToGroup:FINSRV01>Unix" but not a call that merely contains it.
        for (auto& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    void UpdateMenus() override { calls.push_back("UpdateMenus"); }
    void RedrawGridView() override { calls.push_back("RedrawGridView"); }
    void RefreshSystem() override { calls.push_back("RefreshSystem"); }

    clsTreeEx* SystemTreeWrapper() override {
        // Bound here too, so a dialog can use the wrapper in a test that never ran FillTree.
        wrapper.Tree(&*SysTree);
        return &wrapper;
    }
    ui::TreeView* SystemTreeView() override { return &*SysTree; }
    ui::Node* AddSystemMachineNode(const std::shared_ptr<vrdeng50::clsAgent>& machine) override {
        calls.push_back("AddSystemMachineNode:" + machine->Name());
        // The call is already recorded at this point, so it counts even when the machine's group
        // has no node and null goes back.
        ui::Node* group = wrapper.GetNode(machine->Group());
        if (!group) return nullptr;
        return &AddMachine(*group, machine);
    }
    rt::ObjectPtr GetActiveCellObject(int32_t v) override {
        calls.push_back("GetActiveCellObject:" + std::to_string(v));
        return activeCell;
    }
    void AddSystemGroupCells(const std::shared_ptr<vrdeng50::clsAgentGroup>& g) override {
        calls.push_back("AddSystemGroupCells:" + g->Name());
    }
    void MoveToGroup(const std::shared_ptr<vrdeng50::clsAgent>& a,
                     const std::shared_ptr<vrdeng50::clsAgentGroup>& g) override {
        calls.push_back("MoveToGroup:" + a->Name() + ">" + g->Name());
    }
    void MoveToRoot(const std::shared_ptr<vrdeng50::clsAgent>& a) override {
        // The suffix holds the agent state at the moment of the call; a later change does not
        // alter the entry.
        calls.push_back("MoveToRoot:" + a->Name() + (a->HasSysAgent() ? ":agent" : ":none"));
    }
    void UpdatePlatformCells(const std::shared_ptr<vrdeng50::clsLogPlatformInstance>& s) override {
        calls.push_back("UpdatePlatformCells:" + s->ActivePlatformName());
    }
    void RenameCell(rt::ObjectPtr&, const std::string& oldName, const std::string& newName) override {
        calls.push_back("RenameCell:" + oldName + ">" + newName);
    }
    void ChangeObjectImage(const std::shared_ptr<vrdeng50::clsAgent>& a, int32_t image) override {
        calls.push_back("ChangeObjectImage:" + a->Name() + ":" + std::to_string(image));
    }

  private:
    void AddGroup(ui::Node& node, const std::shared_ptr<vrdeng50::clsAgentGroup>& group) {
        // Depth first: each subgroup is filled completely before this group's own machines are
        // added after it.
        for (auto& sub : group->AgentGroups()->Items())
            AddGroup(wrapper.AddNode(node, ui::tvwChild, sub, sub->Name(), 12), sub);
        for (auto& m : group->Agents()->Items()) AddMachine(node, m);
    }
    ui::Node& AddMachine(ui::Node& group, const std::shared_ptr<vrdeng50::clsAgent>& m) {
        ui::Node& node = wrapper.AddNode(group, ui::tvwChild, m, m->Name(), 22);
        for (auto& s : m->LogPlatformInstances()->Items())
            wrapper.AddNode(node, ui::tvwChild, s, s->ActivePlatformName(), 44);
        return node;
    }
};

}  // namespace machinestest
