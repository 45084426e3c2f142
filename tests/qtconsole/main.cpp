// The console's view tests share one application object on Qt's offscreen
// platform. Listing the tests (discovery) creates none, so it needs no display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QtTestSupport.h"
#include "qt/QtView.h"
#include "rt/Error.h"

namespace {
class QtEnvironment final : public ::testing::Environment {
  public:
    QtEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}
    void SetUp() override {
        ASSERT_TRUE(qtview::Start(argc_, argv_));
        qttest::InstallClock();
        // Nothing may escape a handler the view runs.
        qtview::SetErrorHandler(
            [](const rt::Error& e) { ADD_FAILURE() << "escaped a handler: " << e.what(); });
    }
    void TearDown() override { qtview::Stop(); }

  private:
    int& argc_;
    char** argv_;
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Windows never open on the desktop of whoever runs the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::AddGlobalTestEnvironment(new QtEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
