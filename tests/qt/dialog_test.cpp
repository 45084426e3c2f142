// A dialog through the view: the model's state shows in the widgets, and a
// person's input on the widgets raises the model's events.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <algorithm>

#include "QtTestSupport.h"
#include "SampleForms.h"

namespace qttest {
namespace {

// A window whose controls take no focus: keys typed on it are its own.
class frmKeysOnly : public ui::FormClass<frmKeysOnly> {
  public:
    frmKeysOnly() : FormClass("frmKeysOnly") {}
    ui::Ctl<ui::Label> lblText{this, "lblText"};
    std::vector<int> keys;
    // Leaves KeyAscii as it came, so nothing is swallowed here, and keeps the codes in order of
    // arrival for a test to compare the whole sequence.
    void Form_KeyPress(int& KeyAscii) override { keys.push_back(KeyAscii); }

  protected:
    void Design() override {
        Width = 3000;
        Height = 2000;
        lblText->Caption = "Press a key";
        lblText->Move(120, 120, 2000, 255);
    }
};

// The sample dialog's events land as strings in the list behind Events(), and the helpers below
// search it. SetUp empties that list after the base class has run, so an entry from before the
// test body can't satisfy a check.
class DialogTest : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        Events().clear();
    }
    // Show returns while the dialog is still open, which leaves the test free to drive it. Pump
    // then lets Qt work through its queued events before a widget is looked at.
    frmSampleDialog& ShowDialog() {
        auto& f = frmSampleDialog::instance();
        f.Show();
        Pump();
        return f;
    }
    // Compares whole entries, arguments included: a click on the second option button is found as
    // "optMode_Click 1", not as "optMode_Click".
    bool Logged(const std::string& e) const {
        return std::find(Events().begin(), Events().end(), e) != Events().end();
    }
    size_t Count(const std::string& e) const { return std::count(Events().begin(), Events().end(), e); }
};

// The model measures in twips and the widgets in pixels, 15 twips to the pixel (1440 to the inch
// at 96 dpi). The name box at 1680, 200 with size 3600 x 315 must therefore come out at 112, 13
// with size 240 x 21.
TEST_F(DialogTest, WidgetsShowTheDesignAtTwipsGeometry) {
    auto& f = ShowDialog();
    QWidget* win = qtview::WindowOf(f);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), "Sample Logon");
    // Fixed dialog border: the client area is the model's ScaleWidth x ScaleHeight.
    EXPECT_EQ(qtview::ClientOf(f)->size(), QSize(f.ScaleWidth() / 15, f.ScaleHeight() / 15));

    auto* name = WidgetAs<QLineEdit>(*f.txtName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->geometry(), QRect(1680 / 15, 200 / 15, 3600 / 15, 315 / 15));
    EXPECT_EQ(WidgetAs<QLineEdit>(*f.txtPassword)->echoMode(), QLineEdit::Password);

    auto* label = WidgetAs<QLabel>(*f.lblName);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "&Name:");  // with a buddy, "&" marks the key
    EXPECT_EQ(label->buddy(), name);     // the next control in tab order

    auto* combo = WidgetAs<QComboBox>(*f.cboServer);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "(local)");

    // Option buttons sit in their frame, at coordinates inside it.
    auto* opt1 = WidgetAs<QRadioButton>(f.optMode[1]);
    ASSERT_NE(opt1, nullptr);
    // pos() is relative to the parent widget, so the 176, 20 expected next means something only
    // once the parent is known to be the frame.
    EXPECT_EQ(opt1->parentWidget(), qtview::WidgetOf(*f.fraMode));
    EXPECT_EQ(opt1->pos(), QPoint(2640 / 15, 300 / 15));
    EXPECT_TRUE(WidgetAs<QRadioButton>(f.optMode[0])->isChecked());
    EXPECT_TRUE(WidgetAs<QPushButton>(*f.cmdOK)->isDefault());
}

// The widget pointers are fetched once and used to the end, so the view has to update its widgets
// in place, not make new ones. There is no Pump between a change and its check either: the model's
// change must reach the widget before the assignment or call returns.
TEST_F(DialogTest, ModelChangesShowInTheWidgets) {
    auto& f = ShowDialog();
    auto* name = WidgetAs<QLineEdit>(*f.txtName);
    auto* ok = WidgetAs<QPushButton>(*f.cmdOK);
    auto* check = WidgetAs<QCheckBox>(*f.chkRemember);
    auto* combo = WidgetAs<QComboBox>(*f.cboServer);

    f.Caption = "Log on to audit-01";
    EXPECT_EQ(qtview::WindowOf(f)->windowTitle(), "Log on to audit-01");
    f.txtName->Text = "qorroot";
    EXPECT_EQ(name->text(), "qorroot");
    f.cmdOK->Enabled = false;
    EXPECT_FALSE(ok->isEnabled());
    f.cmdOK->Caption = "&Log on";
    EXPECT_EQ(ok->text(), "&Log on");
    f.chkRemember->Visible = false;
    // isHidden() reads the widget's own hidden flag. The box stays hidden for the value checks
    // that follow, so the view must keep a widget up to date even while nobody sees it.
    EXPECT_TRUE(check->isHidden());
    f.chkRemember->Value = ui::vbGrayed;
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    f.chkRemember->Value = ui::vbChecked;
    EXPECT_EQ(check->checkState(), Qt::Checked);
    f.optMode[1].Value = true;  // clears its sibling in the model, hence in the widgets
    EXPECT_TRUE(WidgetAs<QRadioButton>(f.optMode[1])->isChecked());
    EXPECT_FALSE(WidgetAs<QRadioButton>(f.optMode[0])->isChecked());
    f.txtName->Move(240, 3000, 1200, 400);
    // 400 twips are 26.67 pixels and the height expected is 27, so cutting off the fraction in the
    // view would fail here. The other three divide evenly: 240 / 15 = 16, 3000 / 15 = 200, 1200 /
    // 15 = 80.
    EXPECT_EQ(name->geometry(), QRect(16, 200, 80, 27));
    f.cboServer->AddItem("audit-03");
    // The design put three entries at 0 to 2, so the one just added sits at 3.
    f.cboServer->ListIndex = 3;
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "audit-03");
    f.cboServer->Clear();
    EXPECT_EQ(combo->count(), 0);
    // The form's own size and place.
    f.Move(1500, 1200, 6000, 4500);
    // 1500 / 15 = 100 and 1200 / 15 = 80. The client area is compared with ScaleWidth and
    // ScaleHeight, not with 6000 and 4500, so the check leaves it to the model how much of the
    // form's size goes to border and title.
    EXPECT_EQ(qtview::WindowOf(f)->pos(), QPoint(100, 80));
    EXPECT_EQ(qtview::ClientOf(f)->size(), QSize(f.ScaleWidth() / 15, f.ScaleHeight() / 15));
}

TEST_F(DialogTest, TypingRaisesChangeAndKeyPressMaySwallow) {
    auto& f = ShowDialog();
    auto* name = WidgetAs<QLineEdit>(*f.txtName);
    Events().clear();
    QTest::keyClicks(name, "ab1c");
    EXPECT_EQ(f.txtName->Text(), "ab1c");
    EXPECT_EQ(name->text(), "ab1c");
    // One Change for each key. If the view wrote the model's text back to the line edit and took
    // that for new input, the count would go above 4.
    EXPECT_EQ(Count("txtName_Change"), 4u);
    EXPECT_EQ(f.txtName->SelStart(), 4);

    // Backspace turns "ab1c" into "ab1", the 9 is swallowed by the form's KeyPress, and the d is
    // let through: "ab1d". The 1 typed before the switch was set stays, since only new keys are
    // filtered.
    f.swallowDigits = true;
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, "9d");
    EXPECT_EQ(f.txtName->Text(), "ab1d");
    EXPECT_EQ(name->text(), "ab1d");

    // A text put in by Qt itself (paste, a test's setText) reaches the model too.
    Events().clear();
    // setText sends textChanged but not textEdited, so a view that listened for textEdited alone
    // would miss this text.
    name->setText("pasted");
    EXPECT_EQ(f.txtName->Text(), "pasted");
    EXPECT_EQ(Count("txtName_Change"), 1u);

    // Typing in the middle goes where the caret is.
    name->setCursorPosition(3);
    // "pasted" with the caret at 3 becomes "pasXted" with the caret at 4. QLineEdit::setText moves
    // the caret to the end, so a view that wrote the text back without restoring the caret would
    // leave it at 7.
    QTest::keyClicks(name, "X");
    EXPECT_EQ(f.txtName->Text(), "pasXted");
    EXPECT_EQ(name->cursorPosition(), 4);
}

TEST_F(DialogTest, ClicksRaiseClickAndTheModelDecidesTheState) {
    auto& f = ShowDialog();
    Events().clear();
    auto* check = WidgetAs<QCheckBox>(*f.chkRemember);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(f.chkRemember->Value(), ui::vbChecked);
    EXPECT_TRUE(Logged("chkRemember_Click"));
    EXPECT_EQ(f.ActiveControl(), &f.chkRemember.get());  // the click took the focus
    // A QCheckBox flips itself on a click, and the model changes its Value as well. The two must
    // end up as one change, so after this second click both model and widget are checked for the
    // unchecked state.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(f.chkRemember->Value(), ui::vbUnchecked);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);

    QTest::mouseClick(WidgetAs<QRadioButton>(f.optMode[1]), Qt::LeftButton);
    EXPECT_TRUE(f.optMode[1].Value());
    EXPECT_FALSE(f.optMode[0].Value());
    EXPECT_FALSE(WidgetAs<QRadioButton>(f.optMode[0])->isChecked());
    EXPECT_TRUE(Logged("optMode_Click 1"));

    auto* combo = WidgetAs<QComboBox>(*f.cboServer);
    // setCurrentIndex called by code does not send activated, which Qt keeps for a person's
    // choice, so the test sends that signal itself.
    combo->setCurrentIndex(2);
    emit combo->activated(2);  // what a pick in the drop-down list sends
    EXPECT_EQ(f.cboServer->ListIndex(), 2);
    EXPECT_EQ(f.cboServer->Text(), "audit-02");
    EXPECT_TRUE(Logged("cboServer_Click"));

    // A label has no click of its own: the view raises it.
    QTest::mouseClick(qtview::WidgetOf(*f.lblName), Qt::LeftButton);
    EXPECT_TRUE(Logged("lblName_Click"));

    // Disabled in the model: the widget is disabled and nothing is raised.
    f.chkRemember->Enabled = false;
    // Cleared after the box is disabled, so the empty log checked below speaks for the click
    // alone.
    Events().clear();
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(Events().empty());
}

TEST_F(DialogTest, OkButtonClickUnloadsAndTheWindowGoes) {
    auto& f = ShowDialog();
    QTest::keyClicks(WidgetAs<QLineEdit>(*f.txtName), "auditor");
    // QPointer turns null when the widget is destroyed. That lets the test tell two moments apart:
    // the view forgetting the window, and Qt deleting it.
    QPointer<QWidget> win = qtview::WindowOf(f);
    QTest::mouseClick(WidgetAs<QPushButton>(*f.cmdOK), Qt::LeftButton);
    EXPECT_TRUE(Logged("cmdOK_Click"));
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(f.userName, "auditor");
    EXPECT_FALSE(f.cancelled);
    EXPECT_EQ(qtview::WindowOf(f), nullptr);
    // The unload happens inside the click of a button that belongs to the window, so the window
    // can't be deleted on the spot. It waits as a deferred delete, which this call carries out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
}

TEST_F(DialogTest, EnterAndEscapePressDefaultAndCancelButtons) {
    auto& f = ShowDialog();
    QTest::keyClick(WidgetAs<QLineEdit>(*f.txtName), Qt::Key_Escape);
    EXPECT_TRUE(Logged("cmdCancel_Click"));
    EXPECT_FALSE(f.IsLoaded());

    Events().clear();
    // The window went with the first unload, so the widgets are looked up again below. The
    // reference f is still good, because instance() returns the same form object after an unload,
    // and userName is read through it.
    ShowDialog();
    QTest::keyClicks(WidgetAs<QLineEdit>(*f.txtName), "x");
    QTest::keyClick(WidgetAs<QLineEdit>(*f.txtName), Qt::Key_Return);
    EXPECT_TRUE(Logged("cmdOK_Click"));
    EXPECT_EQ(f.userName, "x");
}

TEST_F(DialogTest, KeysTypedOnAWindowWithoutFocusReachTheWindow) {
    auto& f = frmKeysOnly::instance();
    f.Show();
    Pump();
    // A precondition: were a control active, the keys would belong to it and the check on f.keys
    // would prove nothing.
    ASSERT_EQ(f.ActiveControl(), nullptr);
    QTest::keyClicks(qtview::WindowOf(f), "a1");
    EXPECT_EQ(f.keys, (std::vector<int>{'a', '1'}));

    // With a control holding the focus the keys are the control's alone.
    auto& d = ShowDialog();
    QTest::keyClicks(WidgetAs<QLineEdit>(*d.txtName), "x");
    EXPECT_EQ(d.txtName->Text(), "x");
    EXPECT_EQ(f.keys.size(), 2u);
}

TEST_F(DialogTest, CloseBoxAsksQueryUnloadWhichMayRefuse) {
    auto& f = ShowDialog();
    f.refuseClose = true;
    // close() sends the window the same close event as its close box. The view has to ask the form
    // before it accepts the event, and a refusal leaves form and window as they were.
    qtview::WindowOf(f)->close();
    EXPECT_EQ(f.lastUnloadMode, ui::vbFormControlMenu);
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_TRUE(qtview::WindowOf(f)->isVisible());
    f.refuseClose = false;
    qtview::WindowOf(f)->close();
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(f.cancelled);  // closed without a result
}

TEST_F(DialogTest, RefusedValidateKeepsTheFocus) {
    auto& f = ShowDialog();
    // The name box must hold the focus first, because Validate is asked of the control being left.
    f.txtName->SetFocus();
    Pump();
    f.refuseLeavingName = true;
    QTest::mouseClick(WidgetAs<QPushButton>(*f.cmdOK), Qt::LeftButton);
    EXPECT_TRUE(Logged("txtName_Validate"));
    // The mouse press goes to the button whatever becomes of the focus, so the view has to hold
    // back the click once the name box has refused to let go.
    EXPECT_FALSE(Logged("cmdOK_Click"));
    EXPECT_EQ(f.ActiveControl(), &f.txtName.get());
}

TEST_F(DialogTest, ModelFocusMovesQtFocus) {
    auto& f = ShowDialog();
    f.txtPassword->SetFocus();
    Pump();
    EXPECT_TRUE(WidgetAs<QLineEdit>(*f.txtPassword)->hasFocus());
    // Tab follows TabIndex, and the model hears of the move (Validate included).
    f.txtName->SetFocus();
    Pump();
    Events().clear();
    QTest::keyClick(qtview::WidgetOf(*f.txtName), Qt::Key_Tab);
    EXPECT_EQ(f.ActiveControl(), &f.txtPassword.get());
    EXPECT_TRUE(Logged("txtName_Validate"));
    f.txtName->TabIndex = 20;  // now last: Tab from the password box skips it
    Pump();
    QTest::keyClick(qtview::WidgetOf(*f.txtPassword), Qt::Key_Tab);
    EXPECT_EQ(f.ActiveControl(), &f.cboServer.get());
}

// A window disabled while it is busy and enabled again: the keys go where they went before.
TEST_F(DialogTest, ABusySpellKeepsTheFocusWhereItWas) {
    auto& f = ShowDialog();
    f.txtPassword->SetFocus();
    Pump();
    ASSERT_TRUE(WidgetAs<QLineEdit>(*f.txtPassword)->hasFocus());
    // Qt takes the focus from a widget when it is disabled and does not hand it back when it is
    // enabled, so the view has to restore it.
    f.Enabled = false;
    Pump();
    f.Enabled = true;
    Pump();
    EXPECT_TRUE(WidgetAs<QLineEdit>(*f.txtPassword)->hasFocus());
    // Typed at whatever widget the application says has the focus, not at the password box by
    // name, so the text shows where a person's keys would go.
    QTest::keyClicks(QApplication::focusWidget(), "pw");
    EXPECT_EQ(f.txtPassword->Text(), "pw");
}

TEST_F(DialogTest, UserResizeReachesTheModel) {
    class frmSizable : public ui::FormClass<frmSizable> {
      public:
        frmSizable() : FormClass("frmSizable") {}
        ui::Ctl<ui::TextBox> txtAll{this, "txtAll"};
        int resized = 0;
        void Form_Resize() override {
            ++resized;
            txtAll->Move(0, 0, ScaleWidth(), ScaleHeight());
        }
    };
    auto& f = frmSizable::instance();
    f.Show();
    Pump();
    // Showing the form may already have raised Form_Resize, so the test compares with the count at
    // this point instead of expecting a fixed number.
    const int before = f.resized;
    qtview::WindowOf(f)->resize(500, 300);
    Pump();
    EXPECT_GT(f.resized, before);
    // Pixels to twips and back: 500 becomes 7500 in the model, Form_Resize gives the text box that
    // width, and the view turns it into 500 pixels again.
    EXPECT_EQ(f.ScaleWidth(), 500 * 15);
    EXPECT_EQ(f.ScaleHeight(), 300 * 15);
    EXPECT_EQ(qtview::WidgetOf(*f.txtAll)->size(), QSize(500, 300));
    frmSizable::releaseInstance();
}

TEST_F(DialogTest, ControlsMadeAndRemovedAtRunTime) {
    class frmArray : public ui::FormClass<frmArray> {
      public:
        frmArray() : FormClass("frmArray") {}
        ui::ControlArray<ui::Label> Labels{this, "Labels", {0}};
        ui::Ctl<ui::Frame> fraBox{this, "fraBox"};

      protected:
        void Design() override {
            Labels[0].Caption = "first";
            fraBox->Move(1500, 1500, 2000, 1000);
        }
    };
    auto& f = frmArray::instance();
    f.Show();
    Pump();
    f.Labels.Load(1);
    f.Labels[1].Caption = "second";
    f.Labels[1].Top = 500;
    f.Labels[1].Visible = true;
    // The same pointer is used after the move into the frame, so a change of Container must give
    // the existing widget a new parent, not replace it.
    auto* second = WidgetAs<QLabel>(f.Labels[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "second");
    EXPECT_TRUE(second->isVisible());
    // Moved into the frame at run time.
    f.Labels[1].Container = f.fraBox.shared();
    EXPECT_EQ(second->parentWidget(), qtview::WidgetOf(*f.fraBox));
    f.Labels.Unload(1);
    // The widget is still read after Unload, which works because it is hidden at once and deleted
    // later. Once the deferred delete below has run, second must not be used.
    EXPECT_FALSE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmArray::releaseInstance();
}

TEST_F(DialogTest, ListBoxEntriesAndPicks) {
    class frmList : public ui::FormClass<frmList> {
      public:
        frmList() : FormClass("frmList") {
            lstPlain.on.Click = [this](int) { ++clicks; };
            lstTicks.on.ItemCheck = [this](int, int item) { checked.push_back(item); };
        }
        ui::Ctl<ui::ListBox> lstPlain{this, "lstPlain"};
        ui::Ctl<ui::ListBox> lstTicks{this, "lstTicks"};
        int clicks = 0;
        std::vector<int> checked;

      protected:
        void Design() override {
            lstPlain->Move(0, 0, 2000, 1500);
            lstTicks->Move(2200, 0, 2000, 1500);
            lstTicks->Style = 1;
            for (auto* l : {&lstPlain.get(), &lstTicks.get()}) {
                l->AddItem("alpha");
                l->AddItem("beta");
            }
        }
    };
    auto& f = frmList::instance();
    f.Show();
    Pump();
    auto* plain = WidgetAs<QListWidget>(*f.lstPlain);
    auto* ticks = WidgetAs<QListWidget>(*f.lstTicks);
    ASSERT_EQ(plain->count(), 2);
    // Put in at the front, so the order is now gamma, alpha, beta and row 2 below is beta.
    f.lstPlain->AddItem("gamma", 0);
    EXPECT_EQ(plain->item(0)->text(), "gamma");
    plain->setCurrentRow(2);  // as a click on the entry does
    EXPECT_EQ(f.lstPlain->ListIndex(), 2);
    EXPECT_EQ(f.clicks, 1);
    f.lstPlain->ListIndex = 1;
    EXPECT_EQ(plain->currentRow(), 1);

    EXPECT_TRUE(ticks->item(1)->flags() & Qt::ItemIsUserCheckable);
    // Changes the item in the widget, not in the model: the view has to notice, set Selected and
    // raise ItemCheck exactly once, as the one-element list below demands.
    ticks->item(1)->setCheckState(Qt::Checked);  // the person ticks an entry
    Pump();
    EXPECT_TRUE(f.lstTicks->Selected(1));
    EXPECT_EQ(f.checked, std::vector<int>{1});
    f.lstTicks->SetSelected(0, true);  // by code: a tick, no ItemCheck
    EXPECT_EQ(ticks->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.checked, std::vector<int>{1});

    // The caret: the widget's current entry goes, the ticks stay.
    f.lstTicks->ListIndex = 1;
    EXPECT_EQ(ticks->currentRow(), 1);
    // Only the mark of the current entry goes. ListIndex still answers 1, so the view can't take
    // the widget's row from ListIndex alone.
    f.lstTicks->CaretIndex = -1;
    EXPECT_EQ(ticks->currentRow(), -1);
    EXPECT_EQ(ticks->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(ticks->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(f.lstTicks->ListIndex(), 1);
    f.lstTicks->AddItem("gamma");  // a change of the entries keeps it hidden
    EXPECT_EQ(ticks->currentRow(), -1);

    // The horizontal extent: scrolling across that many pixels, none when it fits.
    const int view = ticks->viewport()->width();
    f.lstTicks->HorizontalExtent = view + 300;
    Pump();
    EXPECT_EQ(ticks->horizontalScrollBar()->maximum(), 300);
    f.lstTicks->HorizontalExtent = view / 2;
    Pump();
    EXPECT_EQ(ticks->horizontalScrollBar()->maximum(), 0);
    // The view answers its style's scroll bar arrow.
    EXPECT_EQ(ui::Screen().ScrollArrowWidth(),
              QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    frmList::releaseInstance();
}

TEST_F(DialogTest, ScreenshotOfTheDialog) {
    auto& f = ShowDialog();
    f.txtName->Text = "qorroot";
    f.txtPassword->Text = "secret";
    const std::string path = ScreenshotPath("sample_dialog");
    ASSERT_TRUE(qtview::SaveScreenshot(f, path));
    // Read back from disk: a file that can't be loaded gives a null image of size 0 x 0, so the
    // size check covers that as well.
    QImage img(QString::fromStdString(path));
    EXPECT_EQ(img.size(), qtview::WindowOf(f)->size());
}

}  // namespace
}  // namespace qttest
