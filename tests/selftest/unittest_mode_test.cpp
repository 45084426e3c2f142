// Entering and leaving the unit-test mode on the engine, and the simulated-error preamble.
#include <gtest/gtest.h>

#include <optional>

#include "core/PublicsVrdgui.h"
#include "engine/Engine.h"
#include "frame/Main.h"
#include "selftest/UnitTestMode.h"
#include "ui/UI.h"

namespace {

using PublicsVrdgui::Application;
using PublicsVrdgui::IsUnitTestMode;

// Runs f and hands back the rt::Error it raised, or nullopt when it returned normally. The current
// error is cleared on the way, so one expected failure does not colour the next check; exceptions
// of other types pass through and fail the test.
template <class F>
std::optional<rt::Error> Raised(F f) {
    try {
        f();
    } catch (const rt::Error& e) {
        rt::Err().Clear();
        return e;
    }
    return std::nullopt;
}

// A window that counts its unloads; one that fails in its unload handler.
class frmCounted : public ui::FormClass<frmCounted> {
  public:
    frmCounted() : FormClass("frmCounted") {}
    int unloads = 0;
    void Form_Unload(bool&) override { ++unloads; }
};
class frmFailing : public ui::FormClass<frmFailing> {
  public:
    frmFailing() : FormClass("frmFailing") {}
    void Form_Unload(bool&) override { rt::Raise(5, "frmFailing"); }
};

class UnitTestModeTest : public ::testing::Test {
  protected:
    // These are globals that outlive the fixture. The forms go first, while the root object still
    // exists, and the empty factory removes whatever a test installed.
    void TearDown() override {
        ui::ResetAll();
        Application.reset();
        gLogoffAtNextTestStart = false;
        frame::SetEngineFactory({});
        rt::Err().Clear();
    }
};

TEST_F(UnitTestModeTest, StartsTheScenarioAsRootOrAsTheGivenUser) {
    StartUnitTestMode("scenario1", "", "");
    ASSERT_TRUE(Application);
    EXPECT_TRUE(IsUnitTestMode());
    EXPECT_EQ(Application->ScenarioName(), "scenario1");
    EXPECT_EQ(Application->CurrentUser()->Name(), "qorroot");
    // Holding the first root object keeps its address in use, so the later inequality cannot be
    // spoiled by a new object allocated in the same place.
    auto first = Application;

    // Copied out before the second start replaces the root object they are read from.
    std::string user = Application->TestSetting("test.user"),
                password = Application->TestSetting("test.password");
    StartUnitTestMode("nosysrole", user, password);
    EXPECT_NE(Application, first) << "each start makes a fresh root object";
    EXPECT_EQ(Application->CurrentUser()->Name(), "qortest");
    EXPECT_TRUE(Application->LoggedOn());
}

TEST_F(UnitTestModeTest, EndUnloadsEveryWindowDespiteFailuresAndReleasesTheRootObject) {
    StartUnitTestMode("test", "", "");
    // Its unload handler raises error 5, which must neither stop the counted window from unloading
    // nor remain as the current error after the end.
    ui::New<frmFailing>()->Load();
    // The pointer is kept so the count can still be read once the mode has ended.
    auto counted = ui::New<frmCounted>();
    counted->Load();
    EndUnitTestMode();
    EXPECT_EQ(counted->unloads, 1);
    EXPECT_FALSE(counted->IsLoaded());
    EXPECT_FALSE(Application);
    EXPECT_FALSE(IsUnitTestMode());
    EXPECT_EQ(rt::Err().Number, 0);

    EXPECT_FALSE(Raised([] { EndUnitTestMode(); })) << "a second end changes nothing";
    EXPECT_FALSE(Application);
}

TEST_F(UnitTestModeTest, ResetAtNextStartIsConsumedOnlyByAStartThatSucceeds) {
    gLogoffAtNextTestStart = true;
    // The start fails on an unknown scenario, so the reset request must survive it; the successful
    // start that follows is the one that uses it up.
    auto e = Raised([] { StartUnitTestMode("nosuchscenario", "", ""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), rt::vbObjectError + vrdeng50::code::UnknownScenario);
    EXPECT_TRUE(gLogoffAtNextTestStart);

    StartUnitTestMode("scenario1", "", "");
    EXPECT_FALSE(gLogoffAtNextTestStart);
    EXPECT_EQ(Application->ScenarioName(), "scenario1");
    EXPECT_TRUE(Application->LoggedOn());
}

TEST_F(UnitTestModeTest, ARootObjectThatCannotBeMade) {
    // The return type is spelled out because nullptr alone would give the lambda another type; in
    // the factory that raises below, no return statement exists to deduce one from.
    frame::SetEngineFactory([]() -> std::shared_ptr<vrdeng50::clsApplication> { return nullptr; });
    // A number left in the current error goes into the failure: 60000 + 7 gives the 60007 expected
    // below.
    rt::Err().Number = 7;
    auto e = Raised([] { StartUnitTestMode("scenario1", "", ""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), 60007);
    EXPECT_EQ(e->Source(), ui::App().EXEName);
    EXPECT_EQ(e->Description(), "StartUnitTestMode failed.");

    frame::SetEngineFactory([]() -> std::shared_ptr<vrdeng50::clsApplication> { rt::Raise(429, "factory"); });
    e = Raised([] { StartUnitTestMode("scenario1", "", ""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), 429) << "the creation's own error passes unchanged";
    // The failed starts left no root object, so this call has to ask the factory too and meets the
    // same error 429.
    e = Raised([] { SetUnitTestMode(true); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number(), 429);
}

TEST_F(UnitTestModeTest, SetMakesARootObjectOnlyWhenThereIsNone) {
    SetUnitTestMode(true);
    ASSERT_TRUE(Application);
    EXPECT_TRUE(IsUnitTestMode());
    EXPECT_FALSE(Application->LoggedOn()) << "no scenario is started";
    // A second call must keep this object, unlike StartUnitTestMode, which makes a new one each
    // time.
    auto first = Application;
    SetUnitTestMode(true);
    EXPECT_EQ(Application, first);
}

TEST_F(UnitTestModeTest, PreambleRaisesOnlyInTheModeWhileAnErrorIsArmedAndNotSuppressed) {
    auto preamble = [] { return Raised([] { SimulatedErrorPreamble(); }); };
    EXPECT_FALSE(preamble()) << "no root object";

    // Created directly rather than through SetUnitTestMode, which gives an armed error outside the
    // mode.
    Application = vrdeng50::clsApplication::Create();
    Application->ArmSimulatedError(60000, 0);
    EXPECT_FALSE(preamble()) << "armed outside the unit-test mode";

    // Dropped first, because SetUnitTestMode would keep an existing root object, and with it the
    // error armed above.
    Application.reset();
    SetUnitTestMode(true);
    EXPECT_FALSE(preamble()) << "nothing armed";
    // The second argument decides here: with 3 the armed error stays silent, and arming again with
    // 0 lets it through.
    Application->ArmSimulatedError(60000, 3);
    EXPECT_FALSE(preamble()) << "suppressed";
    Application->ArmSimulatedError(60000, 0);
    // Two rounds show that raising does not disarm: the error stays pending until
    // ClearSimulatedError.
    for (int i = 0; i < 2; ++i) {
        auto e = preamble();
        ASSERT_TRUE(e) << "raised again while it stays armed";
        EXPECT_EQ(e->Number(), 60000);
        EXPECT_EQ(e->Source(), "");
    }
    EXPECT_TRUE(SimulatedErrorPending());
    Application->ClearSimulatedError();
    EXPECT_FALSE(preamble());
    EXPECT_FALSE(SimulatedErrorPending());
}

}  // namespace
