// The windows of the event source dialogs and wizards show none of the
// retired product words in their labels (what the catalogue's caption test
// checks over more windows).
#include "EventSourcesTest.h"
#include "rt/Strings.h"

using namespace eventsourcestest;

namespace {
class LabelCaptions : public EventSourcesTest {};
}  // namespace

TEST_F(LabelCaptions, NoRetiredWordInTheLabelsOfTheEventSourceWindows) {
    static constexpr const char* kWindows[] = {"frmPlatformProperties",
                                               "frmDelEventSourceWizard",
                                               "frmRemoveEventSourceSelect",
                                               "frmAddPlatform",
                                               "frmImportLogs",
                                               "frmAddEventSourceWizard",
                                               "frmAddUserInformationSourceWizard"};
    static constexpr const char* kWords[] = {"VSM", "QOR ", "QOR/", "QOR\\", "QOR.", "MYRROW", "TAMSEL/"};
    int walked = 0;
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        auto window = frame::MakeWindow(name);
        if (!window) continue;  // a window of another part of the build
        ++walked;
        window->Load();
        for (ui::Control* control : window->Controls()) {
            if (std::string_view(control->TypeName()) != "Label") continue;
            const std::string caption = rt::UCase(control->PropertyValue("Caption").ToString());
            for (const char* word : kWords) EXPECT_EQ(caption.find(word), std::string::npos) << caption;
        }
        window->Unload();
    }
    EXPECT_GE(walked, 5);
}
