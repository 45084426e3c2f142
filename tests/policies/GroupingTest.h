// The policy editor with "Editor policy"'s own set loaded into the grouping
// tree, nodes found by their text, the frame's action ids recorded.
#pragma once

#include <string>
#include <vector>

#include "PolicyEditorTest.h"
#include "frame/frmMain.h"

namespace policytest {

class GroupingTest : public PolicyEditorTest {
  protected:
    void SetUp() override {
        PolicyEditorTest::SetUp();
        w = Open("Editor policy");
        set = w->Policy()->GroupDefSets()->Item(1);
        w->SetCurrentGroupDefSet(set);
        w->RefreshGroupingTree();
        token_ = frmMain::instance().MenuClickHandlers.Bind([this](int32_t& id) { sent.push_back(id); });
    }
    void TearDown() override {
        if (frmMain::hasInstance()) frmMain::instance().MenuClickHandlers.Unbind(token_);
        w.reset();
        PolicyEditorTest::TearDown();
    }
    ui::TreeView& Grouping() { return w->TreeViews[frmMDIGroupingPolicy::TreeGrouping]; }
    ui::TreeView& PolicyTree() { return w->TreeViews[frmMDIGroupingPolicy::TreePolicy]; }
    // The first node of the tree with this text, expanding the nodes on the way as a person would.
    static ui::Node* Find(ui::TreeView& tree, const std::string& text) {
        for (int32_t i = 1; i <= tree.Nodes.Count(); ++i)
            if (tree.Nodes(i).Text() == text) return &tree.Nodes(i);
        return nullptr;
    }
    // Selects the node, expanding its way down from the given path first ("Who/Operators").
    ui::Node& Reach(ui::TreeView& tree, const std::vector<std::string>& path) {
        ui::Node* node = nullptr;
        for (const std::string& text : path) {
            if (node) node->Expanded = true;
            node = Find(tree, text);
            EXPECT_NE(node, nullptr) << text;
            if (!node) break;
        }
        if (!node) return tree.Nodes(1);
        tree.SelectedItem = ui::Ref<ui::Node>(tree.Nodes.Shared(*node));
        return *node;
    }
    void Focus(ui::Control& control) { ASSERT_TRUE(control.TrySetFocus()); }

    std::shared_ptr<frmMDIGroupingPolicy> w;
    std::shared_ptr<vrdeng50::clsGroupDefSet> set;
    std::vector<int32_t> sent;

  private:
    int token_ = 0;
};

}  // namespace policytest
