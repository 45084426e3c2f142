// The in-place requirement editor on the desktop, over requirements of the
// demo's work policy "Draft" (its "Default" set): a Who requirement, a What
// event-type list and a widened When range, each saved as a screenshot; the
// editor commits when another window becomes active.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include "ConsoleSession.h"
#include "engine/Engine.h"
#include "policies/frmEditRequirement.h"

namespace qtconsole {
namespace {

using qttest::Pump;
using qttest::WidgetAs;

// Points the in-place editor at a fresh requirement and at an owner that only writes down what it
// is told, then checks both the widgets and those steps. The fixture logs on, takes the first set
// of "Draft" and adds a group, a condition and a requirement to it. The edit goes in through the
// widgets or pickers and reaches the owner as one text step when the editor commits, either by
// losing activation or by EndEditing. The recorder leaves the requirement as it is, so the outcome
// is read from the steps.
struct RecordingOwner : IRequirementEditorOwner {
    void ChangeRequirementByField(const std::shared_ptr<vrdeng50::clsRequirement>&, int32_t type,
                                  int32_t field, const std::string& value) override {
        steps.push_back("field " + std::to_string(type) + " " + std::to_string(field) + " " + value);
    }
    void ChangeRequirementByInOut(const std::shared_ptr<vrdeng50::clsRequirement>&, int32_t type,
                                  const std::string& value) override {
        steps.push_back("inout " + std::to_string(type) + " " + value);
    }
    void ChangeRequirementByTime(const std::shared_ptr<vrdeng50::clsRequirement>&, int32_t type,
                                 int32_t fromDay, int16_t fromHour, int16_t fromMinute, int32_t toDay,
                                 int16_t toHour, int16_t toMinute) override {
        // Hour and minute are packed into one number without leading zeros: 8:00 gives 800 and
        // 16:59 gives 1659.
        steps.push_back("time " + std::to_string(type) + " " + std::to_string(fromDay) + " " +
                        std::to_string(fromHour * 100 + fromMinute) + " " + std::to_string(toDay) + " " +
                        std::to_string(toHour * 100 + toMinute));
    }
    std::vector<std::string> steps;
};

class RequirementEditorDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        frame_ = &console_.StartAndLogOn();
        auto app = PublicsVrdgui::Application;
        set_ = app->PolicySection(vrdeng50::pstWork)->ItemByName("Draft")->GroupDefSets()->Item(1);
    }
    // The editor is a shared instance that outlives a test, and it holds a pointer to owner_.
    // Unloading it here, before the fixture's members go, keeps a failed test from leaving it open
    // on a dead owner; after a commit by activation it is already unloaded.
    void TearDown() override {
        if (frmEditRequirement::hasInstance() && frmEditRequirement::instance().IsLoaded())
            frmEditRequirement::instance().Unload();
    }
    // The running number keeps group names apart when a test makes several. Type 9 takes a day and
    // time range, here day 1 at 8:00 to day 5 at 17:59, and ignores field and value; other types
    // store both.
    std::shared_ptr<vrdeng50::clsRequirement> Make(int32_t category, int32_t type, int32_t field,
                                                   const std::string& value) {
        auto group = set_->GroupDefs(category)->Add("Editor group " + std::to_string(++groups_));
        auto req = group->Conditions()->Add()->AddRequirement();
        if (type == 9) {
            req->ChangeByTime(9, 1, 8, 0, 5, 17, 59);
        } else {
            req->ChangeByField(type, field, value);
        }
        return req;
    }
    // Shown modeless over the frame, as the grouping tree's label edit opens it.
    frmEditRequirement& Open(const std::shared_ptr<vrdeng50::clsRequirement>& req) {
        auto& e = frmEditRequirement::instance();
        e.Left = frame_->Left() + 2400;
        e.Top = frame_->Top() + 2400;
        // Requirement and owner are set before Show, so the editor has both when it starts
        // editing.
        e.Requirement(req);
        e.ParentWindow = &owner_;
        e.Show(ui::vbModeless, frame_);
        // A modeless Show returns without waiting, hence the pumping until the editor is ready.
        // EXPECT is used since ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(PumpUntil([&] { return e.IsEditing() && qtview::WindowOf(e)->isVisible(); }));
        return e;
    }

    Console console_;
    frmMain* frame_ = nullptr;
    std::shared_ptr<vrdeng50::clsGroupDefSet> set_;
    RecordingOwner owner_;
    int groups_ = 0;
};

TEST_F(RequirementEditorDesktop, AWhoRequirementCommitsWhenTheFrameIsActivated) {
    auto& e = Open(Make(vrdeng50::gcWho, 1, 4, "root"));
    auto* field = WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboField]);
    auto* type = WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboType]);
    auto* value = WidgetAs<QLineEdit>(e.Texts[frmEditRequirement::TextValue]);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(type, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(field->currentText(), "Logon name");
    EXPECT_EQ(type->currentText(), "is");
    EXPECT_TRUE(value->isVisible());
    EXPECT_EQ(value->text(), "root");
    TypeInto(value, "admin");
    EXPECT_TRUE(SaveScreenshot(e, "requirement_editor_who"));

    // A while later the person clicks into the frame: the editor records and goes.
    QTest::qWait(support::Scaled(600));
    // activateWindow asks the window system, which may answer late or not at all; setActiveWindow
    // changes the active window inside Qt as well.
    QWidget* frameWindow = qtview::WindowOf(*frame_);
    frameWindow->activateWindow();
    QApplication::setActiveWindow(frameWindow);
    EXPECT_TRUE(PumpUntil([&] { return !e.IsLoaded(); }));
    // Comparing the whole list also catches a second commit of the same edit.
    EXPECT_EQ(owner_.steps, (std::vector<std::string>{"field 1 4 admin"}));
}

TEST_F(RequirementEditorDesktop, AWhatRequirementShowsTheEventTypeList) {
    auto& e = Open(Make(vrdeng50::gcWhat, 1, 7, "Failure"));
    auto* events = WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboEventType]);
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->isVisible());
    EXPECT_FALSE(WidgetAs<QLineEdit>(e.Texts[frmEditRequirement::TextValue])->isVisible());
    EXPECT_EQ(events->count(), 5);
    EXPECT_EQ(events->currentText(), "Failure");
    qttest::PickWithKeys(events, "Warning");
    EXPECT_TRUE(SaveScreenshot(e, "requirement_editor_what_event_type"));
    e.EndEditing();
    EXPECT_EQ(owner_.steps, (std::vector<std::string>{"field 1 7 Warning"}));
}

TEST_F(RequirementEditorDesktop, AWhenRangeWidensTheEditor) {
    auto& e = Open(Make(vrdeng50::gcWhen, 9, 0, ""));
    EXPECT_TRUE(e.Widened());
    EXPECT_FALSE(WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboField])->isVisible());
    auto* start = WidgetAs<QDateTimeEdit>(e.DTPickers[frmEditRequirement::PickerStart]);
    auto* end = WidgetAs<QDateTimeEdit>(e.DTPickers[frmEditRequirement::PickerEnd]);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(end->isVisible());
    EXPECT_EQ(start->text(), "08:00");
    EXPECT_EQ(end->text(), "17:59");
    EXPECT_EQ(WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboStartDay])->currentText(), "Monday");
    EXPECT_EQ(WidgetAs<QComboBox>(e.Combos[frmEditRequirement::ComboEndDay])->currentText(), "Friday");
    e.DTPickers[frmEditRequirement::PickerEnd].Minute = 0;  // shown "HH:mm"
    Pump();
    EXPECT_EQ(end->text(), "17:00");
    EXPECT_TRUE(SaveScreenshot(e, "requirement_editor_when_range"));
    e.EndEditing();
    // The end picker shows 17:00 but the step is expected to carry 1659, the minute before; days 1
    // and 5 are the Monday and Friday shown.
    EXPECT_EQ(owner_.steps, (std::vector<std::string>{"time 9 1 800 5 1659"}));
}

}  // namespace
}  // namespace qtconsole
