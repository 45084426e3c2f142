// The policy model: working copies of sets and rules, the rules the engine
// holds (roles, names, significance), reference errors, the field vocabulary,
// moving and copying sets, and policy wizard imports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

// Gives each test its own store in a temporary directory, a logged-on console, the work policy
// named Draft and that policy's first set. Edits go through set or the policy's rule list, and
// what reached the store is checked through a second console from Other() or by SQL on the same
// path. Item numbers start at 1.
class PolicyModel : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        app = enginetest::LogOnRoot(path);
        draft = app->PolicySection(pstWork)->ItemByName("Draft");
        set = draft->GroupDefSets()->Item(1);
    }
    // A second console on the same store.
    std::shared_ptr<clsApplication> Other() { return enginetest::LogOnRoot(path); }
    // Fetches the policy from the given root object, so what is read through it is what that
    // console sees.
    Ptr<clsPolicy> DraftOf(const std::shared_ptr<clsApplication>& a) {
        return a->PolicySection(pstWork)->ItemByName("Draft");
    }
    // Keeps the order of the collection, so comparing the result checks the order as well as the
    // names.
    std::vector<std::string> GroupNames(const Ptr<clsGroupDefs>& groups) {
        std::vector<std::string> out;
        for (auto& g : groups->Items()) out.push_back(g->Name());
        return out;
    }
    std::vector<std::string> RuleIds(const Ptr<clsEventRules>& rules) {
        std::vector<std::string> out;
        for (auto& r : rules->Items()) out.push_back(r->ID());
        return out;
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        std::string file = dir.path() + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

    // Declared first and so destroyed last, after the console that uses the store inside it.
    enginetest::TempDir dir;
    std::string path;
    std::shared_ptr<clsApplication> app;
    Ptr<clsPolicy> draft;
    Ptr<clsGroupDefSet> set;
};

}  // namespace

// ---------------------------------------------------------------- working copies

TEST_F(PolicyModel, EditsBelowASetReachTheStoreAtSaveInOneTransaction) {
    // This console is opened, and its set fetched, before the edits; it has to show the saved
    // state later without being opened again.
    auto other = Other();
    auto otherSet = DraftOf(other)->GroupDefSets()->Item(1);
    set->Open();
    auto group = set->Who()->Add("Operators", 30);
    group->Conditions()->NewCondition()->AddRequirement()->ChangeByField(1, 4, "oper");
    set->Who()->ItemByIndex(1)->Significance(90);
    // Nothing is written before the save.
    EXPECT_EQ(GroupNames(otherSet->Who()), (std::vector<std::string>{"Administrators"}));
    // The last journal entry before the save; everything above it belongs to the save.
    std::string last = enginetest::Query(path, "SELECT max(seq) FROM journal");
    // Query ends its value with a newline, which is cut off so the number can be joined to the SQL
    // below.
    last.pop_back();
    set->Save();
    // Checks three depths of the save: a new group, a changed value of an old one, and a
    // requirement two levels below the new group.
    EXPECT_EQ(GroupNames(otherSet->Who()), (std::vector<std::string>{"Administrators", "Operators"}));
    EXPECT_EQ(otherSet->Who()->ItemByIndex(1)->Significance(), 90);
    EXPECT_EQ(otherSet->Who()->Item("Operators")->Conditions()->Item(1)->Item(1)->Value(), "oper");
    // One transaction: every entry of the save shares one txn.
    EXPECT_EQ(enginetest::Query(path, "SELECT count(DISTINCT txn) FROM journal WHERE seq > " + last), "1\n");
    // A save with nothing held writes nothing.
    const std::string after = enginetest::Query(path, "SELECT max(seq) FROM journal");
    set->Save();
    EXPECT_EQ(enginetest::Query(path, "SELECT max(seq) FROM journal"), after);
}

// Open and Load do the same job for different parts: Open starts a set's working copy afresh, Load
// that of the rule list. Either one, called again, throws away what was changed since.
TEST_F(PolicyModel, OpenAndLoadDropUnsavedEditsAndTheObjectsMadeMeanwhile) {
    set->Open();
    auto admins = set->Who()->ItemByIndex(1);
    auto added = set->Who()->Add("Temporary", 20);
    admins->Name("Admins");
    set->When()->Remove("Office hours");
    set->Open();
    EXPECT_EQ(GroupNames(set->Who()), (std::vector<std::string>{"Administrators"}));
    // The object fetched before the second Open goes back to the stored name, so callers may keep
    // it.
    EXPECT_EQ(admins->Name(), "Administrators");
    // A group that existed only in the dropped copy stays as an object but reports that the server
    // has none.
    EXPECT_FALSE(added->ExistsOnServer());
    EXPECT_EQ(set->When()->Count(), 1);
    // The removed period is back with its conditions and their values, not just its name.
    EXPECT_EQ(set->When()->ItemByIndex(1)->Conditions()->Item(1)->Item(1)->ToMinute(), 30);

    auto rules = draft->EventRuleSet();
    rules->Load();
    rules->PolicyRules()->Item(1)->Field(1, "Nobody");
    // A change and a removal, in two lists, which a single Load must both undo.
    rules->AttentionRules()->Remove(1);
    rules->Load();
    EXPECT_EQ(rules->PolicyRules()->Item(1)->Field(1), "Administrators");
    EXPECT_EQ(RuleIds(rules->AttentionRules()), (std::vector<std::string>{"A1", "A2"}));
    // The root object's release drops what it held.
    rules->PolicyRules()->Add()->ID("Unsaved");
    // Releases the root object while a rule is still unsaved; the release must not save it.
    app.reset();
    EXPECT_EQ(RuleIds(DraftOf(Other())->EventRuleSet()->PolicyRules()),
              (std::vector<std::string>{"P1", "P2", "P3"}));
}

// New objects of a working copy take ids set aside once: nothing is written
// before the Save, a second console writing meanwhile takes other ids, a Save
// refused halfway keeps them for the next, and a dropped copy leaves no row.
TEST_F(PolicyModel, NewObjectsOfAWorkingCopyAreWrittenOnlyByTheirSave) {
    // Counts the rows by SQL, so unsaved objects that an engine collection would show do not
    // count.
    auto objects = [&] { return std::stoi(enginetest::Query(path, "SELECT count(*) FROM object")); };
    const int before = objects();
    set->Open();
    auto group = set->Who()->Add("Operators", 30);
    group->Conditions()->NewCondition()->AddRequirement()->ChangeByField(1, 4, "oper");
    auto rules = draft->EventRuleSet();
    rules->Load();
    rules->PolicyRules()->Add()->ID("P4");
    EXPECT_EQ(objects(), before);
    // A second console saves a group of the same name in the same set first.
    auto other = Other();
    auto otherSet = DraftOf(other)->GroupDefSets()->Item(1);
    otherSet->Open();
    otherSet->Who()->Add("Operators", 10);
    otherSet->Save();
    EXPECT_EQ(objects(), before + 1);
    // The group name is now taken by the other console's committed group, so this save must fail,
    // and the row count below shows that it wrote nothing on the way.
    EXPECT_NE(EngineCodeOf([&] { set->Save(); }), 0);
    EXPECT_EQ(objects(), before + 1);
    // Renaming is all the mending needed; the condition and requirement made earlier are still in
    // the working copy.
    group->Name("Operators 2");
    set->Save();
    // The rule list has its own working copy and its own save; saving the set does not write it.
    rules->Save();
    // Five new rows: the other console's group, this console's group with its condition and
    // requirement, and the rule P4.
    EXPECT_EQ(objects(), before + 5);
    EXPECT_EQ(GroupNames(DraftOf(Other())->GroupDefSets()->Item(1)->Who()),
              (std::vector<std::string>{"Administrators", "Operators 2", "Operators"}));  // by significance
    EXPECT_EQ(RuleIds(DraftOf(Other())->EventRuleSet()->PolicyRules()),
              (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    // A copy dropped before its Save leaves nothing, and gives nothing back to the disk.
    set->Open();
    // Adds a group with a condition, so that the drop has to clear objects on more than one level.
    set->Who()->Add("Temporary", 20)->Conditions()->NewCondition();
    set->Open();
    EXPECT_EQ(objects(), before + 5);
}

TEST_F(PolicyModel, RulesAreSavedWithTheirFieldsAndOrder) {
    auto rules = draft->EventRuleSet();
    rules->Load();
    auto fresh = rules->PolicyRules()->Add();
    // A new rule has seven fields, numbered from 1, and all of them start empty.
    for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(fresh->Field(i), "") << i;
    fresh->ID("P4");
    fresh->Field(7, "Remote");
    // Moves the new rule from the end to the front; the position must be saved as well as the
    // values.
    fresh->MoveTo(1);
    rules->Save();
    auto other = Other();
    auto seen = DraftOf(other)->EventRuleSet()->PolicyRules();
    EXPECT_EQ(RuleIds(seen), (std::vector<std::string>{"P4", "P1", "P2", "P3"}));
    EXPECT_EQ(seen->Item(1)->Field(7), "Remote");
    // Reads the column itself, so a field that was written and read back under the same wrong
    // number would still be noticed.
    EXPECT_EQ(enginetest::Query(path, "SELECT field7 FROM event_rule WHERE rule_id = 'P4'"), "Remote\n");
}

TEST_F(PolicyModel, ARefusedSaveChangesNothingAndKeepsTheWorkingCopy) {
    set->Open();
    auto group = set->Where()->Add("Loop", 20);
    // The group requires membership of itself, named by its display text, which is the name with
    // the significance in brackets. That is the shortest possible cycle, and it makes the save
    // refuse.
    group->Conditions()->NewCondition()->AddRequirement()->ChangeByInOut(5, "Loop (20)");
    // The whole journal is kept, not only its last number, so that any written or changed entry
    // would show.
    const std::string before = enginetest::Query(path, "SELECT * FROM journal ORDER BY seq");
    EXPECT_EQ(EngineCodeOf([&] { set->Save(); }), code::InvalidArgument);
    EXPECT_EQ(enginetest::Query(path, "SELECT * FROM journal ORDER BY seq"), before);
    EXPECT_EQ(set->Where()->Item("Loop")->Name(), "Loop");
    // Mended, the same working copy saves.
    group->Conditions()->Item(1)->Item(1)->ChangeByInOut(5, "Finance machines");
    set->Save();
    EXPECT_EQ(GroupNames(DraftOf(Other())->GroupDefSets()->Item(1)->Where()),
              (std::vector<std::string>{"Finance machines", "Finance servers", "Loop"}));
}

// ---------------------------------------------------------------- the rules the engine holds

TEST_F(PolicyModel, RolesForEditsSavesAndRemovals) {
    // The fixture's own console creates the user and grants the roles; the new user then logs on
    // over a separate console to the same store, so the rights checked are that user's alone.
    auto makeUser = [&](const std::string& name, std::vector<std::string> roles) {
        auto u = app->Users()->Add(name, "pw-" + name, "pw-" + name);
        for (auto& r : roles) u->AddRole(app->Roles()->ItemByName(r));
        auto a = enginetest::OpenStore(path);
        a->Logon(name, "pw-" + name);
        return a;
    };
    // The two users lack one role each: viewer may delete policies but not edit them, editor the
    // reverse. Each refusal below can therefore be put down to the one role its case names.
    auto viewer = makeUser("viewer", {"QORMNCON", "QORDLPOL"});
    auto editor = makeUser("editor", {"QORMNCON", "QOREDPOL"});
    auto viewSet = DraftOf(viewer)->GroupDefSets()->Item(1);
    auto editDraft = DraftOf(editor);
    struct Case {
        const char* what;
        const char* role;
        std::function<void()> change;
    };
    // The edits must be refused when they are made, not first at the save. The two saves are
    // refused although the working copies hold nothing, as the edits before them failed. Removing
    // a set or a platform asks for the delete role, and moving or copying a set for the edit role.
    const Case cases[] = {
        {"group", "QOREDPOL", [&] { viewSet->Who()->Add("Mine", 20); }},
        {"significance", "QOREDPOL", [&] { viewSet->Who()->ItemByIndex(1)->Significance(20); }},
        {"set save", "QOREDPOL", [&] { viewSet->Save(); }},
        {"rule", "QOREDPOL", [&] { DraftOf(viewer)->EventRuleSet()->PolicyRules()->Item(1)->Hidden(true); }},
        {"rules save", "QOREDPOL", [&] { DraftOf(viewer)->EventRuleSet()->Save(); }},
        {"set removal", "QORDLPOL", [&] { editDraft->GroupDefSets()->Remove(1); }},
        {"platform removal", "QORDLPOL", [&] { editDraft->Platforms()->Remove(1); }},
        {"set move", "QOREDPOL",
         [&] {
             DraftOf(viewer)->Platforms()->Item(1)->GroupDefSets()->Item(1)->MoveToPolicy(DraftOf(viewer));
         }},
        {"set copy", "QOREDPOL", [&] { viewSet->CopyToPolicy(DraftOf(viewer)); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the description is checked too: it has to name the missing role,
        // not just carry the code.
        try {
            c.change();
            ADD_FAILURE() << "not refused";
        } catch (const rt::Error& e) {
            EXPECT_EQ(EngineCode(e.Number()), code::InsufficientRights);
            EXPECT_NE(e.Description().find(std::string("((par)") + c.role + ")"), std::string::npos);
        }
    }
    // A platform holding sets stays; once empty, it goes.
    auto nt = draft->Platforms()->Item(1);
    EXPECT_EQ(EngineCodeOf([&] { draft->Platforms()->Remove(1); }), code::ProtectedObject);
    nt->GroupDefSets()->Remove(1);
    draft->Platforms()->Remove(1);
    EXPECT_EQ(draft->Platforms()->Count(), 0);
}

TEST_F(PolicyModel, NamesOfPoliciesPlatformsSetsAndGroups) {
    // 45 characters is the longest name a policy may have. With one more the policy refuses it,
    // while platforms, sets and groups still accept it.
    const std::string longest(45, 'p');
    struct Case {
        std::string name;
        int32_t policy, item, group;  // engine codes: 0 taken
    };
    // The forbidden characters are refused everywhere. The texts that begin with "Other" are
    // refused for groups only, in whatever case, and only when the whole name matches: one more
    // digit or a leading space makes them ordinary names.
    const Case cases[] = {
        {"Plain name", 0, 0, 0},
        {"a-z_A-Z$0#9", 0, 0, 0},
        {longest, 0, 0, 0},
        {longest + "p", code::InvalidName, 0, 0},
        {"", code::InvalidName, code::InvalidName, code::InvalidName},
        {"dot.ted", code::InvalidName, code::InvalidName, code::InvalidName},
        {"slash/ed", code::InvalidName, code::InvalidName, code::InvalidName},
        {"Web (Prod)", code::InvalidName, code::InvalidName, code::InvalidName},
        {"caf\xc3\xa9", code::InvalidName, code::InvalidName, code::InvalidName},
        {"Other Sources", 0, 0, code::InvalidName},
        {"other events", 0, 0, code::InvalidName},
        {"OTHER PERIODS", 0, 0, code::InvalidName},
        {"Other Sources1", 0, 0, 0},
        {" Other Objects", 0, 0, 0},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto work = app->PolicySection(pstWork);
        // A new parent policy for each case keeps the names tried in one case from clashing with
        // those of another.
        auto fresh = work->Add("Names" + std::to_string(++n));
        // The policy is removed as soon as it is added, so the name is free again for the rename
        // in the next line.
        EXPECT_EQ(EngineCodeOf([&] { work->Remove(work->Add(c.name)->ID()); }), c.policy);
        EXPECT_EQ(EngineCodeOf([&] { fresh->Name(c.name); }), c.policy);
        EXPECT_EQ(EngineCodeOf([&] { fresh->Platforms()->Add(c.name); }), c.item);
        EXPECT_EQ(EngineCodeOf([&] { fresh->GroupDefSets()->Add(c.name); }), c.item);
        auto own = fresh->GroupDefSets()->Add("Own");
        EXPECT_EQ(EngineCodeOf([&] { own->Who()->Add(c.name, 0); }), c.group);
        // Uses another category than the group above, so a name that was accepted there cannot
        // make this rename fail as a duplicate.
        auto renamed = own->What()->Add("ToRename", 0);
        EXPECT_EQ(EngineCodeOf([&] { renamed->Name(c.name); }), c.group);
    }
    // A committed policy is not removed; a work policy is.
    auto committed = app->PolicySection(pstCommitted)->Item(1);
    // The refusal must also leave the policy in place, which the line below checks.
    EXPECT_EQ(EngineCodeOf([&] { app->PolicySection(pstCommitted)->Remove(committed->ID()); }),
              code::ReadOnlyPolicy);
    EXPECT_TRUE(committed->ExistsOnServer());
    auto gone = app->PolicySection(pstWork)->Add("Gone");
    app->PolicySection(pstWork)->Remove(gone->ID());
    EXPECT_FALSE(gone->ExistsOnServer());
    // A policy whose stored name breaks the rule is not committed under it.
    app->PolicySection(pstWork)->Add("ToBreak");
    // Writes past the engine, which would refuse this name, to get a stored policy that breaks the
    // rule.
    enginetest::Exec(path, "UPDATE policy SET name = 'Bad.Name' WHERE name = 'ToBreak'");
    // A console opened after the change, so it reads the broken name from the store.
    auto third = enginetest::LogOnRoot(path);
    auto bad = third->PolicySection(pstWork)->ItemByName("Bad.Name");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(EngineCodeOf([&] { bad->Commit(); }), code::InvalidName);
    // The failed commit must leave the policy a work policy.
    EXPECT_EQ(bad->PolicyType(), pstWork);
}

TEST_F(PolicyModel, SignificanceAndTheKindsANewGroupTakes) {
    struct Case {
        int32_t second;
        int32_t code;
        int32_t significance;
    };
    // The second argument does double duty. 0, 2 and 6 are accepted and give the group
    // significance 10; 10 and 99 are taken as the significance itself. Other numbers below 10, and
    // those above 99, are refused.
    const Case cases[] = {{0, 0, 10},
                          {2, 0, 10},
                          {6, 0, 10},
                          {10, 0, 10},
                          {99, 0, 99},
                          {1, code::InvalidArgument, 0},
                          {7, code::InvalidArgument, 0},
                          {9, code::InvalidArgument, 0},
                          {100, code::InvalidArgument, 0},
                          {-1, code::InvalidArgument, 0}};
    auto groups = set->OnWhat();
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.second);
        Ptr<clsGroupDef> g;
        // A refused Add leaves g null, so the significance is read only when a case expects
        // success.
        EXPECT_EQ(EngineCodeOf([&] { g = groups->Add("G" + std::to_string(++n), c.second); }), c.code);
        if (!c.code) EXPECT_EQ(g->Significance(), c.significance);
    }
    auto g = groups->ItemByIndex(1);
    // The setter does not share the special small numbers of Add: 9 is simply too low and 100 too
    // high, and the old value stays.
    EXPECT_EQ(EngineCodeOf([&] { g->Significance(9); }), code::InvalidArgument);
    EXPECT_EQ(EngineCodeOf([&] { g->Significance(100); }), code::InvalidArgument);
    EXPECT_EQ(g->Significance(), 10);
}

TEST_F(PolicyModel, ReferenceErrorsNameMissingGroupsAndCycles) {
    set->Open();
    auto where = set->Where();
    auto a = where->Add("Ring A", 20), b = where->Add("Ring B", 20);
    // Ring A names Ring B and Ring B names Ring A, once by plain name and once by display text,
    // and with different first arguments. The cycle has to be found through both forms.
    a->Conditions()->NewCondition()->AddRequirement()->ChangeByInOut(5, "Ring B");
    b->Conditions()->NewCondition()->AddRequirement()->ChangeByInOut(6, "Ring A (20)");
    auto c = where->Add("Pointing", 20)->Conditions()->NewCondition();
    c->AddRequirement()->ChangeByInOut(5, "Finance servers (70)");  // by display text
    c->AddRequirement()->ChangeByInOut(5, "Finance servers (71)");  // no group shows that text
    c->AddRequirement()->ChangeByInOut(5, "Administrators");        // a Who group: not of this category
    c->AddRequirement()->ChangeByField(1, 12, "Nowhere");           // no group requirement
    std::vector<std::pair<int32_t, std::string>> seen;
    // Climbs from the requirement over its condition to the group, so that the expected texts show
    // which group has the faulty reference.
    set->ReferenceError.Bind([&](int32_t type, Ptr<clsRequirement> r, bool&) {
        seen.emplace_back(type, r->Parent()->Parent()->Name() + ": " + r->Value());
    });
    set->CheckReferences(true);
    // Type 1 marks a requirement that is part of a cycle, type 2 one whose group is not found. The
    // two rings are reported once each. The correct display text with 70 and the field requirement
    // "Nowhere" do not appear.
    const std::vector<std::pair<int32_t, std::string>> expected = {{1, "Ring A: Ring B"},
                                                                   {1, "Ring B: Ring A (20)"},
                                                                   {2, "Pointing: Finance servers (71)"},
                                                                   {2, "Pointing: Administrators"}};
    EXPECT_EQ(seen, expected);
    // The same errors that the check only reports make the save fail.
    EXPECT_EQ(EngineCodeOf([&] { set->Save(); }), code::InvalidArgument);
}

// Turns a field's text back into its number, but only within a category that has the field.
// Category 1 knows field 4, so its text gives 4; field 8 is not among its fields, so that text
// gives 12. An unknown category, such as 0 or 6, and a free text give 12 as well.
TEST(FieldTexts, FieldCodesByCategory) {
    clsFieldTexts texts;
    struct Case {
        int32_t category;
        int32_t field;  // whose text is given
        int32_t code;
    };
    const Case cases[] = {
        {1, 4, 4},  {1, 11, 11}, {1, 8, 12},  {2, 6, 6},  {2, 5, 5},  {2, 7, 7},
        {2, 4, 12}, {3, 4, 12},  {4, 8, 8},   {4, 9, 9},  {4, 1, 12}, {5, 2, 2},
        {5, 3, 3},  {5, 1, 1},   {5, 10, 12}, {0, 4, 12}, {6, 4, 12},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.field));
        EXPECT_EQ(texts.FieldCode(c.category, texts.FieldText(c.field)), c.code);
    }
    EXPECT_EQ(texts.FieldCode(1, "A free field"), 12);
}

// ---------------------------------------------------------------- moving and copying sets

TEST_F(PolicyModel, SetsMoveAndCopyUnderAUniqueName) {
    auto nt = draft->Platforms()->Item(1);
    auto windows = nt->GroupDefSets()->Item(1);
    // Two names are taken to force the search on: "windows" blocks Windows, as case does not
    // count, and Windows-2 blocks the first suffix. The moved set therefore becomes Windows-3.
    draft->GroupDefSets()->Add("windows");
    draft->GroupDefSets()->Add("Windows-2");
    auto moved = windows->MoveToPolicy(draft);
    // A move keeps the object; only its parent and perhaps its name change.
    EXPECT_EQ(moved, windows);
    EXPECT_EQ(moved->Name(), "Windows-3");
    // A set directly below a policy has no platform.
    EXPECT_EQ(moved->Platform(), nullptr);
    EXPECT_EQ(nt->GroupDefSets()->Count(), 0);
    auto back = moved->MoveToPlatform(nt);
    // The set does not get its old name back, even though Windows is free again below the
    // platform.
    EXPECT_EQ(back->Name(), "Windows-3");
    EXPECT_EQ(back->Platform(), nt);

    // A copy takes what is saved, not the edits held.
    set->Open();
    // This edit stays in the working copy for the rest of the block: it must not reach the copies,
    // and making them must not drop it.
    set->Who()->Add("Unsaved", 20);
    auto copy = set->CopyToPlatform(nt);
    EXPECT_NE(copy, set);
    // No set of the platform has this name, so the copy needs no suffix.
    EXPECT_EQ(copy->Name(), "Default");
    EXPECT_EQ(GroupNames(copy->Who()), (std::vector<std::string>{"Administrators"}));
    EXPECT_EQ(copy->When()->ItemByIndex(1)->Conditions()->Item(1)->Item(1)->ToHour(), 17);
    EXPECT_EQ(GroupNames(set->Who()), (std::vector<std::string>{"Administrators", "Unsaved"}));
    auto second = set->CopyToPolicy(draft);
    // Here the original itself occupies Default, so the copy gets the first free suffix.
    EXPECT_EQ(second->Name(), "Default-2");
    // Written at once: another console sees both.
    auto other = Other();
    auto seen = DraftOf(other);
    EXPECT_EQ(seen->Platforms()->Item(1)->GroupDefSets()->Count(), 2);
    // Fourth, after Default, windows and Windows-2: a copy goes to the end of the list.
    EXPECT_EQ(seen->GroupDefSets()->Item(4)->Name(), "Default-2");
    // A set with unsaved edits neither moves nor goes; saved, it moves.
    EXPECT_EQ(EngineCodeOf([&] { set->MoveToPlatform(nt); }), code::InvalidArgument);
    // Removing the set would lose the edits as surely as moving it, so both are refused with the
    // same code.
    EXPECT_EQ(EngineCodeOf([&] { draft->GroupDefSets()->Remove(1); }), code::InvalidArgument);
    // Clears the held edits, which lets the move go ahead. Default is taken below the platform and
    // Default-2 below the policy, hence Default-3.
    set->Save();
    // The name a moving set takes is free below both parents ("Default-2" is the copy's here).
    EXPECT_EQ(set->MoveToPlatform(nt)->Name(), "Default-3");
}

TEST_F(PolicyModel, SetsMoveOnlyBetweenWorkPoliciesAndCopyOutOfCommittedOnes) {
    auto committed = app->PolicySection(pstCommitted)->Item(1);
    auto committedSet = committed->GroupDefSets()->Item(1);
    // A committed policy can be neither the target nor the source of a move, nor the target of a
    // copy. Copying out of it is allowed, because that leaves it as it was.
    EXPECT_EQ(EngineCodeOf([&] { set->MoveToPolicy(committed); }), code::ReadOnlyPolicy);
    EXPECT_EQ(EngineCodeOf([&] { set->CopyToPolicy(committed); }), code::ReadOnlyPolicy);
    EXPECT_EQ(EngineCodeOf([&] { committedSet->MoveToPolicy(draft); }), code::ReadOnlyPolicy);
    auto copy = committedSet->CopyToPolicy(draft);
    EXPECT_EQ(copy->Name(), "Default-2");
    // The copy brings its content along, not just the name of the set.
    EXPECT_EQ(copy->Who()->Item("Administrators")->Significance(), 80);
    EXPECT_EQ(committed->GroupDefSets()->Count(), 1);
}

// ---------------------------------------------------------------- policy wizard files

TEST_F(PolicyModel, ImportsReplaceARuleListAndUndoComesBackStepByStep) {
    auto rules = draft->EventRuleSet();
    rules->Load();
    // This file carries both kinds of list, so importing it must take the one asked for and leave
    // the other alone.
    const std::string a = Write("a.pcy", R"({"format": "vorlane.policywizard/1",
      "policyRules": [{"ruleId": "A1", "description": "first", "severity": 20, "fields": ["W", "*", "*", "*", "*", "*", "*"]}],
      "attentionRules": [{"ruleId": "AT", "severity": 90, "hidden": true, "fields": ["x", "", "", "", "", "", "y"]}]})");
    const std::string b = Write("b.pcy", R"({"format": "vorlane.policywizard/1",
      "policyRules": [{"ruleId": "B1", "fields": ["1", "2", "3", "4", "5", "6", "7"]},
                      {"ruleId": "B2", "fields": ["*", "*", "*", "*", "*", "*", "*"]}]})");
    // The second argument picks the list: 1 replaces the policy rules, 2 the attention rules. The
    // attention rules stay at A1 and A2 here, although the file has some of its own.
    rules->ImportPolicyWizardFile(a, 1);
    EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"A1"}));
    EXPECT_EQ(rules->PolicyRules()->Item(1)->Severity(), 20);
    EXPECT_EQ(RuleIds(rules->AttentionRules()), (std::vector<std::string>{"A1", "A2"}));
    rules->ImportPolicyWizardFile(b, 1);
    EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(rules->PolicyRules()->Item(1)->Field(7), "7");
    rules->ImportPolicyWizardFile(a, 2);
    EXPECT_EQ(RuleIds(rules->AttentionRules()), (std::vector<std::string>{"AT"}));
    EXPECT_TRUE(rules->AttentionRules()->Item(1)->Hidden());
    // Each list keeps its own history. The first undo takes back file b and returns to file a's
    // rule, the second returns to the rules as loaded. The import into the attention rules, made
    // last of all, is not touched until it is undone itself.
    rules->UndoImport(1);
    EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"A1"}));
    rules->UndoImport(1);
    EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"P1", "P2", "P3"}));
    // An undo restores whole rules, so a flag and a field are checked besides the ids.
    EXPECT_TRUE(rules->PolicyRules()->Item(2)->Hidden());
    EXPECT_EQ(rules->PolicyRules()->Item(1)->Field(4), "Finance servers");
    EXPECT_EQ(RuleIds(rules->AttentionRules()), (std::vector<std::string>{"AT"}));
    rules->UndoImport(2);
    EXPECT_EQ(RuleIds(rules->AttentionRules()), (std::vector<std::string>{"A1", "A2"}));
    // Nothing reached the store before the save.
    EXPECT_EQ(RuleIds(DraftOf(Other())->EventRuleSet()->PolicyRules()),
              (std::vector<std::string>{"P1", "P2", "P3"}));
    rules->ImportPolicyWizardFile(b, 1);
    rules->Save();
    EXPECT_EQ(RuleIds(DraftOf(Other())->EventRuleSet()->PolicyRules()),
              (std::vector<std::string>{"B1", "B2"}));
    // A load drops the working copy and the imports made on it.
    rules->ImportPolicyWizardFile(a, 1);
    rules->Load();
    // The load has cleared the history, so this undo finds nothing to take back and changes
    // nothing, without an error.
    rules->UndoImport(1);
    EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"B1", "B2"}));
}

// A rule's field names groups: no control character, and, as a group name, no
// mark that reorders the text shown around it.
TEST_F(PolicyModel, ARuleFieldTakesNoControlCharacterOrDirectionMark) {
    auto rule = draft->EventRuleSet()->PolicyRules()->Item(1);
    const std::string before = rule->Field(2);
    // The last refused text is split into two literals because a hexadecimal escape takes in every
    // hex digit that follows, and the b would become part of it. The two accepted texts show that
    // letters outside ASCII are allowed here, unlike in the names of policies, platforms, sets and
    // groups.
    const std::pair<std::string, bool> cases[] = {
        {"a\tb", false},
        {"exe.\xe2\x80\xaegpj", false},  // U+202E, right-to-left override
        {"\xe2\x81\xa6x", false},        // U+2066, left-to-right isolate
        {"a\xc2\x85"
         "b",
         false},  // U+0085, a C1 control
        {"Administrators", true},
        {"Zo\xc3\xab", true},
    };
    for (const auto& [text, taken] : cases) {
        // Prints the text with escapes, so that a control character or a direction mark does not
        // garble the test output.
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(EngineCodeOf([&] { rule->Field(2, text); }), taken ? 0 : code::InvalidArgument);
        EXPECT_EQ(rule->Field(2), taken ? text : before);
        // Puts the old value back, so a text taken in one case is not mistaken for a leftover in
        // the next.
        rule->Field(2, before);
    }
}

TEST_F(PolicyModel, OnlyAWellFormedPolicyWizardFileIsImportedAndOnlyIntoAWorkPolicy) {
    auto rules = draft->EventRuleSet();
    const std::string rule = R"({"ruleId": "R", "fields": ["*", "*", "*", "*", "*", "*", "*"]})";
    // Wraps a rule list in an otherwise correct file, so that a case using it differs from a good
    // file only in its rules.
    auto file = [&](const std::string& list) {
        return R"({"format": "vorlane.policywizard/1", "policyRules": [)" + list + "]}";
    };
    fs::create_directory(dir.path() + "/folder");
    // Opening a pipe without a writer for reading would normally block, so the import has to
    // recognise it and refuse instead of waiting.
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        int32_t code;
    };
    // The large file is a correct one followed by 4 MiB of spaces, so only its size can be the
    // reason. The control character and the direction mark are written as JSON escapes, which
    // means the check has to look at the decoded text. A missing file gives the runtime's own
    // error number, the others an engine code.
    const Case cases[] = {
        {"missing", dir.path() + "/none.pcy", rt::errc::FileNotFound},
        {"folder", dir.path() + "/folder", code::FileUnusable},
        {"fifo", dir.path() + "/fifo", code::FileUnusable},
        {"too large", Write("big.pcy", file(rule) + std::string(4u << 20, ' ')), code::FileUnusable},
        {"no JSON", Write("text.pcy", "policyRules = R"), code::FileUnusable},
        {"no tag", Write("notag.pcy", R"({"policyRules": []})"), code::FileUnusable},
        {"other tag", Write("tag.pcy", R"({"format": "vorlane.policywizard/2", "policyRules": []})"),
         code::FileUnusable},
        {"six fields", Write("six.pcy", file(R"({"fields": ["*", "*", "*", "*", "*", "*"]})")),
         code::FileUnusable},
        {"control", Write("ctl.pcy", file(R"({"fields": ["a\u0007", "*", "*", "*", "*", "*", "*"]})")),
         code::FileUnusable},
        {"direction override",
         Write("rlo.pcy", file(R"({"fields": ["*", "exe.\u202egpj", "*", "*", "*", "*", "*"]})")),
         code::FileUnusable},
        {"severity",
         Write("sev.pcy", file(R"({"severity": 100, "fields": ["*", "*", "*", "*", "*", "*", "*"]})")),
         code::FileUnusable},
        {"hidden", Write("hid.pcy", file(R"({"hidden": 1, "fields": ["*", "*", "*", "*", "*", "*", "*"]})")),
         code::FileUnusable},
        {"nested", Write("deep.pcy", file(R"({"ruleId": [[[[[[[[["x"]]]]]]]]], "fields": []})")),
         code::FileUnusable},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngineCodeOf([&] { rules->ImportPolicyWizardFile(c.path, 1); }), c.code);
        // The check follows every refusal: a file that fails must not have replaced the list, even
        // in part.
        EXPECT_EQ(RuleIds(rules->PolicyRules()), (std::vector<std::string>{"P1", "P2", "P3"}));
    }
    // The file is correct here; only the list number is not, as it must be 1 or 2.
    EXPECT_EQ(EngineCodeOf([&] { rules->ImportPolicyWizardFile(Write("ok.pcy", file(rule)), 3); }),
              code::InvalidArgument);
    // The fixture of the self-tests imports.
    rules->ImportPolicyWizardFile(std::string(ENGINE_TESTDATA_DIR) + "/policy.pcy", 2);
    EXPECT_EQ(rules->AttentionRules()->Item(2)->Field(1), "Other Sources Test2");
    // A committed policy takes no import.
    auto committed = app->PolicySection(pstCommitted)->Item(1)->EventRuleSet();
    // Uses a well-formed file, so the refusal can come only from the policy being committed. Undo
    // is refused in the same way, even with no import to take back.
    EXPECT_EQ(EngineCodeOf([&] { committed->ImportPolicyWizardFile(Write("ok2.pcy", file(rule)), 1); }),
              code::ReadOnlyPolicy);
    EXPECT_EQ(EngineCodeOf([&] { committed->UndoImport(1); }), code::ReadOnlyPolicy);
}
