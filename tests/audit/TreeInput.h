// Common ground of the tree-layout tests: the classic layout on "scenario1"
// (or a scenario based on it), the trees shown, nodes found by their path of
// texts, pointer positions of nodes, a whole drag run through the window's drag
// events, and the memberships of the databases as texts.
#pragma once

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AuditTest.h"
#include "core/BusyStack.h"
#include "core/clsClipboard.h"
#include "core/clsMyClipboardStr.h"
#include "support/ScenarioFolder.h"
#include "ui/EventLoop.h"

namespace audittest {

inline std::vector<std::string>& BusyTexts() {
    static std::vector<std::string> texts;
    return texts;
}

class TreeInput : public AuditTest {
  protected:
    void SetUp() override {
        AuditTest::SetUp();
        if (Player() != "qorroot") {
            // The test user may not write the store's layout: his scenario brings it.
            scenarios_.emplace();
            scenarios_->Write("classic_" + Scenario(),
                              R"({"base": ")" + Scenario() + R"(", "settings": {"ClassicMode": true}})");
            app->StartUnitTestScenario("/opt/vorlane", "classic_" + Scenario(), app->TestSetting("test.user"),
                                       app->TestSetting("test.password"));
        } else {
            app->Settings()->ClassicMode(true);
        }
        gClipboard = std::make_shared<clsClipboard>();
        gClipboardFormat = gClipboard->RegisterFormat(kPrivateClipboardFormatName);
        gClipboard->Clear();
        lab = app->TestSetting("lab.machine");
        auto& w = W();
        w.Show();
        w.Move(0, 0, 12000, 14000);
        w.ResizeControls();
        ui::DoEvents();
        BusyTexts().clear();
        core::SetBusyTextWriter([](const std::string& text) { BusyTexts().push_back(text); });
    }
    void TearDown() override {
        core::SetBusyTextWriter(nullptr);
        gClipboard.reset();
        gClipboardFormat = 0;
        AuditTest::TearDown();
        scenarios_.reset();
    }
    std::string Scenario() const override { return "scenario1"; }
    // "qorroot", or anything else to play the scenario as its test user.
    virtual std::string Player() const { return "qorroot"; }

    std::optional<support::ScenarioFolder> scenarios_;

    static frmMDIAuditSystem& W() { return frmMDIAuditSystem::instance(); }
    static ui::TreeView& T(int tree) { return W().TreeViews[tree]; }

    // The node at a path of texts from the top ("Machines/Test/Test"); nullptr when none.
    static ui::Node* N(int tree, const std::string& path) {
        std::vector<std::string> parts;
        std::stringstream in(path);
        for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
        ui::TreeView& t = T(tree);
        if (t.Nodes.Count() == 0 || parts.empty()) return nullptr;
        ui::Node* n = &t.Nodes(1);
        // "Machines" stands for the System tree's root whatever its group is named.
        const bool anyRoot = tree == 0 && parts[0] == "Machines";
        while (n && !anyRoot && n->Text() != parts[0]) n = n->Next();
        for (size_t i = 1; n && i < parts.size(); ++i) {
            n = n->Child();
            while (n && n->Text() != parts[i]) n = n->Next();
        }
        return n;
    }
    // The pointer's height over a node's row (the node made visible first).
    static float Y(int tree, ui::Node& node) {
        node.EnsureVisible();
        ui::TreeView& t = T(tree);
        auto shown = t.ShownNodes();
        auto row = static_cast<int32_t>(std::find(shown.begin(), shown.end(), &node) - shown.begin());
        return static_cast<float>((row - t.TopIndex()) * t.RowTwips() + t.RowTwips() / 2);
    }
    // Focuses a tree and selects the node at path.
    static ui::Node* Select(int tree, const std::string& path) {
        ui::Node* n = N(tree, path);
        T(tree).SetFocus();
        if (n) T(tree).SelectedItem = ui::Ref<ui::Node>(T(tree).Nodes.Shared(*n));
        return n;
    }

    // A drag as the tree controls run one: button pressed on the source node,
    // start, enter and over the target node, the drop unless no effect is left,
    // the end at the source.
    struct DragResult {
        int32_t offered = 0;  // the effect after the drag-over
        int32_t dropped = 0;  // the effect the drop answered
    };
    DragResult Drag(int from, const std::string& source, int to, const std::string& target, int shift = 0) {
        auto& w = W();
        DragResult r;
        ui::Node* s = N(from, source);
        ui::Node* d = N(to, target);
        if (!s || !d) {
            ADD_FAILURE() << "no node " << (s ? target : source);
            return r;
        }
        const float ys = Y(from, *s);
        w.TreeViews_MouseDown(from, ui::vbLeftButton, 0, 100, ys);
        ui::DataObject data;
        int32_t effect = 0;
        w.TreeViews_OLEStartDrag(from, data, effect);
        if (effect == 0) return r;
        const float yd = Y(to, *d);
        w.TreeViews_OLEDragOver(to, data, effect, ui::vbLeftButton, shift, 100, yd, ui::vbEnter);
        if (effect != 0)
            w.TreeViews_OLEDragOver(to, data, effect, ui::vbLeftButton, shift, 100, yd, ui::vbOver);
        r.offered = effect;
        if (effect != 0) {
            w.TreeViews_OLEDragDrop(to, data, effect, ui::vbLeftButton, shift, 100, yd);
            r.dropped = effect;
        }
        w.TreeViews_OLECompleteDrag(from, effect);
        EXPECT_EQ(effect, 0);
        return r;
    }

    // A database's event sources as "machine/source", in its order, joined by ",".
    std::string Members(const std::string& database) {
        std::string out;
        for (const auto& s : app->Databases()->Item(database)->LogPlatformInstances()->Items())
            out += (out.empty() ? "" : ",") + s->Agent()->Name() + "/" + s->ActivePlatformName();
        return out;
    }
    std::string GroupOf(const std::string& machine) { return app->GetAgentByName(machine)->Group()->Name(); }
    bool LoadNever(const std::string& database) {
        return app->Databases()->Item(database)->LoadSchedule()->IsNever();
    }
    bool Busy(const std::string& text) {
        return std::find(BusyTexts().begin(), BusyTexts().end(), text) != BusyTexts().end();
    }
    // Replaces the lab machine's name in a path ("$lab").
    std::string P(std::string path) const {
        for (size_t at; (at = path.find("$lab")) != std::string::npos;) path.replace(at, 4, lab);
        return path;
    }

    std::string lab;
};

}  // namespace audittest
