// Common ground of the policy editor's tests: a fresh console, the toolbar
// layout and the log in the test's own folders, the frame loaded, and the
// engine's unit-test mode playing "policyeditor": scenario1 with a work
// policy of platforms, sets, groups and shown and hidden rules, a dated
// work policy, a committed and an automatic policy.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "policies/frmMDIGroupingPolicy.h"
#include "support/ConsoleTest.h"
#include "support/Environment.h"
#include "support/ScenarioFolder.h"
#include "ui/UI.h"

namespace policytest {

inline constexpr const char* kScenario = R"({
 "description": "The policy editor's tests.",
 "base": "scenario1",
 "policies": [
  {"name": "Editor policy", "section": 3,
   "platforms": [
    {"name": "nt", "sets": [{"name": "NT servers"}, {"name": "NT desktops"}]},
    {"name": "aix", "sets": [{"name": "AIX_group"}]}],
   "sets": [
    {"name": "Own set",
     "groups": [
      {"category": 1, "name": "Operators", "significance": 40,
       "conditions": [{"description": "", "requirements": [
         {"type": 1, "field": 4, "value": "Operator"}, {"type": 1, "field": 4, "value": "Deputy"}]}]},
      {"category": 1, "name": "Guests", "significance": 15},
      {"category": 2, "name": "Deletions", "significance": 60}]}],
   "policyRules": [
    {"ruleId": "P1", "description": "first", "severity": 50, "fields": ["Operators", "f2", "f3", "f4", "f5", "f6", "f7"]},
    {"ruleId": "P2", "description": "second", "severity": 40, "hidden": true, "fields": ["Hidden", "*", "*", "*", "*", "*", "*"]},
    {"ruleId": "P3", "description": "third", "severity": 30, "fields": ["Guests", "*", "*", "*", "*", "*", "*"]}],
   "attentionRules": [
    {"ruleId": "A1", "description": "watch", "severity": 70, "fields": ["Operators", "a2", "a3", "a4", "a5", "a6", "a7"]},
    {"ruleId": "A2", "description": "hidden watch", "severity": 60, "hidden": true, "fields": ["Hidden", "*", "*", "*", "*", "*", "*"]}]},
  {"name": "Empty policy", "section": 3},
  {"name": "Dated work", "section": 3, "date": "2004-06-15 12:05:09"},
  {"name": "Committed", "section": 2, "date": "2004-06-15 12:05:09"},
  {"name": "Automatic", "section": 1, "date": "2004-06-14 22:00:00"}]
})";

class PolicyEditorTest : public support::ConsoleTest {
  protected:
    PolicyEditorTest() : ConsoleTest("vrdgui50-policies") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        EnterTempDir();
        env_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"XDG_CONFIG_HOME", (dir_.path() + "/config").c_str()},
            {"XDG_STATE_HOME", (dir_.path() + "/state").c_str()}});
        ui::UseMDIFrame<frmMain>();
        data_.Write("policyeditor", Scenario());
        StartScenario("policyeditor");
        frmMain::instance().Load();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        env_.reset();
    }
    virtual std::string Scenario() const { return kScenario; }

    std::shared_ptr<vrdeng50::clsPolicy> PolicyNamed(const std::string& name) {
        for (int32_t section : {1, 2, 3})
            if (auto p = app->PolicySection(section)->ItemByName(name)) return p;
        ADD_FAILURE() << "no policy " << name;
        return nullptr;
    }
    // A new editor window on the policy, shown (loaded and first activated) as the frame opens it.
    std::shared_ptr<frmMDIGroupingPolicy> Open(const std::string& name) {
        auto w = ui::New<frmMDIGroupingPolicy>();
        w->SetPolicy(PolicyNamed(name));
        w->Show();
        return w;
    }
    // The texts of a tree's nodes in collection order, "|" between them.
    static std::string NodeTexts(ui::TreeView& tree) {
        std::string s;
        for (int32_t i = 1; i <= tree.Nodes.Count(); ++i) {
            ui::Node& n = tree.Nodes(i);
            s += (i > 1 ? "|" : "") +
                 (n.Text().empty() ? std::string("<") + std::to_string(n.Image().ToLong()) + ">" : n.Text());
        }
        return s;
    }

    support::ScenarioFolder data_;
    std::optional<support::ScopedEnv> env_;
};

}  // namespace policytest
