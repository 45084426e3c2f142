// Common ground of the System Audit window's tests: a fresh forms model, a
// temporary current directory (the layout files), window settings in memory,
// and the engine's unit-test mode playing a scenario.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audit/frmMDIAuditSystem.h"
#include "core/BusyStack.h"
#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "os/KeyStore.h"
#include "os/Registry.h"
#include "rt/DateTime.h"
#include "rt/Error.h"
#include "rt/Format.h"
#include "support/ConsoleTest.h"
#include "support/Environment.h"
#include "ui/UI.h"

namespace audittest {

class AuditTest : public support::ConsoleTest {
  protected:
    AuditTest() : ConsoleTest("vrdgui50-audit") {}
    void SetUp() override {
        ConsoleTest::SetUp();
        EnterTempDir();
        env_.emplace(std::initializer_list<std::pair<const char*, const char*>>{
            {"XDG_CONFIG_HOME", config_.c_str()}, {"XDG_STATE_HOME", state_.c_str()}});
        ui::UseMDIFrame<frmMain>();
        StartScenario(Scenario());
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        env_.reset();
    }
    virtual std::string Scenario() const { return "altergridview"; }

    // The window in a grid view, shown as the frame opens it.
    frmMDIAuditSystem& Open(int32_t view) {
        auto& w = frmMDIAuditSystem::instance();
        w.SetView(view);
        w.Show();
        w.ResizeControls();
        return w;
    }
    ui::VSFlexGrid& Grid(int32_t view) { return frmMDIAuditSystem::instance().GridViews[view]; }
    // The last collect of the scenarios' QORLAB01 (9:45 UTC on 11 October 2004) as the cells show it.
    static std::string LastCollect() {
        return rt::ShownDate(vrdeng50::clsDateFormat().ToLocalTime(rt::MakeDate(2004, 10, 11, 9, 45)));
    }

    // A row of cell texts joined by "|".
    static std::string RowText(ui::VSFlexGrid& g, int32_t row) {
        std::string s;
        for (int32_t c = 0; c < g.Cols(); ++c) s += (c ? "|" : "") + g.TextMatrix(row, c);
        return s;
    }
    // The class names of a row's cell objects, "-" for none, joined by "|".
    static std::string RowObjects(ui::VSFlexGrid& g, int32_t row) {
        std::string s;
        for (int32_t c = 0; c < g.Cols(); ++c) {
            auto o = g.CellObjectAt(row, c);
            s += (c ? "|" : "") + (o ? o->ClassName() : std::string("-"));
        }
        return s;
    }
    // A row's picture indexes, 0 for none, joined by "|".
    static std::string RowPictures(ui::VSFlexGrid& g, int32_t row) {
        std::string s;
        for (int32_t c = 0; c < g.Cols(); ++c) {
            auto p = g.CellPictureAt(row, c);
            s += (c ? "|" : "") + std::to_string(p.IsEmpty() ? 0 : p.index);
        }
        return s;
    }
    static std::string Keys(ui::VSFlexGrid& g) {
        std::string s;
        for (int32_t c = 0; c < g.Cols(); ++c) s += (c ? "|" : "") + g.ColKey(c);
        return s;
    }
    std::string config_ = dir_.path() + "/config", state_ = dir_.path() + "/state";
    std::optional<support::ScopedEnv> env_;
};

}  // namespace audittest
