// Clipboard records of engine objects: every kind written and read back, and
// the reader's refusal of truncated, corrupted and foreign text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/clsMyClipboardStr.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace {

using namespace vrdeng50;
namespace rec = ClipboardRecords;

// Texts with quotes, backslashes and the record's own separators inside.
const std::string kAwkward = R"(a "quoted" \path\ with: colons\")";

// The shared temporary folder, with the path of a file in it.
class TempFolder : public support::TempDir {
  public:
    TempFolder() : TempDir("vorlane-records") {}
    std::string File(const std::string& name) const { return (*this / name).string(); }
};

// The application, its store and the logon are made once for the suite, while draft and set are
// looked up again before each test. Looking them up does not reset them, so groups and rules that
// one test adds to the draft can still be there for the next. Tests therefore compare snapshots of
// their own objects and do not count on an empty policy.
class RecordsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        std::string store = folder->File("server.db");
        app = clsApplication::Create(EngineOptions{store});
        app->Settings();  // makes the store
        // The password file lies beside the store and is read after Settings() has made the store.
        // The first word is read only to reach the second, which is the password used by the
        // logon.
        std::ifstream f(store + ".initial-password");
        std::string user, password;
        f >> user >> password;
        app->Logon("qorroot", password);
    }
    static void TearDownTestSuite() {
        // The application goes before the folder, because its store is a file in that folder.
        app.reset();
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the tests use draft without
        // checking it again. Item() counts from 1, and the first set is the policy's own "Default"
        // set, not one that belongs to a platform.
        draft = app->PolicySection(pstWork)->ItemByName("Draft");
        ASSERT_TRUE(draft);
        set = draft->GroupDefSets()->Item(1);
    }

    // A fresh group of the work policy's own set, filled by fill.
    Ptr<clsGroupDef> NewGroup(const std::string& name, int32_t category = gcWho) {
        // The counter goes up before it is used, so the first call with "Source" gives "Source1"
        // and a following call with "Copy" gives "Copy2". It starts again at 0 in each test, so
        // tests that share the draft need different base names to keep their groups apart.
        return set->GroupDefs(category)->Add(name + std::to_string(++counter), 60);
    }
    // A condition holding one requirement of every type.
    Ptr<clsCondition> FullCondition(const Ptr<clsGroupDef>& group) {
        // The order of the calls fixes the positions that tests rely on: items 1 to 6 have types
        // 1, 2, 3, 4, 10 and 11, items 7 and 8 have types 5 and 6, and items 9 to 11 have types 7,
        // 8 and 9. Item(9) is thus the first time requirement and Item(11) the one that uses all
        // six numbers. Add new requirements at the end.
        auto c = group->Conditions()->NewCondition();
        c->Description(kAwkward);
        for (int32_t type : {1, 2, 3, 4, 10, 11}) {
            auto r = c->AddRequirement();
            r->FieldName("ref " + kAwkward);
            // The remainder leaves all six of these types as they are, so the second number equals
            // the type. The type is also part of the value, which makes a mix-up between
            // requirements visible in a comparison.
            r->ChangeByField(type, type % 12, "value " + std::to_string(type) + kAwkward);
        }
        for (int32_t type : {5, 6}) c->AddRequirement()->ChangeByInOut(type, "in/out " + kAwkward);
        c->AddRequirement()->ChangeByTime(7, 39448, 3, 830, 0, 0, 0);
        // -32768 and 32767 are the ends of the 16-bit range, so both must survive the round trip.
        // The refusal test covers the other side with 70000 and -40000.
        c->AddRequirement()->ChangeByTime(8, -5, -32768, 32767, 0, 0, 0);
        c->AddRequirement()->ChangeByTime(9, 39448, 1, 800, 39500, 1730, 5);
        return c;
    }
    // List 1 picks the policy rules and any other number the attention rules, matching the 1 and 2
    // that the location records use for the two lists. Each of the seven fields starts with its
    // own number, so two swapped fields would not compare equal.
    Ptr<clsEventRule> NewRule(int32_t list) {
        auto rules =
            list == 1 ? draft->EventRuleSet()->PolicyRules() : draft->EventRuleSet()->AttentionRules();
        auto r = rules->Add();
        r->ID("R-" + std::to_string(++counter));
        r->Description(kAwkward);
        r->Severity(77);
        r->Hidden(true);
        for (int32_t i = 1; i <= 7; ++i) r->Field(i, std::to_string(i) + kAwkward);
        return r;
    }

    static TempFolder* folder;
    static std::shared_ptr<clsApplication> app;
    Ptr<clsPolicy> draft;
    Ptr<clsGroupDefSet> set;
    // The test framework builds a new fixture object for each test, so this restarts at 0, unlike
    // the static members.
    int counter = 0;
};

TempFolder* RecordsTest::folder = nullptr;
std::shared_ptr<clsApplication> RecordsTest::app;

// ---------------------------------------------------------------- locations

TEST_F(RecordsTest, MachineAndEventSourceLocations) {
    auto machine = app->GetAgentByID("12.1.3");
    ASSERT_TRUE(machine);
    auto sources = machine->LogPlatformInstances()->Items();
    // The next step takes index 1 of a vector counted from 0, which is the second source, so two
    // are needed.
    ASSERT_GE(sources.size(), 2u);
    auto source = sources[1];

    clsMyClipboardStr out(app);
    out.AddMachineLocation(*machine);
    out.AddLogPlatformLocation(*source);
    // Text fields follow each other without a separator, since their quotes mark where they end.
    // The source location repeats the machine's ID before the platform name, so it can be read
    // without a machine location in front of it.
    EXPECT_EQ(out.Str(), "\"12.1.3\"\"12.1.3\"\"" + source->ActivePlatformName() + "\"");

    clsMyClipboardStr in(app);
    in.Str(out.Str());
    // The reads must come in the order of the writes, because each one continues where the last
    // one stopped.
    EXPECT_EQ(in.GetMachineLocation(), machine);
    EXPECT_EQ(in.GetLogPlatformLocation(), source);
    EXPECT_TRUE(in.OnEnd());

    // A machine or source that is gone reads as nothing.
    const char* gone[] = {R"("99.9.9")", R"("99.9.9""Microsoft Windows")", R"("12.1.3""No such source")"};
    clsMyClipboardStr none(app);
    none.Str(gone[0]);
    EXPECT_EQ(none.GetMachineLocation(), nullptr);
    none.Str(gone[1]);
    EXPECT_EQ(none.GetLogPlatformLocation(), nullptr);
    // Here the machine does exist, so the null result comes from the source name alone.
    none.Str(gone[2]);
    EXPECT_EQ(none.GetLogPlatformLocation(), nullptr);
}

TEST_F(RecordsTest, GroupDefinitionSetLocations) {
    auto committed = app->PolicySection(pstCommitted)->Item(1);
    auto platformSet = draft->Platforms()->Item(1)->GroupDefSets()->Item(1);
    // A set location is the section number followed by the policy, platform and set names. A set
    // that belongs to the policy itself has an empty platform name: 3:"Draft""""Default" is read
    // as 3, Draft, an empty text and Default. The work section is written as 3 and the committed
    // section as 2.
    const struct {
        const char* name;
        Ptr<clsGroupDefSet> set;
        std::string text;
    } cases[] = {
        {"own set", set, "3:\"Draft\"\"\"\"Default\""},
        {"platform set", platformSet, "3:\"Draft\"\"nt\"\"Windows\""},
        {"committed", committed->GroupDefSets()->Item(1), "2:\"" + committed->Name() + "\"\"\"\"Default\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsMyClipboardStr out(app);
        out.AddGroupDefSetLocation(*c.set);
        EXPECT_EQ(out.Str(), c.text);
        clsMyClipboardStr in(app);
        in.Str(out.Str());
        EXPECT_EQ(in.GetGroupDefSetLocation(), c.set);
    }
    // Names that match nothing, compared exactly.
    for (const char* text : {"3:\"draft\"\"\"\"Default\"", "3:\"Draft\"\"NT\"\"Windows\"",
                             "3:\"Draft\"\"\"\"Windows\"", "2:\"Draft\"\"\"\"Default\""}) {
        // In turn these have a policy name in the wrong case, a platform name in the wrong case, a
        // platform's set name looked for among the policy's own sets, and a work policy looked for
        // in the committed section.
        clsMyClipboardStr in(app);
        in.Str(text);
        EXPECT_EQ(in.GetGroupDefSetLocation(), nullptr) << text;
    }
    // Group categories are 1 to 5.
    for (const char* text : {"0:", "6:", "-1:", "x:"}) {
        clsMyClipboardStr in(app);
        in.Str(text);
        EXPECT_EQ(in.GetGroupDefsLocation(*set), nullptr) << text;
    }
}

TEST_F(RecordsTest, GroupConditionAndRequirementLocations) {
    // A name with blanks and every sign the name rule allows (quotes and
    // backslashes are the condition descriptions').
    auto group = set->GroupDefs(gcWhat)->Add("Ops night -_$# 2", 42);
    // This first condition has the same description and contents as the one under test. Finding
    // the second one again shows that a location does not rest on contents alone.
    FullCondition(group);
    auto condition = FullCondition(group);
    auto requirement = condition->Item(9);

    clsMyClipboardStr out(app);
    out.AddGroupDefsLocation(*group->Parent());
    out.AddGroupDefLocation(*group);
    out.AddConditionLocation(*condition);
    out.AddRequirementLocation(*requirement);
    EXPECT_EQ(out.Str().substr(0, 2), "2:");
    // The number given to Add appears in brackets after the name. The raw string needs its own
    // delimiter x, because the text contains a closing bracket followed by a quote, which would
    // end a plain raw string early.
    EXPECT_NE(out.Str().find(R"x("Ops night -_$# 2 (42)")x"), std::string::npos) << out.Str();

    clsMyClipboardStr in(app);
    in.Str(out.Str());
    // These four records do not name the group set, so the caller passes the set in which they are
    // looked up. Passing a different set would resolve the same text against other groups.
    EXPECT_EQ(in.GetGroupDefsLocation(*set), group->Parent());
    EXPECT_EQ(in.GetGroupDefLocation(*set), group);
    EXPECT_EQ(in.GetConditionLocation(*set), condition);
    EXPECT_EQ(in.GetRequirementLocation(*set), requirement);
    EXPECT_TRUE(in.OnEnd());
}

TEST_F(RecordsTest, GroupNamesFromDisplayTexts) {
    // Only a final bracketed number is dropped, together with the blank before it. "a (b (c (10)"
    // loses just " (10)" although earlier brackets are still open, and "odd (x)" stays whole
    // because x is not a number. A text that is nothing but the suffix gives an empty name.
    const struct {
        const char* display;
        const char* name;
    } cases[] = {
        {"", ""},
        {"Admins (50)", "Admins"},
        {"Ops (night) (42)", "Ops (night)"},
        {"a (b (c (10)", "a (b (c"},
        {"plain", "plain"},
        {"odd (x)", "odd (x)"},
        {" (10)", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupNameFromDisplayText(c.display), c.name) << c.display;
}

TEST_F(RecordsTest, RuleLocations) {
    // Two rules are added so that the location has to pick the right one of them, which the last
    // comparison of first and second confirms.
    auto first = NewRule(2);
    auto second = NewRule(2);
    auto ruleSet = draft->EventRuleSet();
    clsMyClipboardStr out(app);
    out.AddEventRuleSetLocation(*ruleSet);
    out.AddEventRulesLocation(*second->Parent());
    out.AddEventRuleLocation(*second);
    // The fields are the policy number, then 2 for the list, then 2 and the index for the rule. A
    // rule location carries its own list number and does not depend on a list location before it.
    EXPECT_EQ(out.Str(), std::to_string(ruleSet->Policy()) + ":2:2:" + std::to_string(second->Index()) + ":");

    clsMyClipboardStr in(app);
    in.Str(out.Str());
    // Although the answer is empty, the number must have been passed over, or the next read would
    // take the policy number for a list number.
    EXPECT_EQ(in.GetEventRuleSetLocation(), "");  // the record holds the long field alone
    EXPECT_EQ(in.GetEventRulesLocation(*ruleSet), ruleSet->AttentionRules());
    EXPECT_EQ(in.GetEventRuleLocation(*ruleSet), second);
    EXPECT_NE(second, first);

    in.Str("12:\"named\"");
    EXPECT_EQ(in.GetEventRuleSetLocation(), "named");
    for (const char* kind : {"3:", "0:", "-1:"}) {
        in.Str(kind);
        EXPECT_EQ(in.GetEventRulesLocation(*ruleSet), nullptr) << kind;
    }
    in.Str("1:");
    EXPECT_EQ(in.GetEventRulesLocation(*ruleSet), ruleSet->PolicyRules());
}

// ---------------------------------------------------------------- contents

TEST_F(RecordsTest, ContentsRoundTripIntoOtherObjects) {
    // The group gets a full condition, one with a description and no requirements, and another
    // full one, so a count of zero is also read from between two longer conditions.
    auto group = NewGroup("Source");
    FullCondition(group);
    group->Conditions()->NewCondition()->Description("empty one");
    FullCondition(group);

    clsMyClipboardStr out(app);
    out.AddGroupDef(group);
    out.AddCondition(group->Conditions()->Item(1));
    out.AddRequirement(group->Conditions()->Item(1)->Item(11));
    auto rule = NewRule(1);
    out.AddEventRule(rule);

    clsMyClipboardStr in(app);
    in.Str(out.Str());
    auto copy = NewGroup("Copy");
    ASSERT_TRUE(in.GetGroupDef(*copy));
    // The groups are named "Source1" and "Copy2" and still compare equal, so the name is not part
    // of a group's contents.
    EXPECT_EQ(rec::FromEngine(copy), rec::FromEngine(group));
    EXPECT_EQ(copy->Conditions()->Count(), 3);

    auto condition = NewGroup("Holder")->Conditions()->NewCondition();
    ASSERT_TRUE(in.GetCondition(*condition));
    EXPECT_EQ(rec::FromEngine(condition), rec::FromEngine(group->Conditions()->Item(1)));

    auto requirement = condition->AddRequirement();
    ASSERT_TRUE(in.GetRequirement(*requirement));
    EXPECT_EQ(rec::FromEngine(requirement), rec::FromEngine(group->Conditions()->Item(1)->Item(11)));
    EXPECT_EQ(requirement->ToHour(), 1730);

    auto otherRule = draft->EventRuleSet()->PolicyRules()->Add();
    ASSERT_TRUE(in.GetEventRule(*otherRule));
    EXPECT_EQ(rec::FromEngine(otherRule), rec::FromEngine(rule));
    // Comparing two FromEngine results could not reveal a property that FromEngine itself leaves
    // out. The new rule is therefore also asked directly for values that the record must have
    // brought.
    EXPECT_TRUE(otherRule->Hidden());
    EXPECT_EQ(otherRule->Field(7), "7" + kAwkward);
    EXPECT_TRUE(in.OnEnd());
}

TEST_F(RecordsTest, EmptyContents) {
    clsMyClipboardStr out(app);
    out.AddGroupDef(nullptr);
    out.AddCondition(nullptr);
    out.AddRequirement(nullptr);
    out.AddEventRule(nullptr);
    // A null group is written as 0, the count of a group without conditions, while the other three
    // kinds are written as -1.
    EXPECT_EQ(out.Str(), "0:-1:-1:-1:");

    auto group = NewGroup("Untouched");
    auto condition = FullCondition(group);
    auto before = rec::FromEngine(group);
    auto rule = NewRule(1);
    auto ruleBefore = rec::FromEngine(rule);
    clsMyClipboardStr in(app);
    in.Str(out.Str());
    // True means that a well-formed record was read, not that something changed. Even the zero
    // count leaves the condition already in the group alone.
    EXPECT_TRUE(in.GetGroupDef(*group));
    EXPECT_TRUE(in.GetCondition(*condition));
    EXPECT_TRUE(in.GetRequirement(*condition->Item(1)));
    EXPECT_TRUE(in.GetEventRule(*rule));
    EXPECT_EQ(rec::FromEngine(group), before);
    EXPECT_EQ(rec::FromEngine(rule), ruleBefore);
}

TEST_F(RecordsTest, RequirementFieldsByType) {
    // The type decides which fields follow. Types 1 and 11 write a number and two texts, 5 writes
    // one text, 7 three numbers and 9 all six. Types 12, 0 and -1 write nothing after the type.
    // The parts a type does not use stay at their defaults here, since they are not written and
    // would otherwise differ after reading.
    const struct {
        rec::Requirement r;
        std::string text;
    } cases[] = {
        {{1, 4, "g\"", "v\\", {}}, R"(1:4:"g\"""v\\")"},
        {{11, 12, "", "", {}}, R"(11:12:"""")"},
        {{5, 0, "", "in", {}}, R"(5:"in")"},
        {{7, 0, "", "", {39448, 3, 830, 0, 0, 0}}, "7:39448:3:830:"},
        {{9, 0, "", "", {1, 2, 3, 4, 5, 6}}, "9:1:2:3:4:5:6:"},
        {{12, 0, "", "", {}}, "12:"},
        {{0, 0, "", "", {}}, "0:"},
        {{-1, 0, "", "", {}}, "-1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clsClipboardStr s;
        rec::Write(s, c.r);
        EXPECT_EQ(s.Str(), c.text);
        rec::Requirement back;
        // The object that was written to can be read at once, because appending leaves the read
        // position at the start.
        ASSERT_TRUE(rec::Read(s, back));
        EXPECT_EQ(back, c.r);
        EXPECT_TRUE(s.OnEnd());
    }
    // A type the record does not know changes nothing.
    auto group = NewGroup("Types");
    auto condition = FullCondition(group);
    auto target = condition->Item(2);
    auto before = rec::FromEngine(target);
    clsMyClipboardStr in(app);
    in.Str("12:");
    EXPECT_TRUE(in.GetRequirement(*target));
    EXPECT_EQ(rec::FromEngine(target), before);
}

// ---------------------------------------------------------------- refusal

TEST_F(RecordsTest, TruncatedRecordsAreRefusedWithoutChanges) {
    auto group = NewGroup("Full");
    FullCondition(group);
    FullCondition(group);
    auto condition = group->Conditions()->Item(1);
    auto requirement = condition->Item(11);
    auto rule = NewRule(2);
    auto platformSet = draft->Platforms()->Item(1)->GroupDefSets()->Item(1);
    auto machine = app->GetAgentByID("12.1.3");
    auto source = machine->LogPlatformInstances()->Item(1);

    // The reads go into objects separate from the ones written. The source group has two full
    // conditions, so a reader that stored the first before failing in the second would change the
    // target and be caught by the final comparison.
    auto target = NewGroup("Target");
    auto targetCondition = FullCondition(target);
    auto targetRule = NewRule(1);
    const auto targetBefore = rec::FromEngine(target);
    const auto ruleBefore = rec::FromEngine(targetRule);

    // Each kind: how to write it, and a read that answers whether anything was read.
    const struct {
        const char* kind;
        std::function<void(clsMyClipboardStr&)> write;
        std::function<bool(clsMyClipboardStr&)> read;
    } kinds[] = {
        {"machine", [&](auto& s) { s.AddMachineLocation(*machine); },
         [&](auto& s) { return s.GetMachineLocation() != nullptr; }},
        {"event source", [&](auto& s) { s.AddLogPlatformLocation(*source); },
         [&](auto& s) { return s.GetLogPlatformLocation() != nullptr; }},
        {"group set", [&](auto& s) { s.AddGroupDefSetLocation(*platformSet); },
         [&](auto& s) { return s.GetGroupDefSetLocation() != nullptr; }},
        {"group location", [&](auto& s) { s.AddGroupDefLocation(*group); },
         [&](auto& s) { return s.GetGroupDefLocation(*set) != nullptr; }},
        {"condition location", [&](auto& s) { s.AddConditionLocation(*condition); },
         [&](auto& s) { return s.GetConditionLocation(*set) != nullptr; }},
        {"requirement location", [&](auto& s) { s.AddRequirementLocation(*requirement); },
         [&](auto& s) { return s.GetRequirementLocation(*set) != nullptr; }},
        {"rule location", [&](auto& s) { s.AddEventRuleLocation(*rule); },
         [&](auto& s) { return s.GetEventRuleLocation(*draft->EventRuleSet()) != nullptr; }},
        {"group", [&](auto& s) { s.AddGroupDef(group); }, [&](auto& s) { return s.GetGroupDef(*target); }},
        {"condition", [&](auto& s) { s.AddCondition(condition); },
         [&](auto& s) { return s.GetCondition(*targetCondition); }},
        {"requirement", [&](auto& s) { s.AddRequirement(requirement); },
         [&](auto& s) { return s.GetRequirement(*targetCondition->Item(1)); }},
        {"rule", [&](auto& s) { s.AddEventRule(rule); },
         [&](auto& s) { return s.GetEventRule(*targetRule); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        clsMyClipboardStr out(app);
        k.write(out);
        const std::string full = out.Str();
        // The loop runs from the empty text to one character short of the full one. Each record
        // ends with the colon or quote that closes its last field, so no shorter piece is
        // complete: 7:39448:3:830 without its last colon must still be refused.
        for (size_t length = 0; length < full.size(); ++length) {
            clsMyClipboardStr in(app);
            in.Str(full.substr(0, length));
            EXPECT_FALSE(k.read(in)) << full.substr(0, length);
            // A refused read goes back to position 1 even if several fields were already good, so
            // the caller can try the same text as another kind.
            EXPECT_EQ(in.Encoder().ReadPosition(), 1);
        }
    }
    EXPECT_EQ(rec::FromEngine(target), targetBefore);
    EXPECT_EQ(rec::FromEngine(targetRule), ruleBefore);
}

TEST_F(RecordsTest, CorruptedAndForeignTextIsRefused) {
    auto target = NewGroup("Victim");
    auto condition = FullCondition(target);
    const auto before = rec::FromEngine(target);
    // A group is its condition count followed by the conditions. A condition is its requirement
    // count, its description and its requirements. In 1:1:"d"7:1:70000:1: that gives one condition
    // with one requirement, described as d, of type 7, whose second number is out of range.
    const char* groups[] = {
        "",
        "hello world",
        "{\"json\": 1}",
        "12345",
        "-2:",                           // a negative count
        "2:0:\"a\"",                     // two conditions announced, one there
        "1:1:\"d\"7:1:70000:1:",         // a time beyond 16 bits
        "1:1:\"d\"9:1:1:1:1:1:-40000:",  //
        "1:0:\"bad \\q escape\"",        // an escape the encoder never writes
        "1:0:\"line\nbreak\"",           // a control character
        "1:-3:",                         // a condition count below -1
        "1:1:\"d\"1:4:\"g\"",            // a requirement cut short
        "1:1:\"d\"5:12:",                // a long where a string belongs
        "\"1\":",                        //
        "1:0:\"unterminated",            //
    };
    for (const char* text : groups) {
        clsMyClipboardStr in(app);
        in.Str(text);
        EXPECT_FALSE(in.GetGroupDef(*target)) << text;
        // This second read starts from the beginning only because the refused group read did not
        // move the position. Read as a condition, the leading group count is taken for a
        // requirement count, and a digit then stands where the description must begin.
        EXPECT_FALSE(in.GetCondition(*condition)) << text;
        EXPECT_EQ(in.Encoder().ReadPosition(), 1) << text;
    }
    // The condition belongs to the target group, so one comparison covers both kinds of read.
    EXPECT_EQ(rec::FromEngine(target), before);

    const char* locations[] = {"",
                               "junk",
                               "9:\"Admins (50)\"",
                               "0:\"x (1)\"",
                               "1:",
                               "1:\"Admins (50)\"x:",
                               "7:\"Draft\"\"\"\"Default\"",
                               "3:\"Draft\"\"\""};
    for (const char* text : locations) {
        clsMyClipboardStr in(app);
        in.Str(text);
        EXPECT_EQ(in.GetConditionLocation(*set), nullptr) << text;
        // Setting the text again puts the read position back to the start, so this check does not
        // depend on how far the condition read got.
        in.Str(text);
        EXPECT_EQ(in.GetGroupDefSetLocation(), nullptr) << text;
    }
    // Group categories are 1 to 5.
    for (const char* text : {"0:", "6:", "-1:", "x:"}) {
        clsMyClipboardStr in(app);
        in.Str(text);
        EXPECT_EQ(in.GetGroupDefsLocation(*set), nullptr) << text;
    }
}

}  // namespace
