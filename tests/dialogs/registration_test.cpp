// The frame opens the session dialogs by class name.
#include <gtest/gtest.h>

#include "core/WindowRegistry.h"
#include "core/frmErrorReport.h"
#include "core/frmLogon.h"
#include "core/frmOptions.h"

namespace {

TEST(DialogRegistration, TheFrameMakesEachDialogByItsClassName) {
    ui::ResetAll();
    // Referencing the classes links their registrations in.
    const std::pair<const char*, ui::Form*> dialogs[] = {
        {"frmLogon", &frmLogon::instance()},
        {"frmOptions", &frmOptions::instance()},
        {"frmErrorReport", &frmErrorReport::instance()},
    };
    for (const auto& [name, instance] : dialogs) {
        SCOPED_TRACE(name);
        auto made = frame::MakeWindow(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made.get(), instance);
        EXPECT_EQ(made->ClassName(), name);
    }
    ui::ResetAll();
}

}  // namespace
