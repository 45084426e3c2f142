// Changes through the API: policies, machines, databases, users' access, the
// engine's events, and objects updated in place when another connection changes them.
#include <gtest/gtest.h>

#include <fstream>

#include "TestStore.h"
#include "engine/Engine.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts on a store of its own and
// may change it freely. The path is kept because some tests open a second connection on the same
// file to see what was really stored.
class Changes : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.path() + "/server.db";
        app = enginetest::LogOnRoot(path);
    }
    enginetest::TempDir dir;
    std::string path;
    std::shared_ptr<clsApplication> app;
};

}  // namespace

// The commit turns the work object itself into the committed one: the pointer taken before it must
// be the one found in the other section, so a caller holding the policy needs no new lookup.
TEST_F(Changes, CommitMovesTheSamePolicyObjectToTheCommittedSection) {
    auto work = app->PolicySection(3);
    auto committed = app->PolicySection(2);
    int32_t before = committed->Count();
    auto policy = work->Add("Fresh");
    EXPECT_EQ(policy->PolicyType(), pstWork);
    EXPECT_FALSE(policy->ReadOnly());
    EXPECT_EQ(policy->PolicyDate().serial, 0);
    policy->Commit();
    EXPECT_EQ(policy->PolicyType(), pstCommitted);
    EXPECT_TRUE(policy->ReadOnly());
    EXPECT_GT(policy->PolicyDate().serial, 0);
    EXPECT_EQ(committed->Count(), before + 1);
    // Positions count from 1, so Item(Count()) is the last one: the new commit goes to the end of
    // the section.
    EXPECT_EQ(committed->Item(committed->Count()), policy);
    EXPECT_EQ(work->ItemByName("Fresh"), nullptr);
    EXPECT_EQ(policy->Section(), committed);
}

// Add with a source policy makes a deep copy: the values found in the copy are checked first, then
// one is changed from 80 to 60 and the source must still say 80.
TEST_F(Changes, DuplicatingAPolicyCopiesItsContent) {
    auto source = app->PolicySection(2)->Item(1);
    auto copy = app->PolicySection(3)->Add("Duplicate of it", source);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->PolicyType(), pstWork);
    ASSERT_EQ(copy->GroupDefSets()->Count(), source->GroupDefSets()->Count());
    auto group = copy->GroupDefSets()->Item(1)->GroupDefs(gcWho)->Item("Administrators");
    EXPECT_EQ(group->Significance(), 80);
    EXPECT_EQ(group->Conditions()->Item(1)->Item(1)->Value(), "Administrator");
    EXPECT_EQ(copy->EventRuleSet()->PolicyRules()->Count(), 1);
    // The copy is edited on its own.
    group->Significance(60);
    EXPECT_EQ(source->GroupDefSets()->Item(1)->GroupDefs(gcWho)->Item("Administrators")->Significance(), 80);
    // Work names are unique, case aside.
    EXPECT_EQ(EngineCodeOf([&] { app->PolicySection(3)->Add("DRAFT"); }), code::NameExists);
    EXPECT_EQ(EngineCodeOf([&] { app->PolicySection(3)->Add("bad/name"); }), code::InvalidName);
}

// Indexes are read from objects held across Add, MoveTo and Remove, so they must follow the shifts
// of the whole list, not only that of the item moved.
TEST_F(Changes, PolicyItemsKeepTheirIndexesCurrent) {
    auto policy = app->PolicySection(3)->ItemByName("Draft");
    auto set = policy->GroupDefSets()->Item(1);
    auto who = set->GroupDefs(gcOnWhat);  // empty in the demo store
    auto a = who->Add("A", 40), b = who->Add("B", 0), c = who->Add("C", 99);
    // The 0 given to Add comes back as 10: a significance that is too low is raised, not refused.
    EXPECT_EQ(b->Significance(), 10);
    EXPECT_EQ((std::vector<int32_t>{a->Index(), b->Index(), c->Index()}), (std::vector<int32_t>{1, 2, 3}));
    c->MoveTo(1);
    // Moving c from 3 to 1 pushes a from 1 to 2 and b from 2 to 3.
    EXPECT_EQ((std::vector<int32_t>{c->Index(), a->Index(), b->Index()}), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(who->ItemByIndex(1), c);
    who->Remove("A");
    EXPECT_EQ(b->Index(), 2);
    EXPECT_FALSE(a->ExistsOnServer());
    // Conditions and requirements, as a paste fills them.
    auto cond = b->Conditions()->NewCondition();
    cond->Description("weekdays");
    auto r1 = cond->AddRequirement();
    // After the field number 9 come day 1 at 8:30 and day 5 at 17:00; the getters below read parts
    // of both ends back.
    r1->ChangeByTime(9, 1, 8, 30, 5, 17, 0);
    auto r2 = cond->AddRequirement();
    r2->ChangeByField(1, 4, "root");
    EXPECT_EQ(r1->FromMinute(), 30);
    EXPECT_EQ(r1->ToDay(), 5);
    EXPECT_EQ(r1->FromHour(), 8);
    EXPECT_EQ(r1->ToHour(), 17);
    EXPECT_EQ(r2->Index(), 2);
    r2->MoveTo(1);
    EXPECT_EQ(r2->Index(), 1);
    EXPECT_EQ(cond->Item(1), r2);
    EXPECT_EQ(r2->Parent(), cond);
    // Rules of the two lists are numbered apart.
    auto rules = policy->EventRuleSet();
    auto p1 = rules->PolicyRules()->Add();
    auto t1 = rules->AttentionRules()->Add();
    EXPECT_EQ(p1->Index(), 4);  // after the demo store's three and two
    EXPECT_EQ(t1->Index(), 3);
    p1->Field(1, "B");
    EXPECT_EQ(p1->Field(1), "B");
    EXPECT_EQ(p1->Field(7), "");
    EXPECT_EQ(t1->Parent(), rules->AttentionRules());
}

// The handlers run inside CheckReferences, so seen is complete when the call returns. Of the three
// requirements only the two with missing names are reported, in the order they were added.
TEST_F(Changes, ReferenceErrorsAreRaisedOnePerErrorAndHonourCancel) {
    auto set = app->PolicySection(3)->ItemByName("Draft")->GroupDefSets()->Item(1);
    auto g = set->GroupDefs(gcWho)->Add("Users", 50);
    auto cond = g->Conditions()->NewCondition();
    cond->AddRequirement()->ChangeByInOut(5, "Missing1");
    cond->AddRequirement()->ChangeByInOut(6, "Administrators");
    cond->AddRequirement()->ChangeByInOut(5, "Missing2");
    std::vector<std::string> seen;
    int token = set->ReferenceError.Bind([&](int32_t type, Ptr<clsRequirement> r, bool& cancel) {
        EXPECT_EQ(type, 2);
        seen.push_back(r->Value());
        (void)cancel;
    });
    set->CheckReferences(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Missing1", "Missing2"}));
    // The first handler has to go: left bound, it would also write to seen and the list would hold
    // Missing1 twice.
    set->ReferenceError.Unbind(token);
    seen.clear();
    set->ReferenceError.Bind([&](int32_t, Ptr<clsRequirement> r, bool& cancel) {
        seen.push_back(r->Value());
        cancel = true;
    });
    set->CheckReferences(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Missing1"}));
}

// A taken group name gives a null pointer, while bad arguments for a machine raise an engine
// error, so callers must be ready for both.
TEST_F(Changes, MachinesAndGroups) {
    auto root = app->AgentsRoot();
    auto groups = root->AgentGroups();
    auto lab = groups->Add("Lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(groups->Add("lab"), nullptr);              // the name is taken
    EXPECT_EQ(lab->AgentGroups()->Add("Sub"), nullptr);  // groups only below the root
    auto m =
        lab->Agents()->Add("LAB01", "10.9.0.1", 5400, agtActuator, app->OSTypes()->Item(1), "lab01.example");
    EXPECT_EQ(m->ID().rfind("12.1.", 0), 0u);
    EXPECT_EQ(m->Group(), lab);
    EXPECT_EQ(m->OSType(), app->OSTypes()->Item(1));
    EXPECT_EQ(EngineCodeOf([&] { lab->Agents()->Add("LAB02", "", 5400, agtActuator, nullptr, ""); }),
              code::InvalidAddress);
    EXPECT_EQ(EngineCodeOf([&] { lab->Agents()->Add("LAB02", "x", 70000, agtActuator, nullptr, ""); }),
              code::InvalidArgument);
    EXPECT_EQ(
        EngineCodeOf([&] { lab->Agents()->Add(std::string(40, 'X'), "x", 1, agtActuator, nullptr, ""); }),
        code::InvalidName);
    // A client-only removal hides the machine until the next full reload.
    lab->Agents()->RemoveItem(m);
    EXPECT_EQ(lab->Agents()->Count(), 0);
    EXPECT_TRUE(m->ExistsOnServer());
    app->RefreshSystemData();
    EXPECT_EQ(lab->Agents()->Count(), 1);
    // Without its system agent the machine stands in the root group.
    m->RemoveSysAgent();
    EXPECT_FALSE(m->HasSysAgent());
    EXPECT_EQ(m->Group(), root);
    m->AddSysAgent("10.9.0.1", 5401, nullptr);
    EXPECT_EQ(m->SysAgent()->Port(), 5401);
    // Puts the machine back into the group, so that the removal below has something to move to the
    // root.
    m->MoveToGroup(lab);
    // Deleting a group keeps its machines, in the root group.
    groups->Remove(lab);
    EXPECT_FALSE(lab->Exists());
    EXPECT_EQ(m->Group(), root);
    auto again = groups->Add("Lab");
    // lab is still held, so the two pointers can be compared: the old object is not brought back
    // to life for the same name.
    EXPECT_NE(again, lab);  // a group created again is a new object
    // Removing a machine takes its sources out of every database.
    auto gem1 = app->Databases()->Item("GEM1");
    int32_t count = gem1->LogPlatformInstances()->Count();
    auto fin = app->GetAgentByName("FINSRV01");
    EXPECT_TRUE(app->GetAgentGroupByName("Finance")->Agents()->Remove(fin));
    EXPECT_EQ(gem1->LogPlatformInstances()->Count(), count - 1);
    EXPECT_EQ(app->GetAgentByName("FINSRV01"), nullptr);
}

// Source names are unique per host, with case ignored: the same name is tried for the machine
// itself, for two remote hosts and for one not used yet.
TEST_F(Changes, EventSourcesOfAMachine) {
    auto m = app->GetAgentByName("FINWS07");
    auto sources = m->LogPlatformInstances();
    auto windows = app->OSTypes()->ItemByName("Microsoft Windows");
    auto type = windows->PlatformTypes()->ItemByName("Oracle");
    // With no name given the source takes that of its platform type, and Name() puts the machine
    // in front: FINWS07 and Oracle.
    auto oracle = sources->Add(type, "", "", false, "");
    EXPECT_EQ(oracle->ActivePlatformName(), "Oracle");
    EXPECT_EQ(oracle->Name(), "FINWS07 Oracle");
    EXPECT_EQ(oracle->PlatformType(), type);
    EXPECT_EQ(oracle->CollectSchedule(), nullptr);
    // The new source answers null for its schedule until this call, so it must come before any
    // change to the schedule.
    oracle->LoadCollectSchedule();
    auto collect = oracle->CollectSchedule();
    ASSERT_NE(collect, nullptr);
    collect->SetFrequently(15);
    oracle->SaveCollectSchedule();
    EXPECT_EQ(EngineCodeOf([&] { sources->Add(type, "oracle", "", false, ""); }), code::NameExists);
    // A name is the machine's own: remote sources of other machines may share it, one remote machine may not.
    auto remote = sources->Add(type, "Oracle", "DBHOST09", true, "");
    auto second = sources->Add(type, "Oracle", "DBHOST10", true, "");
    EXPECT_EQ(EngineCodeOf([&] { sources->Add(type, "ORACLE", "dbhost09", true, ""); }), code::NameExists);
    // EngineCodeOf gives 0 when nothing is raised. The rename changes only the case, and no other
    // source stands for DBHOST10 with that name.
    EXPECT_EQ(EngineCodeOf([&] { second->Rename("oracle"); }), 0);
    // The wizards' name check follows the same rule.
    clsNameCheck check;
    EXPECT_TRUE(check.IsNameInUse(m, "ORACLE", "dbhost09"));
    EXPECT_FALSE(check.IsNameInUse(m, "Oracle", "DBHOST11"));
    EXPECT_TRUE(check.IsNameInUse(m, "Oracle", "FINWS07"));
    EXPECT_FALSE(check.IsNameInUse(m, "Microsoft Windows", "DBHOST11"));
    EXPECT_TRUE(check.IsNameInUse(m, "Oracle", ""));
    sources->Remove(remote);
    sources->Remove(second);
    oracle->Rename("Oracle 2");
    EXPECT_EQ(rt::ObjectPtr(oracle)->GetProperty("ActivePlatformName"), rt::Variant("Oracle 2"));
    oracle->Active(false);
    EXPECT_FALSE(oracle->Active());
    auto gem2 = app->Databases()->Item("GEM2");
    gem2->LogPlatformInstances()->Add(oracle);
    EXPECT_EQ(oracle->DatabaseCount(), 1);
    EXPECT_TRUE(gem2->LogPlatformInstances()->Contains(oracle));
    sources->Remove(oracle);
    EXPECT_FALSE(oracle->Exists());
    EXPECT_FALSE(gem2->LogPlatformInstances()->Contains(oracle));
    EXPECT_EQ(oracle->Name(), "FINWS07 Oracle 2");  // still answered after removal
    // Reopened, the collect schedule of another source is what was saved.
    auto first = sources->Item(1);
    first->CollectSchedule()->SetWeekly(2, rt::Date{0.25});
    first->SaveCollectSchedule();
    auto other = enginetest::LogOnRoot(path);
    auto saved = other->GetAgentByName("FINWS07")->LogPlatformInstances()->Item(1)->CollectSchedule();
    int32_t wd = 0, interval = 0;
    rt::Date t{};
    EXPECT_TRUE(saved->IsWeekly(wd, t, interval));
    EXPECT_EQ(wd, 2);
}

// The new database goes through schedule, access and removal, and the object is held throughout,
// since it must still answer with its name once it is gone.
TEST_F(Changes, DatabasesAndUserAccess) {
    auto dbs = app->Databases();
    int32_t gems = dbs->GemDbCount();
    auto db = dbs->Add("GEM9", "200", "");
    EXPECT_EQ(db->Status(), dbsNotLoaded);
    EXPECT_EQ(dbs->GemDbCount(), gems + 1);
    EXPECT_EQ(EngineCodeOf([&] { dbs->Add("gem9", "200", ""); }), code::NameExists);
    EXPECT_EQ(EngineCodeOf([&] { dbs->Add("GEM 10", "200", ""); }), code::InvalidName);
    EXPECT_EQ(EngineCodeOf([&] { dbs->Add("GEM10", "lots", ""); }), code::InvalidArgument);
    db->SlidingDays("8");
    EXPECT_EQ(db->SlidingDays(), "8");
    // SlidingDays is text but must be a whole number: the 8 at the start does not save the
    // trailing x.
    EXPECT_EQ(EngineCodeOf([&] { db->SlidingDays("8x"); }), code::InvalidArgument);
    // A working copy of the load schedule keeps the owning database (for its SlidingDays).
    auto copy = std::make_shared<clsSchedule>();
    copy->CopyFrom(db->LoadSchedule());
    EXPECT_EQ(copy->OwnerDatabase(), db);
    copy->SetDaily(1, rt::Date{0.5});
    copy->Sliding(true);
    db->LoadSchedule()->CopyFrom(copy);
    db->LoadSchedule()->Save();
    auto users = app->Users();
    auto ivy = users->Add("ivy", "pw-of-ivy", "pw-of-ivy");
    ivy->Databases()->Add(db);
    EXPECT_EQ(ivy->Databases()->Item(1), db);  // the objects of Databases
    db->RevokeAllUsers();
    EXPECT_EQ(ivy->Databases()->Count(), 0);
    db->GrantAllUsers();
    EXPECT_TRUE(ivy->Databases()->Contains(db));
    dbs->Remove("GEM9");
    EXPECT_FALSE(db->Exists());
    EXPECT_EQ(db->Name(), "GEM9");
    EXPECT_EQ(ivy->Databases()->Count(), 0);
    // The limit of GEM databases.
    for (int i = dbs->GemDbCount(); i < 32; ++i) dbs->Add("X" + std::to_string(i), "10", "");
    // The loop above stopped at 32 databases, so this would be the 33rd.
    EXPECT_EQ(EngineCodeOf([&] { dbs->Add("ONEMORE", "10", ""); }), code::DatabaseLimit);
}

// A lookup by name first takes up what other connections committed; the objects already held are
// then changed, not replaced.
TEST_F(Changes, HeldObjectsAreUpdatedInPlaceWhenAnotherConnectionChangesThem) {
    auto m = app->GetAgentByName("FINWS07");
    auto group = app->GetAgentGroupByName("Unix");
    auto other = enginetest::LogOnRoot(path);
    other->GetAgentByName("FINWS07")->Rename("FINWS70");
    other->GetAgentGroupByName("Unix")->Name("Unix servers");
    EXPECT_EQ(app->GetAgentByName("FINWS70"), m);  // the same object, renamed
    EXPECT_EQ(m->Name(), "FINWS70");
    EXPECT_EQ(group->Name(), "Unix servers");
    // The change lists carry the changes: no reload is asked for.
    EXPECT_TRUE(app->StatusList(0)->IncrementalValid(0));
    EXPECT_TRUE(app->StatusList(1)->IncrementalValid(1));
    app->RefreshSystemData();
    app->RefreshAuditData();
    EXPECT_TRUE(app->StatusList(0)->IncrementalValid(0));
    other->AgentsRoot()->AgentGroups()->Remove(other->GetAgentGroupByName("Unix servers"));
    // Called for its effect only: it makes app take up the removal, which the held group would not
    // look for by itself.
    app->AgentsRoot();
    EXPECT_FALSE(group->Exists());
}

// Browse results are not raised within the call that causes them. They go to the poster, or
// without one to a queue that DeliverPostedEvents empties.
TEST_F(Changes, BrowseEventsArriveThroughThePoster) {
    auto browse = app->NetworkBrowse();
    EXPECT_NE(browse, app->NetworkBrowse());
    std::vector<int32_t> results;
    browse->BrowseResult.Bind([&](int32_t r) { results.push_back(r); });
    std::vector<std::function<void()>> posted;
    SetEventPoster([&](std::function<void()> f) { posted.push_back(std::move(f)); });
    browse->StartBrowse();
    EXPECT_TRUE(browse->Browsing());
    EXPECT_TRUE(results.empty());  // nothing during the call
    for (auto& f : posted) f();
    EXPECT_EQ(results, (std::vector<int32_t>{brEnded}));
    EXPECT_FALSE(browse->Browsing());
    // The poster refers to the local vector, so it must be taken away before the test ends.
    SetEventPoster(nullptr);
    browse->DetectOS("no host;name");  // not looked up: answered at once
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(DeliverPostedEvents(), 1u);
    EXPECT_EQ(results.back(), brFailed);
}

// The input has four machine lines beside a comment and a blank one. One is bad and the fourth is
// cancelled, so errors, progress and the stop can be told apart in a single run.
TEST_F(Changes, BatchDefinitionReportsThroughItsEventsAndHonoursCancel) {
    std::string file = dir.path() + "/machines.txt";
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(file) << "# name;address;port;group\n"
                        << "BATCH1;10.8.0.1;5400;Finance\n"
                        << "BATCH2;10.8.0.2;notaport\n"
                        << "\n"
                        << "BATCH3;10.8.0.3;5400\n"
                        << "BATCH4;10.8.0.4;5400\n";
    auto batch = app->BatchDefine();
    std::vector<std::string> log, errors;
    std::vector<int32_t> progress;
    // Held by reference in the Log handler, which lets the removal further down raise the limit
    // without binding again.
    int stopAfter = 3;
    batch->Log.Bind([&](std::string& text, bool& cancel) {
        log.push_back(text);
        cancel = static_cast<int>(log.size()) > stopAfter;
    });
    batch->Progress.Bind([&](int32_t v, bool&) { progress.push_back(v); });
    batch->Err.Bind([&](std::string& message, std::string& title, int32_t) {
        errors.push_back(message);
        EXPECT_EQ(title, "Batch Define Machines");
    });
    batch->DefineMachines(file, false);
    EXPECT_EQ(log.size(), 4u);  // the fourth Log asked to stop
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Line 3:", 0), 0u);  // the line of the file
    // Each of the four machine lines makes 25 percent; the comment and the blank line do not
    // count, the bad line does. The stop comes before 100.
    EXPECT_EQ(progress, (std::vector<int32_t>{25, 50, 75}));
    EXPECT_EQ(app->GetAgentByName("BATCH1")->Group(), app->GetAgentGroupByName("Finance"));
    EXPECT_NE(app->GetAgentByName("BATCH3"), nullptr);
    EXPECT_EQ(app->GetAgentByName("BATCH4"), nullptr);
    // Removal refuses the server's own machine.
    std::string removal = dir.path() + "/remove.txt";
    std::ofstream(removal) << "BATCH1\nVORLANE01\n";
    errors.clear();
    // The handler compares the size of log with the limit, so old entries would count against the
    // new run.
    log.clear();
    stopAfter = 10;
    batch->RemoveMachines(removal);
    EXPECT_EQ(app->GetAgentByName("BATCH1"), nullptr);
    EXPECT_NE(app->GetAgentByName("VORLANE01"), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(EngineCodeOf([&] { batch->DefineMachines(dir.path() + "/none.txt", false); }),
              rt::errc::FileNotFound);
}

// No Save is called: the setters write by themselves, which the second connection on the same file
// shows.
TEST_F(Changes, SettingsAreStoredAtOnceAndChecked) {
    auto s = app->Settings();
    EXPECT_EQ(s, app->Settings());
    s->AutomaticUpdateInterval(12);
    s->ClassicMode(true);
    s->LastUserName("qorroot");
    // A refused value must leave the stored one alone; the last line finds LogonTimeout at 60.
    EXPECT_EQ(EngineCodeOf([&] { s->LogonTimeout(0); }), code::InvalidArgument);
    EXPECT_EQ(EngineCodeOf([&] { s->KeepSessionFiles(21); }), code::InvalidArgument);
    auto other = enginetest::OpenStore(path);
    EXPECT_EQ(other->Settings()->AutomaticUpdateInterval(), 12);
    EXPECT_TRUE(other->Settings()->ClassicMode());
    EXPECT_EQ(other->Settings()->LastUserName(), "qorroot");
    EXPECT_EQ(other->Settings()->LogonTimeout(), 60);
}

TEST_F(Changes, TheMailPasswordIsNeverHandedOut) {
    auto v = app->VexilData();
    // With no password stored the answer is empty and not the mask, so a caller can tell whether
    // there is one.
    EXPECT_EQ(v->Password(), "");
    v->MailHost("mail.example");
    v->Password("s3cret");
    v->Save();
    EXPECT_EQ(v->Password(), clsVexilData::kMask);
    // Writing the mask back leaves the secret as it was.
    v->Password(clsVexilData::kMask);
    v->Save();
    EXPECT_EQ(v->Password(), clsVexilData::kMask);
    // A line break in the address would start another header line in the mail.
    EXPECT_EQ(EngineCodeOf([&] { v->MailFrom("a\r\nBcc: x"); }), code::InvalidArgument);
    app->ReleaseVexilData();
    // After the release a new object is made, so the host name read next comes from the store.
    EXPECT_NE(app->VexilData(), v);
    EXPECT_EQ(app->VexilData()->MailHost(), "mail.example");
}
