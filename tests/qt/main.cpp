// The view's tests share one application object on Qt's offscreen platform.
// Listing the tests (discovery) creates none, so it needs no display either.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QtTestSupport.h"
#include "qt/QtView.h"

namespace {
class QtEnvironment final : public ::testing::Environment {
  public:
    QtEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}
    void SetUp() override {
        ASSERT_TRUE(qtview::Start(argc_, argv_));
        qttest::InstallClock();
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
