// A view attached to the model: what it observes, how it drives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UI.h"

namespace {

// Checks the contract between the UI model and a view attached to it, then several services that
// work without one. While a view is attached, the model reports loading, showing, property changes
// and unloading to it, and asks it to run modal forms and answer message boxes. The fake view
// records these calls in order and plays the person, so one modal Show runs a whole dialog before
// it returns. The fixture attaches the view after a reset and detaches it before the next one; the
// drag test detaches it early.
class frmViewed : public ui::FormClass<frmViewed> {
  public:
    frmViewed() : FormClass("frmViewed") {
        cmdOK.on.Click = [this](int) {
            answer = ui::MsgBox("Sure?", ui::vbYesNo);
            Unload();
        };
        TreeViews.on.OLEStartDrag = [](int i, ui::DataObject& data, int32_t& allowed) {
            data.SetText(";k1;");
            allowed = ui::vbDropEffectCopy | ui::vbDropEffectMove;
        };
        // Only an effect still offering both copy and move is narrowed to one; anything already
        // decided is left alone. The check for tree 0 comes last, so its refusal overrides the
        // Ctrl choice.
        TreeViews.on.OLEDragOver = [](int i, ui::DataObject&, int32_t& effect, int, int shift, float, float,
                                      int) {
            // Ctrl chooses copy.
            if (effect == (ui::vbDropEffectCopy | ui::vbDropEffectMove))
                effect = (shift & ui::vbCtrlMask) ? ui::vbDropEffectCopy : ui::vbDropEffectMove;
            if (i == 0) effect = ui::vbDropEffectNone;  // no drops on the source tree
        };
        TreeViews.on.OLEDragDrop = [this](int i, ui::DataObject& data, int32_t& effect, int, int, float,
                                          float) { dropped = data.GetText(); };
        TreeViews.on.OLECompleteDrag = [this](int, int32_t& effect) { completed = effect; };
    }
    ui::Ctl<ui::CommandButton> cmdOK{this, "cmdOK"};
    ui::Ctl<ui::TextBox> txtName{this, "txtName"};
    ui::ControlArray<ui::TreeView> TreeViews{this, "TreeViews", {0, 1}};
    int32_t answer = 0;
    std::string dropped;
    // Starts at a value that is no drop effect, so a drag that never completed differs from one
    // that ended with none.
    int32_t completed = -1;
};

// Records what it sees; answers like a person would.
class FakeView : public ui::View {
  public:
    std::vector<std::string> seen;
    void FormLoaded(ui::Form& f) override { seen.push_back("loaded " + f.Name()); }
    void FormShown(ui::Form& f, bool modal) override {
        seen.push_back(std::string(modal ? "modal " : "shown ") + f.Name());
    }
    void FormHidden(ui::Form& f) override { seen.push_back("hidden " + f.Name()); }
    void FormUnloaded(ui::Form& f) override { seen.push_back("unloaded " + f.Name()); }
    // The value is read back from the control, so the record shows what the property holds at the
    // time of the report.
    void PropertyChanged(ui::Control& c, std::string_view name) override {
        seen.push_back(c.FullName() + "." + std::string(name) + "=" + rt::DisplayText(c.GetProperty(name)));
    }
    int32_t ShowMsgBox(const ui::MsgBoxRequest& r) override {
        seen.push_back("msgbox " + r.prompt);
        return ui::vbNo;
    }
    ui::Menu* ShowPopup(const ui::PopupRequest&) override { return nullptr; }
    ui::FileDialogResult ShowFileDialog(const ui::FileDialogRequest&) override { return {}; }
    void ShowHelp(const ui::HelpRequest&) override {}
    // Runs inside Show and returns only once the form is done: the click asks the question and
    // unloads the form before control comes back here. The cast holds because frmViewed is the
    // only form these tests show modally.
    bool RunModal(ui::Form& f) override {
        // The person types a name and presses OK.
        auto& v = static_cast<frmViewed&>(f);
        v.txtName->UserSetText("typed");
        v.cmdOK->UserClick();
        return true;
    }
};

class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResetAll();
        ui::SetView(&view);
    }
    // The view is a member of the fixture and dies with it, so the model must let go of its
    // address first. Detaching before the reset also keeps the reset's own changes out of the
    // view.
    void TearDown() override {
        ui::SetView(nullptr);
        ui::ResetAll();
    }
    FakeView view;
};

TEST_F(ViewTest, ObservesAndDrivesAModalForm) {
    auto& f = frmViewed::instance();
    f.Show(ui::vbModal);
    // The form object outlives its unload, so the answer can still be read.
    EXPECT_EQ(f.answer, ui::vbNo);
    EXPECT_FALSE(f.IsLoaded());
    // Typing reports two changes, the text and then the caret, which lands at 5 behind the five
    // letters of "typed". The message box precedes the unload because the click handler waits for
    // the answer.
    const std::vector<std::string> expected = {"loaded frmViewed",   "modal frmViewed", "txtName.Text=typed",
                                               "txtName.SelStart=5", "msgbox Sure?",    "unloaded frmViewed"};
    EXPECT_EQ(view.seen, expected);
    EXPECT_TRUE(ui::headless().MsgBoxes().empty());  // the view answered, not the headless driver
}

TEST_F(ViewTest, ControlsAreReadableByName) {
    auto& f = frmViewed::instance();
    f.txtName->Text = "abc";
    // The lower-case name finds Text, so property lookup ignores case.
    EXPECT_EQ(f.txtName->GetProperty("text").ToString(), "abc");
    f.txtName->SetProperty("Width", rt::Variant(int32_t(2500)));
    EXPECT_EQ(f.txtName->Width(), 2500);
    EXPECT_THROW(f.txtName->GetProperty("NoSuch"), rt::Error);
    std::vector<std::string> types;
    for (ui::Control* c : f.Controls()) types.push_back(std::string(c->TypeName()) + " " + c->FullName());
    // Controls come in the order the form declares them, and a control array contributes each
    // element under its own index.
    EXPECT_EQ(types, (std::vector<std::string>{"CommandButton cmdOK", "TextBox txtName",
                                               "TreeView TreeViews(0)", "TreeView TreeViews(1)"}));
}

TEST_F(ViewTest, DragAndDropEffectsAreWritable) {
    ui::SetView(nullptr);
    auto& f = frmViewed::instance();
    f.Show();
    struct Case {
        const char* name;
        int source, target, shift;
        int32_t effect;
        std::string dropped;
    };
    const std::vector<Case> cases = {
        {"move to the other tree", 0, 1, 0, ui::vbDropEffectMove, ";k1;"},
        {"Ctrl copies", 0, 1, ui::vbCtrlMask, ui::vbDropEffectCopy, ";k1;"},
        {"refused by the target", 1, 0, 0, ui::vbDropEffectNone, ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the refused drop shows that no data arrived and not what an
        // earlier case left.
        f.dropped.clear();
        int32_t effect = ui::Control::UserDragDrop(f.TreeViews[c.source], f.TreeViews[c.target], 100, 100,
                                                   ui::vbLeftButton, c.shift);
        EXPECT_EQ(effect, c.effect) << c.name;
        // The effect returned to the caller and the one told to the source in OLECompleteDrag must
        // agree.
        EXPECT_EQ(f.completed, c.effect) << c.name;
        EXPECT_EQ(f.dropped, c.dropped) << c.name;
    }
}

TEST_F(ViewTest, ScreenIsInjectable) {
    ui::Screen().SetPixels(1024, 768);
    // One pixel is 15 twips: 1024 * 15 = 15360 and 768 * 15 = 11520.
    EXPECT_EQ(ui::Screen().Width(), 15360);
    EXPECT_EQ(ui::Screen().Height(), 11520);
    ui::Screen().SetColorDepth(8);
    EXPECT_EQ(ui::Screen().ColorDepth(), 8);
    // Four letters of 7 pixels give 420 twips; below, two lines of 13 pixels give 390.
    EXPECT_EQ(ui::MeasureTextWidth("abcd", 8.25), 4 * 7 * 15);
    EXPECT_EQ(ui::MeasureTextHeight("a\nb", 8.25), 2 * 13 * 15);
}

TEST_F(ViewTest, AWrappedTextTakesTheLinesItsWordsNeed) {
    auto& f = frmViewed::instance();
    // Measured in the text box's own font, so the widths in the table can be counted in letters.
    const int32_t letter = ui::MeasureTextWidth("a", f.txtName->FontSize());
    struct Case {
        const char* text;
        int32_t width;  // letters
        int32_t lines;
    };
    // At width 8, "aaa bbb" fills 7 and "ccc" moves down. Twenty letters split as 8 + 8 + 4, three
    // lines. A "\r\n" pair counts as one break, and empty text still takes one line.
    const Case cases[] = {
        {"", 10, 1},
        {"aaa bbb", 10, 1},
        {"aaa bbb ccc", 8, 2},           // a word that does not fit starts the next line
        {"aaa\r\nbbb\nccc", 10, 3},      // each line break starts one
        {"aaaaaaaaaaaaaaaaaaaa", 8, 3},  // a word wider than the line takes the lines it needs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::ShownTextLines(*f.txtName, c.text, c.width * letter), c.lines);
    }
}

}  // namespace
