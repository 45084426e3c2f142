// The Password Property dialog: its checks of the current password (held in
// the window, or asked of the server), the confirmation, the masks, and what
// the property list does with the answer.
#include "AlertsTest.h"
#include "alerts/frmPasswordProperty.h"
#include "core/PropertyList.h"

using namespace alertstest;
using D = frmPasswordProperty;

namespace {

// A bare form with one list view, for the property list to bind to. It is also handed to
// BeforeLabelEdit along with the edit.
class ListHost : public ui::FormClass<ListHost> {
  public:
    ListHost() : FormClass("frmPasswordListHost") {}
    ui::ControlArray<ui::ListView> ListViews{this, "ListViews", {0}};
};

class PasswordPropertyTest : public AlertsTest {
  protected:
    // The windows are reset first, then the host's instance is released, and the base fixture is
    // torn down last.
    void TearDown() override {
        ui::ResetAll();
        ListHost::releaseInstance();
        AlertsTest::TearDown();
    }
    // The dialog shown with a current value and a verifier, the three boxes typed, OK pressed.
    D& TypeAndOK(const std::string& current, D::Verifier verifier, const std::string& typedCurrent,
                 const std::string& typedNew, const std::string& typedConfirm) {
        // The dialog is one shared instance. The current value and the verifier are set on every
        // call, a null verifier included, so that nothing from an earlier case decides this one;
        // both are in place before the dialog opens. The returned reference stays usable after OK
        // has closed the dialog, which is how the tests read its answer.
        auto& d = D::instance();
        d.SetCurrentPassword(current);
        d.SetVerifier(std::move(verifier));
        Open(d);
        d.Texts[D::TextCurrent].UserSetText(typedCurrent);
        d.Texts[D::TextNew].UserSetText(typedNew);
        d.Texts[D::TextConfirm].UserSetText(typedConfirm);
        d.Commands[D::CommandOK].UserClick();
        return d;
    }
    // The value is captured by copy, so the verifier does not depend on the caller's string
    // staying alive.
    static D::Verifier Holds(const std::string& value) {
        return [value](const std::string& typed) { return core::SameSecretText(value, typed); };
    }
};

}  // namespace

// A name counts when "password" occurs in it, whatever the case and whatever stands before or
// after: "password2" does, "PassPhrase" does not. The mask has one asterisk for each character, so
// it shows the length of the value.
TEST_F(PasswordPropertyTest, NamesAndMasks) {
    struct Case {
        const char* name;
        bool password;
    };
    for (Case c : {Case{"UserPassword", true}, Case{"userpassword", true}, Case{"AdminPassword", true},
                   Case{"password2", true}, Case{"User", false}, Case{"PassPhrase", false}})
        EXPECT_EQ(D::IsPasswordProperty(c.name), c.password) << c.name;
    EXPECT_EQ(D::PasswordCharStr("abcdef"), "******");
    EXPECT_EQ(D::PasswordCharStr(""), "");
    EXPECT_FALSE(D::instance().IsLoaded()) << "needs no showing";
    auto& d = D::instance();
    Open(d);
    EXPECT_EQ(d.Caption(), "Password Property");
    for (int i : {D::TextCurrent, D::TextNew, D::TextConfirm}) EXPECT_EQ(d.Texts[i].PasswordChar(), "*");
    // The dialog counts as cancelled from the moment it opens. Only an accepted OK changes that,
    // so Escape needs no answer of its own.
    EXPECT_TRUE(d.Cancelled());
    d.UserPressEscape();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.Cancelled());
}

// OK looks at the current password first and at the confirmation only after that has passed. The
// first failure gives one message, empties just the boxes it concerns and leaves the dialog open.
TEST_F(PasswordPropertyTest, TheChecksOfOK) {
    struct Case {
        const char* what;
        std::string current;
        bool withVerifier;
        std::string typed, typedNew, typedConfirm;
        bool cancelled;
        std::string message, title;
        std::string leftCurrent, leftNew, leftConfirm;  // the boxes of a dialog that stays open
    };
    const Case cases[] = {
        {"empty current: the first box is not looked at", "", false, "anything", "n1", "n1", false, "", "",
         "", "", ""},
        {"an empty new password is accepted", "", false, "", "", "", false, "", "", "", "", ""},
        {"wrong current: only the first box emptied", "old", true, "Old", "n1", "n1", true,
         "Invalid current password.", "Invalid password", "", "n1", "n1"},
        {"no verifier: nothing typed is the current password", "old", false, "old", "n1", "n1", true,
         "Invalid current password.", "Invalid password", "", "n1", "n1"},
        {"mismatch: both new boxes emptied", "old", true, "old", "n1", "n2", true,
         "New password and confirmation do not match,\r\nenter new password again.", "Retype new password",
         "old", "", ""},
        {"right current", "old", true, "old", "n1", "n1", false, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of earlier cases, so that the first message box below belongs to this
        // one.
        ui::headless().Clear();
        auto& d = TypeAndOK(c.current, c.withVerifier ? Holds(c.current) : nullptr, c.typed, c.typedNew,
                            c.typedConfirm);
        EXPECT_EQ(d.Cancelled(), c.cancelled);
        if (c.message.empty()) {
            EXPECT_TRUE(Prompts().empty());
            EXPECT_FALSE(d.IsLoaded());
            // The answer is read after the dialog has closed, so unloading must not lose it.
            EXPECT_EQ(d.NewPassword(), c.typedNew);
        } else {
            ASSERT_EQ(Prompts(), std::vector<std::string>{c.message});
            EXPECT_EQ(ui::headless().MsgBoxes()[0].request.title, c.title);
            EXPECT_TRUE(d.IsLoaded());
            EXPECT_EQ(d.Texts[D::TextCurrent].Text(), c.leftCurrent);
            EXPECT_EQ(d.Texts[D::TextNew].Text(), c.leftNew);
            EXPECT_EQ(d.Texts[D::TextConfirm].Text(), c.leftConfirm);
            // The focus goes to the first box that was emptied. A mismatch leaves "old" in the
            // current box, so it lands on the new password; a wrong current password sends it to
            // the first box.
            EXPECT_TRUE(d.Texts[c.leftCurrent.empty() ? D::TextCurrent : D::TextNew].HasFocus());
            // A refused dialog is still open and has to be closed before the next case types into
            // the same instance.
            d.Commands[D::CommandCancel].UserClick();
            EXPECT_FALSE(d.IsLoaded());
            EXPECT_TRUE(d.Cancelled());
        }
    }
}

// Through the property list: a value the window holds unsaved is compared
// there, a stored one (its mask) is asked of the server; the mask typed never
// passes; both passwords are forgotten once read.
TEST_F(PasswordPropertyTest, ThePropertyListAsksTheServerForAStoredPassword) {
    auto& host = ListHost::instance();
    host.Show();
    // Declared before the list, whose check refers to it, so it outlives that check.
    std::vector<std::string> asked;
    core::PropertyList list;
    list.Bind(host.ListViews[0], 0, core::PropertyList::NiceNames::All);
    list.SetColumns(5000);
    // Stands in for the server and records each question as name=typed. An empty record therefore
    // shows that the answer was found without asking.
    list.SetStoredPasswordCheck([&](const std::string& name, const std::string& typed) {
        asked.push_back(name + "=" + typed);
        return typed == "Stored-1";
    });
    // What the window holds for a stored password: a text of asterisks, never the password itself,
    // so there is nothing here to compare a typed value with.
    const std::string mask = "********";
    struct Case {
        const char* what;
        std::string value, typed;
        bool changed;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"stored, right", mask, "Stored-1", true, {"Password=Stored-1"}},
        {"stored, wrong", mask, "Stored-2", false, {"Password=Stored-2"}},
        {"stored, the mask typed", mask, mask, false, {}},
        {"held unsaved, right", "Typed-3", "Typed-3", true, {}},
        {"held unsaved, wrong", "Typed-3", "typed-3", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        std::vector<std::string> names{"Password"}, values{c.value};
        list.Fill(names, values);
        // BeforeLabelEdit is given no row, so the row is chosen through the selection. List items
        // count from 1, and item 1 belongs to names[0].
        host.ListViews[0].SelectedItem = host.ListViews[0].ListItems(1);
        // The script has to be in place before BeforeLabelEdit, which opens the dialog modally and
        // returns only once it has closed.
        ui::headless().ScriptModal("frmPasswordProperty", [&](ui::Form& f) {
            auto& d = static_cast<D&>(f);
            d.Texts[D::TextCurrent].UserSetText(c.typed);
            d.Texts[D::TextNew].UserSetText("New-4");
            d.Texts[D::TextConfirm].UserSetText("New-4");
            d.UserPressEnter();
            if (d.IsLoaded()) d.UserPressEscape();  // refused: the person gives up
        });
        bool cancel = false, changed = false;
        // The result is -1 and cancel is set in every case, accepted or not: a password is never
        // edited in the label itself. Whether the value changed is told by the separate flag.
        EXPECT_EQ(list.BeforeLabelEdit(cancel, names, values, changed, host), -1);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(values[0], c.changed ? "New-4" : c.value);
        // The label shows the mask in both outcomes. "New-4" gives five asterisks; a refusal
        // leaves as many as the old value has, eight for the stored mask and seven for "Typed-3".
        EXPECT_EQ(host.ListViews[0].ListItems(1).Text(),
                  c.changed ? "*****" : std::string(c.value.size(), '*'));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(D::instance().NewPassword(), "") << "forgotten once read";
        EXPECT_TRUE(ui::headless().Failures().empty());
    }
}
