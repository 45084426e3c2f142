/*
 * Unloads the main window only when one already exists, so none gets created.
 */
#include "selftest/TestSupport.h"

#include "frame/frmMain.h"

namespace selftest {

void UnloadFrame() {
    rt::IgnoringFailure([] {
        if (frmMain::hasInstance() && frmMain::instance().IsLoaded()) frmMain::instance().Unload();
    });
}

}  // namespace selftest
