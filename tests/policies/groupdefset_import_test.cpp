// clsGroupDefSets.Import: the set file read as data, its content checked
// against the model, the set created under a free name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "support/ConsoleTest.h"
#include "support/ScenarioFolder.h"

namespace {

namespace fs = std::filesystem;
using vrdeng50::Ptr;

// Gives the engine's code of the error f throws, or 0 when it throws nothing, so comparing with an
// error code also proves that the call failed. An exception of another type is not caught and
// fails the test.
int32_t EngineCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return vrdeng50::EngineCode(e.Number());
    }
    return 0;
}

class GroupDefSetImport : public support::ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        StartScenario("scenario1");
    }
    Ptr<vrdeng50::clsPolicy> WorkPolicy() {
        return app->PolicySection(vrdeng50::pstWork)->ItemByName("Work policy");
    }
    // Binary mode keeps line breaks and NUL bytes as given. The stream is a temporary, so the file
    // is closed and complete before its path is returned. Writing a name again replaces the
    // earlier content, which the loops below rely on.
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = fs::path(dir_.path()) / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Wraps the groups in a document with a valid format and name, so a test varies one part only.
    // The text is put in as it stands, and may therefore be wrong on purpose.
    static std::string WithGroups(const std::string& groups) {
        return R"({"format": "vorlane.groupdefset/1", "name": "x", "groups": )" + groups + "}";
    }
};

TEST_F(GroupDefSetImport, AValidFileBecomesASetWithItsGroupsUnderTheGivenName) {
    auto sets = WorkPolicy()->GroupDefSets();
    int32_t before = sets->Count();
    auto set = sets->Import(ENGINE_TESTDATA_DIR "/editrequirement/2_G_AIX_group", "Servers");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Name(), "Servers");
    EXPECT_EQ(sets->Count(), before + 1);
    // The new set goes to the end of the list, so it is found at the old count plus one.
    EXPECT_EQ(sets->Item(before + 1)->Name(), "Servers");
    ASSERT_EQ(set->Who()->Count(), 1);
    auto admins = set->Who()->ItemByIndex(1);
    EXPECT_EQ(admins->Name(), "AIX admins");
    EXPECT_EQ(admins->Significance(), 70);
    auto req = admins->Conditions()->Item(1)->Item(1);
    EXPECT_EQ(req->RequirementType(), 1);
    EXPECT_EQ(req->Field(), 4);
    EXPECT_EQ(req->Value(), "root");
    ASSERT_EQ(set->OnWhat()->Count(), 1);
    EXPECT_EQ(set->OnWhat()->ItemByIndex(1)->Conditions()->Item(1)->Item(1)->Value(), "/etc");
    // A category the file has no groups for is there and empty.
    EXPECT_EQ(set->What()->Count(), 0);

    // A platform's sets take one too; a time range keeps its days and times.
    auto platformSets = WorkPolicy()->Platforms()->Item(1)->GroupDefSets();
    // This file names the set 'x' and gives no significance. The set still gets the name passed to
    // the import, and the groups get a significance of 50, as checked below for the first one.
    std::string when =
        Write("when.grf", WithGroups(R"([{"category": 3, "name": "Office hours", "conditions": [
        {"requirements": [{"type": 9, "fromDay": 2, "fromHour": 9, "fromMinute": 0, "toDay": 6, "toHour": 16, "toMinute": 59}]}]},
        {"category": 1, "name": "Of admins", "conditions": [{"requirements": [{"type": 1, "field": 4, "groupRef": "AIX admins"}]}]}])"));
    auto timed = platformSets->Import(when, "Hours");
    auto range = timed->When()->ItemByIndex(1)->Conditions()->Item(1)->Item(1);
    EXPECT_EQ(timed->When()->ItemByIndex(1)->Significance(), 50);
    EXPECT_EQ(range->FromDay(), 2);
    EXPECT_EQ(range->FromHour(), 9);
    EXPECT_EQ(range->FromMinute(), 0);
    EXPECT_EQ(range->ToDay(), 6);
    EXPECT_EQ(range->ToHour(), 16);
    EXPECT_EQ(range->ToMinute(), 59);
    // An older file's group reference is the field name.
    EXPECT_EQ(timed->Who()->ItemByIndex(1)->Conditions()->Item(1)->Item(1)->FieldName(), "AIX admins");
}

// What Export writes is read again: a set of the policy (named when it holds
// several), and its policy rules and attention rules into another policy.
TEST_F(GroupDefSetImport, AnExportedPolicyGivesItsSetsAndItsRules) {
    auto source = WorkPolicy();
    std::vector<std::string> names;
    // The policy's own sets come first and then those of its platforms, platform by platform. The
    // comparison with SetsInExport below depends on this order.
    for (auto& set : source->GroupDefSets()->Items()) names.push_back(set->Name());
    for (auto& platform : source->Platforms()->Items())
        for (auto& set : platform->GroupDefSets()->Items()) names.push_back(set->Name());
    ASSERT_FALSE(names.empty());
    const std::string file = source->Export();
    EXPECT_EQ(vrdeng50::clsGroupDefSets::SetsInExport(file), names);
    // A file holding a single set is no export of a policy, so it gives no names to choose from.
    EXPECT_TRUE(vrdeng50::clsGroupDefSets::SetsInExport(ENGINE_TESTDATA_DIR "/editrequirement/2_G_AIX_group")
                    .empty());

    auto target = app->PolicySection(vrdeng50::pstWork)->Add("Imported");
    auto sets = target->GroupDefSets();
    const auto first = source->GroupDefSets()->Items().front();
    // With one set in the export no name is needed, and the empty string is passed. With several,
    // the third argument says which one to take; the second is the name the copy gets.
    auto copy = sets->Import(file, "Copied", names.size() == 1 ? std::string() : first->Name());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Copied");
    // Categories are numbered from 1 to 5, and each is compared by group name, significance and
    // number of conditions, in order.
    for (int32_t category = 1; category <= 5; ++category) {
        SCOPED_TRACE(category);
        auto from = first->GroupDefs(category), to = copy->GroupDefs(category);
        // A differing count must stop the test here, because the loop below uses the source's
        // count to index the copy.
        ASSERT_EQ(to->Count(), from->Count());
        for (int32_t g = 1; g <= from->Count(); ++g) {
            EXPECT_EQ(to->ItemByIndex(g)->Name(), from->ItemByIndex(g)->Name());
            EXPECT_EQ(to->ItemByIndex(g)->Significance(), from->ItemByIndex(g)->Significance());
            EXPECT_EQ(to->ItemByIndex(g)->Conditions()->Count(), from->ItemByIndex(g)->Conditions()->Count());
        }
    }
    // Leaving the set name out is an error only when there is a choice, so this check is skipped
    // for an export with one set.
    if (names.size() > 1) {
        EXPECT_EQ(EngineCodeOf([&] { sets->Import(file, "Unnamed"); }), vrdeng50::code::FileUnusable);
    }
    EXPECT_EQ(EngineCodeOf([&] { sets->Import(file, "Missing", "No such set"); }),
              vrdeng50::code::FileUnusable);

    auto rules = target->EventRuleSet();
    // The two calls bring over the two kinds of rules, one kind each. The new policy has no rules
    // of its own, so the lists can be compared whole afterwards.
    rules->ImportPolicyWizardFile(file, 1);
    rules->ImportPolicyWizardFile(file, 2);
    // A rule is reduced to its ID, first field and severity, joined by slashes. The lists are
    // compared as vectors, so the order of the rules counts too.
    auto ids = [](const Ptr<vrdeng50::clsEventRules>& list) {
        std::vector<std::string> out;
        for (auto& r : list->Items())
            out.push_back(r->ID() + "/" + r->Field(1) + "/" + std::to_string(r->Severity()));
        return out;
    };
    EXPECT_EQ(ids(rules->PolicyRules()), ids(source->EventRuleSet()->PolicyRules()));
    EXPECT_EQ(ids(rules->AttentionRules()), ids(source->EventRuleSet()->AttentionRules()));
}

// The cases vary the content of a file that can be read, from broken JSON to values just outside a
// range: category 6 where 1 to 5 exist, day 0 or 8, hour 24, minute 60. A key the model does not
// know is refused as well, not skipped.
TEST_F(GroupDefSetImport, ContentTheModelRefusesCreatesNothing) {
    // The prefix leaves five brackets open: groups, group, conditions, condition and requirements.
    // A case that uses it adds one requirement and closes them with ]}]}], so the JSON stays well
    // formed and the value is what gets refused.
    const std::string requirement = R"([{"category": 1, "name": "G", "conditions": [{"requirements": [)";
    struct Case {
        const char* what;
        // The NUL case passes its length because a string made from the literal alone would end at
        // the NUL: 35 characters of JSON and the NUL make 36.
        std::string text;
    } cases[] = {
        {"not JSON", "{format: 1"},
        {"no object", "[1, 2]"},
        {"another format", R"({"format": "vorlane.groupdefset/2", "groups": []})"},
        {"no format", R"({"groups": []})"},
        {"groups not a list", WithGroups(R"({"category": 1})")},
        {"a category of 6", WithGroups(R"([{"category": 6, "name": "G"}])")},
        {"no category", WithGroups(R"([{"name": "G"}])")},
        {"an empty name", WithGroups(R"([{"category": 1, "name": ""}])")},
        {"a name with a line break", WithGroups(R"([{"category": 1, "name": "a\nb"}])")},
        {"a name twice", WithGroups(R"([{"category": 1, "name": "G"}, {"category": 1, "name": "G"}])")},
        {"a significance of 9", WithGroups(R"([{"category": 1, "name": "G", "significance": 9}])")},
        {"a significance as text", WithGroups(R"([{"category": 1, "name": "G", "significance": "50"}])")},
        {"a type of 12", WithGroups(requirement + R"({"type": 12}]}]}])")},
        {"no type", WithGroups(requirement + R"({"field": 1}]}]}])")},
        {"a field of 13", WithGroups(requirement + R"({"type": 1, "field": 13}]}]}])")},
        {"a day of 8", WithGroups(requirement + R"({"type": 9, "fromDay": 8}]}]}])")},
        {"a day of 0", WithGroups(requirement + R"({"type": 9, "toDay": 0}]}]}])")},
        {"an hour of 24", WithGroups(requirement + R"({"type": 9, "fromHour": 24}]}]}])")},
        {"a minute of 60", WithGroups(requirement + R"({"type": 9, "toMinute": 60}]}]}])")},
        {"a field the model does not know", WithGroups(requirement + R"({"type": 9, "fromTime": 900}]}]}])")},
        {"a reserved group name", WithGroups(R"([{"category": 1, "name": "Other sources"}])")},
        {"a group name with a slash", WithGroups(R"([{"category": 1, "name": "a/b"}])")},
        {"a value with a tab", WithGroups(requirement + R"({"type": 1, "value": "a\tb"}]}]}])")},
        {"a description with a control character",
         WithGroups(R"([{"category": 1, "name": "G", "conditions": [{"description": "\u0007"}]}])")},
        {"too deep", WithGroups(requirement + R"({"type": 1, "value": [[[[1]]]]}]}]}])")},
        {"a NUL byte", std::string("{\"format\": \"vorlane.groupdefset/1\"}\0", 36)},
    };
    auto sets = WorkPolicy()->GroupDefSets();
    int32_t before = sets->Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Write("bad.grf", c.text);
        EXPECT_EQ(EngineCodeOf([&] { sets->Import(path, "Imported"); }), vrdeng50::code::FileUnusable);
        // The count is checked after each case, so a set created first and refused later would
        // show at the case that caused it.
        EXPECT_EQ(sets->Count(), before);
    }
    // Blanks after the closing brace are allowed in JSON, so the content is valid and the size
    // alone is the reason to refuse it: 1,048,576 blanks on top of the document.
    std::string big = WithGroups("[]") + std::string(1024 * 1024, ' ');
    std::string path = Write("big.grf", big);
    EXPECT_EQ(EngineCodeOf([&] { sets->Import(path, "Imported"); }), vrdeng50::code::FileUnusable);
}

// The reference check runs on the file's set before anything of it is stored.
TEST_F(GroupDefSetImport, ASetTheReferenceCheckWouldRefuseIsNotImported) {
    // Builds a group with one condition and two requirements. The first is a plain value and the
    // second refers to another group, which is why the expected messages speak of requirement 2 of
    // condition 1.
    auto group = [](const char* name, int category, const char* refersTo) {
        return std::string(R"({"category": )") + std::to_string(category) + R"(, "name": ")" + name +
               R"(", "conditions": [{"requirements": [{"type": 1, "field": 4, "value": "root"}, {"type": 5, "value": ")" +
               refersTo + R"("}]}]})";
    };
    // A reference is looked up among the groups of the same category, so a Who group naming B
    // fails when B is in category 2. A naming B while B names A is a circle. 'B (50)' does find B:
    // the reference carries the significance, and a group without one in the file gets 50.
    struct Case {
        const char* what;
        std::string groups;
        std::string told;  // "" when it is imported
    } cases[] = {
        {"a group no set has", "[" + group("A", 1, "Missing") + "]",
         "its requirement 2 of condition 1 of group 'A' is in error: Who group 'A' refers to non-existing "
         "group 'Missing'."},
        {"a group of another category", "[" + group("A", 1, "B") + ", " + group("B", 2, "A") + "]",
         "its requirement 2 of condition 1 of group 'A' is in error: Who group 'A' refers to non-existing "
         "group 'B'."},
        {"two groups naming each other", "[" + group("A", 1, "B") + ", " + group("B", 1, "A") + "]",
         "its requirement 2 of condition 1 of group 'A' is in error: Circular references between Who groups "
         "'A' and 'B'."},
        {"a group the set has", "[" + group("A", 1, "B (50)") + R"(, {"category": 1, "name": "B"}])", ""},
    };
    auto sets = WorkPolicy()->GroupDefSets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken anew for each case, because the last one adds a set.
        const int32_t before = sets->Count();
        const std::string path = Write("refs.grf", WithGroups(c.groups));
        try {
            sets->Import(path, "Imported");
            // Reaching this line means that the import went through, so it fails for a case that
            // has a message to expect.
            EXPECT_EQ(c.told, "");
            EXPECT_EQ(sets->Count(), before + 1);
        } catch (const rt::Error& e) {
            EXPECT_EQ(vrdeng50::EngineCode(e.Number()), vrdeng50::code::FileUnusable);
            // The description has to name the file and give the reason right behind it, so the
            // search is for both as one text.
            EXPECT_NE(e.Description().find("The file '" + path + "' cannot be used: " + c.told),
                      std::string::npos)
                << e.Description();
            EXPECT_EQ(sets->Count(), before);
        }
    }
}

// A policy one of whose sets the reference check refuses stays a work policy.
TEST_F(GroupDefSetImport, APolicyWithABrokenSetIsNotCommitted) {
    // The group of category 2 refers to a group 'Gone' that the set does not have. The same set is
    // used on a policy and on a platform, since the commit has to check both places.
    nlohmann::json broken =
        nlohmann::json::parse(R"({"name": "Broken", "groups": [{"category": 2, "name": "Files",
        "conditions": [{"requirements": [{"type": 6, "value": "Gone"}]}]}]})");
    // In this brace form, a list of pairs that begin with a string becomes an object and another
    // list becomes an array. The extra braces around broken therefore make an array of one set.
    nlohmann::json doc = {
        {"base", "scenario1"},
        {"policies",
         {{{"name", "On the policy"}, {"section", 3}, {"sets", {broken}}},
          {{"name", "On a platform"}, {"section", 3}, {"platforms", {{{"name", "nt"}, {"sets", {broken}}}}}},
          {{"name", "Sound"}, {"section", 3}, {"sets", {{{"name", "Fine"}}}}}}}};
    // The folder object lives to the end of the test, so the written scenario stays in place while
    // the application works with it.
    support::ScenarioFolder data;
    data.Write("brokenset", doc.dump());
    StartScenario("brokenset");
    for (const char* name : {"On the policy", "On a platform"}) {
        SCOPED_TRACE(name);
        auto policy = app->PolicySection(vrdeng50::pstWork)->ItemByName(name);
        ASSERT_NE(policy, nullptr);
        try {
            policy->Commit();
            // A commit that goes through throws nothing, so without this line the case would pass
            // unnoticed.
            ADD_FAILURE() << "committed";
        } catch (const rt::Error& e) {
            EXPECT_EQ(vrdeng50::EngineCode(e.Number()), vrdeng50::code::SetReferenceError);
            // rfind with position 0 looks at the start of the text only, so 0 means that the
            // description begins with this message. Further text may follow.
            EXPECT_EQ(e.Description().rfind("Reference error in Group Definition Set 'Broken'\r\nWhat group "
                                            "'Files' refers to non-existing group 'Gone'.",
                                            0),
                      0u)
                << e.Description();
        }
        // After the refusal the policy must still be a work policy, not one left halfway.
        EXPECT_EQ(policy->PolicyType(), vrdeng50::pstWork);
    }
    // The sound policy comes from the same scenario and does commit, which shows that the two
    // refusals are due to the broken set.
    auto sound = app->PolicySection(vrdeng50::pstWork)->ItemByName("Sound");
    sound->Commit();
    EXPECT_EQ(sound->PolicyType(), vrdeng50::pstCommitted);
}

// Names are compared without regard to case, and the spelling asked for is kept. 'default' meets
// 'Default' and becomes 'default-2'. 'Default' then finds both itself and 'Default-2' taken, the
// latter by 'default-2', and becomes 'Default-3'.
TEST_F(GroupDefSetImport, ANameTakenAlreadyGetsASuffixAndABadNameIsRefused) {
    auto sets = WorkPolicy()->GroupDefSets();  // holds "Default"
    std::string path = Write("ok.grf", WithGroups("[]"));
    EXPECT_EQ(sets->Import(path, "default")->Name(), "default-2");
    EXPECT_EQ(sets->Import(path, "Default")->Name(), "Default-3");
    EXPECT_EQ(sets->Import(path, "Fresh")->Name(), "Fresh");
    // The file is valid here, so the error is about the name and differs from the one for unusable
    // files. A bad name is refused and gets no suffix.
    for (const char* bad : {"", "a/b", "semi;colon", "dots.too"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(EngineCodeOf([&] { sets->Import(path, bad); }), vrdeng50::code::InvalidName);
    }
}

TEST_F(GroupDefSetImport, OnlyAWorkPolicyTakesIt) {
    std::string path = Write("ok.grf", WithGroups("[]"));
    // The file would be accepted by a work policy, so the error can come from the policy's state
    // alone.
    auto committed = app->PolicySection(vrdeng50::pstCommitted)->Item(1)->GroupDefSets();
    int32_t before = committed->Count();
    EXPECT_EQ(EngineCodeOf([&] { committed->Import(path, "X"); }), vrdeng50::code::ReadOnlyPolicy);
    EXPECT_EQ(committed->Count(), before);
}

TEST_F(GroupDefSetImport, WithoutTheEditRoleNothingIsRead) {
    // A separate application object in unit test mode supplies the user and password for the
    // scenario, so neither is written here.
    auto probe = vrdeng50::clsApplication::Create();
    probe->UnitTestMode(true);
    StartScenario("noedpolrole", probe->TestSetting("test.user"), probe->TestSetting("test.password"));
    std::string path = Write("ok.grf", WithGroups("[]"));
    // The sets are fetched after the second StartScenario, so they belong to the session of that
    // user. The file is valid, which leaves the rights as the reason for the error.
    auto sets = WorkPolicy()->GroupDefSets();
    EXPECT_EQ(EngineCodeOf([&] { sets->Import(path, "X"); }), vrdeng50::code::InsufficientRights);
}

// A missing file gives 53 and a missing folder on the way 76. Something that exists but is no
// ordinary file, such as a folder, a FIFO or a device, gives 75, and a path with a line break 52.
TEST_F(GroupDefSetImport, FilesThatCannotBeReadGiveTheFileErrorsNamingTheFile) {
    auto sets = WorkPolicy()->GroupDefSets();
    std::string fifo = (fs::path(dir_.path()) / "fifo").string();
    // Opening a FIFO for reading normally waits for a writer, and none comes here. The import has
    // to notice what the path is before it waits on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = (fs::path(dir_.path()) / "zero.grf").string();
    // The link has an ordinary file name but leads to a device whose data never ends, so looking
    // at the name or at the link alone is not enough.
    fs::create_symlink("/dev/zero", zero);
    struct Case {
        std::string path;
        int32_t code;
        std::string named;  // how the description names the file, when not as 'path'
    } cases[] = {
        {(fs::path(dir_.path()) / "missing.grf").string(), 53, ""},
        {"", 53, "''"},
        {(fs::path(dir_.path()) / "no-folder" / "x.grf").string(), 76, ""},
        {dir_.path(), 75, ""},
        {fifo, 75, ""},
        {zero, 75, ""},
        {dir_.path() + "/a\nb.grf", 52, dir_.path() + "/a\\nb.grf"},
    };
    int32_t before = sets->Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto start = std::chrono::steady_clock::now();
        try {
            sets->Import(c.path, "X");
            ADD_FAILURE() << "imported";
        } catch (const rt::Error& e) {
            EXPECT_EQ(vrdeng50::EngineCode(e.Number()), c.code);
            // The path is expected in quotes unless the case says otherwise. A line break in it
            // appears as a backslash and an n, so the message stays on one line.
            const std::string named = c.named.empty() ? "'" + c.path + "'" : c.named;
            EXPECT_NE(e.Description().find(named), std::string::npos) << e.Description();
        }
        // The limit holds for each path and catches an import that reads or waits for long before
        // it gives up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    EXPECT_EQ(sets->Count(), before);
}

}  // namespace
