// Every scenario file of the test-data folder loads and holds what the
// self-tests rely on of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "TestStore.h"
#include "engine/Engine.h"
#include "rt/DateTime.h"

using namespace vrdeng50;
using enginetest::EngineCodeOf;
namespace fs = std::filesystem;

namespace {

using App = std::shared_ptr<clsApplication>;

// UnitTestMode(true) is set before the scenario is started, the order every start in these tests
// keeps. Without arguments the user and password go in empty, and the parameterised test still
// asserts that the application is logged on afterwards. A check that must run as the restricted
// user gets its name and password passed in here.
App Start(const std::string& scenario, const std::string& user = "", const std::string& password = "") {
    auto app = clsApplication::Create();
    app->UnitTestMode(true);
    app->StartUnitTestScenario("/opt/vorlane", scenario, user, password);
    return app;
}

// Lets a check name the lab machine or a password by its key, for example "lab.machine" or
// "root.password", so that the real value stays in the test settings.
std::string Setting(const App& app, const std::string& key) { return app->TestSetting(key); }

// One automatic-update pass: the system list, then the audit list.
std::pair<std::vector<Ptr<clsStatusChange>>, std::vector<Ptr<clsStatusChange>>> Pass(const App& app) {
    // Reading the lists is what moves the engine on, so callers use Pass for its effect even when
    // they drop the result. In dbloadnow the first pass takes GEM1 to loading and the third has it
    // loaded. The two locals fix the order, system list before audit list.
    auto sys = app->StatusList(0)->Items();
    auto aud = app->StatusList(1)->Items();
    return {sys, aud};
}

// Finds a source by the machine's name and the platform name it is shown under. That is neither
// the source's own Name, which has the machine name in front, nor the name of its platform type.
// The first match wins. An unknown machine and a known machine without such a source both give
// null, so a caller cannot tell the two apart from the result.
Ptr<clsLogPlatformInstance> SourceOf(const App& app, const std::string& machine,
                                     const std::string& platform) {
    auto m = app->GetAgentByName(machine);
    if (!m) return nullptr;
    for (auto& s : m->LogPlatformInstances()->Items())
        if (s->ActivePlatformName() == platform) return s;
    return nullptr;
}

// The machines of the root group and of the groups directly below it.
std::vector<Ptr<clsAgent>> TwoLevels(const App& app) {
    // The result is a list of its own that starts with the root group's machines, so appending to
    // it leaves the engine's collection alone. Machines of the first-level groups follow group by
    // group, and deeper groups are not visited. WizardList inherits this order and several
    // scenarios index into it, so another walking order would shift their positions.
    auto out = app->AgentsRoot()->Agents()->Items();
    for (auto& g : app->AgentsRoot()->AgentGroups()->Items())
        for (auto& a : g->Agents()->Items()) out.push_back(a);
    return out;
}

// Builds the role list without the missing one and compares it with the user's roles as a whole,
// so order counts as well as content. For "QORADSYS" the user must have exactly seven roles,
// beginning with QORMNCON and QORADAUD. A name that is not in the list removes nothing, and all
// eight roles are then expected.
bool HasAllRolesBut(const Ptr<clsUser>& u, const std::string& missing) {
    std::vector<std::string> expected;
    for (auto r :
         {"QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG", "QOREDPOL", "QORDLPOL", "QORUSRMN", "QOREXRPT"})
        if (missing != r) expected.push_back(r);
    return u->RoleNames() == expected;
}

// An ASSERT that fails here returns from this helper only, and the caller goes on with its own
// checks. Callers that dereference something tested here must therefore test it again themselves.
void RoleSetRows(const App& app) {
    // What the role tests of the System Audit window find in every role scenario.
    EXPECT_NE(app->GetAgentGroupByName("New"), nullptr);
    EXPECT_NE(app->GetAgentByID("12.1.1"), nullptr);
    EXPECT_NE(app->GetAgentByName("Test"), nullptr);
    // The comparison of whole sets works both ways: each of the kinds 0, 1 and 2 has to occur at
    // least once, and a source of some fourth kind fails the test too.
    std::set<int32_t> kinds;
    for (auto& m : TwoLevels(app))
        for (auto& s : m->LogPlatformInstances()->Items()) kinds.insert(s->PlatformType()->Kind());
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
    auto gem1 = app->Databases()->Item("GEM1");
    ASSERT_NE(gem1, nullptr);
    EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
    // Item counts from 1, so a count of at least 1 is what makes the Item(1) on the next line
    // valid. This is an ASSERT because that line dereferences the result.
    ASSERT_GE(gem1->LogPlatformInstances()->Count(), 1);
    EXPECT_NE(gem1->LogPlatformInstances()->Item(1)->CollectSchedule(), nullptr);
    bool realTime = false;
    for (auto& db : app->Databases()->Items()) realTime = realTime || db->DatabaseType() == dbtRealTime;
    EXPECT_TRUE(realTime);
}

// The role-set scenarios: those rows, the root group named as the server machine.
void RoleSetBase(const App& app) {
    RoleSetRows(app);
    // RoleSetRows only EXPECTs this machine and can also return early, so the pointer is asserted
    // again before the next line reads its name.
    ASSERT_NE(app->GetAgentByID("12.1.1"), nullptr);
    EXPECT_EQ(app->AgentsRoot()->Name(), app->GetAgentByID("12.1.1")->Name());
    // A remote source read for user information too: an ordinary source that counts as one.
    auto domain = SourceOf(app, "QORSERVER", "Domain Windows");
    ASSERT_NE(domain, nullptr);
    // The kind stays 0 although the source also counts as a user information source. Code that
    // looks for such sources by kind 2 alone would miss this one, while the plain Microsoft
    // Windows source of the same machine shows that kind 0 by itself does not make one.
    EXPECT_EQ(domain->PlatformType()->Kind(), 0);
    EXPECT_TRUE(domain->IsRemote());
    EXPECT_TRUE(domain->IsUserInformationSource());
    EXPECT_FALSE(SourceOf(app, "QORSERVER", "Microsoft Windows")->IsUserInformationSource());
}

// The sources the Delete Event Source Wizard lists: kinds 0 and 1 in machine order.
std::vector<Ptr<clsLogPlatformInstance>> WizardList(const App& app) {
    // Kind 2 is left out, everything else keeps the order of TwoLevels. Scenarios read this list
    // by position, as keepeventsource does with list[3] for the lab machine's source, so a source
    // added earlier in a scenario moves those indexes.
    std::vector<Ptr<clsLogPlatformInstance>> out;
    for (auto& m : TwoLevels(app))
        for (auto& s : m->LogPlatformInstances()->Items())
            if (s->PlatformType()->Kind() == 0 || s->PlatformType()->Kind() == 1) out.push_back(s);
    return out;
}

// Both conditions are needed: an inactive source with events cannot be kept, and neither can an
// active one that has collected nothing. The real-time source of deleventsourcewithrta is of the
// second sort, active with a count of 0.
bool CanKeep(const Ptr<clsLogPlatformInstance>& s) { return s->Active() && s->CollectedEventCount() != 0; }

// Whether the source is every remote source of its remote machine.
bool AllOfItsRemoteMachine(const Ptr<clsLogPlatformInstance>& s) {
    // A source that is not remote answers false at once. Otherwise one more remote source with the
    // same remote machine name is enough for false. Only sources under the same agent are
    // compared, so a source that reads the same remote machine through another agent does not
    // count. In deleventmsg, list[3] and list[4] share a remote machine, which makes the answer
    // for list[3] false.
    if (!s->IsRemote()) return false;
    // The test other != s keeps the source from matching itself; without it every remote source
    // would find its own remote machine name and the answer could not be true.
    for (auto& other : s->Agent()->LogPlatformInstances()->Items())
        if (other != s && other->IsRemote() && other->RemoteMachineName() == s->RemoteMachineName())
            return false;
    return true;
}

// The GEM databases the Delete GEM database Wizard offers: those not loading, in the engine's order.
std::vector<std::string> OfferedForDeletion(const App& app) {
    // Keeps the order of Databases(), because the deletion scenarios address the result by
    // position: offered[3] is the fourth database offered, not the fourth of all databases. A
    // loading GEM database or a real-time one in between takes up no place.
    std::vector<std::string> offered;
    for (auto& db : app->Databases()->Items())
        if (db->DatabaseType() == dbtGem && db->Status() != dbsLoading) offered.push_back(db->Name());
    return offered;
}

// GEM7 holds exactly these sources of the lab machine, and its load schedule is not Never.
void Gem7HoldsOfTheLab(const App& app, const std::vector<std::string>& platforms) {
    // The count and the lookups work together. Each platform must be found in GEM7 and the total
    // must equal the size of the list, so with distinct names nothing else can be in the database.
    // Two names and a count of three would fail even though both were found.
    const std::string lab = Setting(app, "lab.machine");
    auto gem7 = app->Databases()->Item("GEM7");
    ASSERT_NE(gem7, nullptr);
    auto held = gem7->LogPlatformInstances();
    EXPECT_EQ(held->Count(), static_cast<int32_t>(platforms.size()));
    for (auto& platform : platforms) EXPECT_TRUE(held->Contains(SourceOf(app, lab, platform))) << platform;
    EXPECT_FALSE(gem7->LoadSchedule()->IsNever());
}

// The Policy Explorer's node 3 is the committed policy 20000101000000, and the Work section is empty.
void ExplorerStartsFromTheCommittedPolicyAlone(const App& app) {
    // The section must not be empty before front() is called, since front() of an empty vector is
    // undefined.
    auto committed = app->PolicySection(pstCommitted)->Items();
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(committed.front()->Name(), "20000101000000");
    EXPECT_EQ(app->PolicySection(pstWork)->Count(), 0);
}

// The Add Real-time Event Source wizard's ground: Real-time Databases, the GEM
// databases it may dedicate, the relay machines in its order and the real-time types.
int32_t RealTimeDatabases(const App& app) {
    // RealTimeWalkGround wants this to be 0, while the scenarios addrtacolwithpropfail and
    // addrtacolwithmachfail want at least 1. Those two therefore cannot use that helper and repeat
    // the parts of it they need.
    int32_t n = 0;
    for (auto& d : app->Databases()->Items()) n += d->DatabaseType() == 2 ? 1 : 0;
    return n;
}
// A database counts only when all three conditions hold together: type 1, no sources and status 1.
// One that is empty but in another status is not counted, so the minimum passed to
// RealTimeWalkGround is about databases that meet all of them.
int32_t EmptyGemDatabases(const App& app) {
    int32_t n = 0;
    for (auto& d : app->Databases()->Items())
        n += d->DatabaseType() == 1 && d->LogPlatformInstances()->Count() == 0 && d->Status() == 1 ? 1 : 0;
    return n;
}
// Root machines with an Actuator on Microsoft Windows, then every machine of the first-level groups.
std::vector<std::string> RelayMachines(const App& app) {
    // Only the root machines are filtered; machines of the first-level groups are appended
    // whatever their system is and whether or not they have an agent. The position matters to
    // callers: relays[0] has to be the lab machine, and relays[1] is taken as the second relay.
    std::vector<std::string> out;
    for (auto& m : app->AgentsRoot()->Agents()->Items()) {
        // A machine without an OS type gets an empty name, which cannot equal the name tested
        // below, so it is passed over and nothing is dereferenced.
        std::string os = m->OSType() ? m->OSType()->Name() : "";
        // The name is brought to lower case so that the comparison ignores case. The cast to
        // unsigned char is needed because tolower is undefined for negative values, which a plain
        // char can hold for characters outside ASCII.
        for (auto& c : os) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (m->HasSysAgent() && os == "microsoft windows") out.push_back(m->Name());
    }
    for (auto& g : app->AgentsRoot()->AgentGroups()->Items())
        for (auto& m : g->Agents()->Items()) out.push_back(m->Name());
    return out;
}
// Returns the names of the kind 1 types in the order of the machine's catalogue, which callers
// rely on through front(), back() and types[10]. The machine must have an OS type, because it is
// dereferenced without a test.
std::vector<std::string> RealTimeTypes(const Ptr<clsAgent>& machine) {
    std::vector<std::string> out;
    for (auto& t : machine->OSType()->PlatformTypes()->Items())
        if (t->Kind() == 1) out.push_back(t->Name());
    return out;
}
// The property names a new source of the type gets (the source is removed again).
std::vector<std::string> NewSourceProperties(const Ptr<clsAgent>& machine, const std::string& type) {
    // The names are only known once a source exists, so a source named "Probe" is added, read and
    // removed again. The names are copied into a local before the removal. If Add or Remove
    // throws, the exception reaches the caller; if all goes well the machine has as many sources
    // as before, which addrtacolwithrollback confirms with its count of 0.
    auto t = machine->OSType()->PlatformTypes()->ItemByName(type);
    auto s = machine->LogPlatformInstances()->Add(t, "Probe", machine->Name(), false, "");
    auto names = s->PropertyNames();
    machine->LogPlatformInstances()->Remove(s);
    return names;
}
// Checks the common starting point of the scenarios that add a real-time source: no real-time
// database yet, at least emptyGems free GEM databases, and two relay machines. The callers pass 5
// or 3 for the minimum. A fatal failure here ends only this helper.
void RealTimeWalkGround(const App& app, int32_t emptyGems) {
    EXPECT_EQ(RealTimeDatabases(app), 0);
    EXPECT_GE(EmptyGemDatabases(app), emptyGems);
    auto relays = RelayMachines(app);
    ASSERT_GE(relays.size(), 2u);
    EXPECT_EQ(relays[0], Setting(app, "lab.machine"));
    auto second = app->GetAgentByName(relays[1]);
    // front() on the next line needs a type to be there. The second relay offers "RealTime AIX"
    // first, whereas the checks on the lab machine use "RealTime Windows", so the two relays
    // differ in what they offer.
    ASSERT_FALSE(RealTimeTypes(second).empty());
    EXPECT_EQ(RealTimeTypes(second).front(), "RealTime AIX");
}

// One row of the table below. asTestUser decides whether the scenario is started with the test
// user's name and password, which the role scenarios need because they look at CurrentUser(). The
// check has to return void: the ASSERT macros leave the lambda with a plain return.
struct Invariant {
    bool asTestUser = false;
    std::function<void(const App&)> check;
};

// Maps a scenario's name to what must hold after its start. The table is built once, on the first
// call. The tests at the end keep it in step with the scenarios in both directions: a scenario
// without a row fails, and so does a row without a scenario. A check may change the engine's data,
// since the parameterised test calls Start anew for each scenario.
const std::map<std::string, Invariant>& Invariants() {
    static const std::map<std::string, Invariant> table = {
        {"scenario1",
         {false,
          [](const App& app) {
              // The machine is searched for by walking the groups and not through GetAgentByID, so
              // it must really stand in the root group or directly below it. When it is not found
              // the string stays empty and the comparison shows that.
              std::string found;
              for (auto& a : TwoLevels(app))
                  if (a->ID() == "12.1.1") found = a->ID();
              EXPECT_EQ(found, "12.1.1");
              // Both message numbers must give a Kind from 1 to 5, with the two ends included.
              for (int32_t c : {1001, 1604}) {
                  auto m = app->ErrorInfo()->GetMessage(c);
                  EXPECT_GE(m.Kind, 1);
                  EXPECT_LE(m.Kind, 5);
              }
              auto s = app->Settings();
              // The settings are checked against limits, not fixed values: at most 60 for the
              // update interval, at most 20 session files, and 1 to 999 for the logon timeout. A
              // scenario may change them freely within those bounds.
              EXPECT_LE(s->AutomaticUpdateInterval(), 60);
              EXPECT_LE(s->KeepSessionFiles(), 20);
              EXPECT_GE(s->LogonTimeout(), 1);
              EXPECT_LE(s->LogonTimeout(), 999);
              EXPECT_NE(app->GetAgentByID(app->ConsoleAgentID()), nullptr);
              RoleSetRows(app);
          }}},
        {"importpolicycheck",
         {false,
          [](const App& app) {
              // The policy editor's import check: the Work section holds a policy with a rule set.
              auto policy = app->PolicySection(pstWork)->Item(1);
              // The next line dereferences the policy, so its absence has to end the check here.
              ASSERT_NE(policy, nullptr);
              EXPECT_NE(policy->EventRuleSet(), nullptr);
          }}},
        {"viewhiddenrules",
         {false,
          [](const App& app) {
              // The policy editor's hidden-rules test: the first Work policy lists
              // shown and hidden rules in both lists.
              auto policy = app->PolicySection(pstWork)->Item(1);
              ASSERT_NE(policy, nullptr);
              auto rules = policy->EventRuleSet();
              // The rule set is loaded before either of its lists is read, the same order that
              // scenariobig keeps for its own policy.
              rules->Load();
              for (auto& list : {rules->PolicyRules(), rules->AttentionRules()}) {
                  SCOPED_TRACE(list->RuleSetType());
                  // With hidden at least 1 and below the count, each list has a hidden and a shown
                  // rule. Of three rules, one or two may be hidden; none or all three would fail.
                  // The two lists are judged separately, and the trace tells which one failed.
                  int32_t hidden = 0;
                  for (auto& r : list->Items()) hidden += r->Hidden() ? 1 : 0;
                  EXPECT_GE(list->Count(), 2);
                  EXPECT_GE(hidden, 1);
                  EXPECT_LT(hidden, list->Count());
              }
              // Positions count from 1 here, so in the policy list it is the second rule that is
              // hidden, while the first one has "Administrators" in its field 1.
              EXPECT_TRUE(rules->PolicyRules()->Item(2)->Hidden());
              EXPECT_EQ(rules->PolicyRules()->Item(1)->Field(1), "Administrators");
          }}},
        {"nocommittedpolicy",
         {false,
          [](const App& app) {
              // The Load Database Wizard's tests of a store without committed policies.
              EXPECT_EQ(app->PolicySection(pstCommitted)->Count(), 0);
              // A work policy must exist, so the store lacks committed policies only and is not
              // without policies altogether.
              EXPECT_GE(app->PolicySection(pstWork)->Count(), 1);
              auto gem2 = app->Databases()->Item("GEM2");
              ASSERT_NE(gem2, nullptr);
              EXPECT_TRUE(gem2->LoadSchedule()->IsNever());
          }}},
        {"refreshpolicyview",
         {false,
          [](const App& app) {
              // The policy editor's refresh test: one set "New-2", under "nt", and one
              // platform "aix" in the first Work policy's tree; the set moves there.
              auto policy = app->PolicySection(pstWork)->Item(1);
              ASSERT_NE(policy, nullptr);
              // Both names are counted at several places of the tree, not only where they are
              // expected. "New-2" is looked for among the policy's own sets, the platforms and the
              // sets of the platforms. A second occurrence in one of these raises the count above
              // 1 and fails, because a test that picks its node by name could then hit the wrong
              // one.
              int32_t subjects = 0, targets = 0;
              Ptr<clsGroupDefSet> subject;
              Ptr<clsGPlatform> target;
              for (auto& s : policy->GroupDefSets()->Items()) subjects += s->Name() == "New-2" ? 1 : 0;
              for (auto& p : policy->Platforms()->Items()) {
                  if (p->Name() == "aix") {
                      ++targets;
                      target = p;
                  }
                  if (p->Name() == "New-2") ++subjects;
                  for (auto& s : p->GroupDefSets()->Items()) {
                      if (s->Name() == "aix") ++targets;
                      if (s->Name() == "New-2") {
                          // The pointer is taken only for a set below a platform. If the single
                          // "New-2" stood directly under the policy, the count would still be 1,
                          // but subject would stay null and the ASSERT further down would stop the
                          // check.
                          ++subjects;
                          subject = s;
                      }
                  }
              }
              EXPECT_EQ(subjects, 1);
              EXPECT_EQ(targets, 1);
              ASSERT_NE(subject, nullptr);
              ASSERT_NE(target, nullptr);
              // The move is checked from both sides. The set starts under "nt", the set that
              // MoveToPlatform returns keeps its name, and afterwards the same object reports the
              // target as its platform, so a pointer held from before the move shows the new
              // place.
              EXPECT_EQ(subject->Platform()->Name(), "nt");
              EXPECT_EQ(subject->MoveToPlatform(target)->Name(), "New-2");
              EXPECT_EQ(subject->Platform(), target);
          }}},
        {"scenariobig",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              EXPECT_EQ(gem1->Name(), "GEM1");
              EXPECT_FALSE(gem1->LoadSchedule()->Sliding());
              // The Load Database Wizard's tests: the first GEM database with sources,
              // neither loading nor clearing, has one on a machine with its system agent.
              Ptr<clsDatabase> chosen;
              // The !chosen test keeps the first match while the loop runs on to the end. A
              // database without sources, or one that is loading or clearing, is passed over even
              // if it comes earlier.
              for (auto& db : app->Databases()->Items())
                  if (!chosen && db->DatabaseType() == dbtGem && db->LogPlatformInstances()->Count() > 0 &&
                      db->Status() != dbsLoading && db->Status() != dbsClearing)
                      chosen = db;
              ASSERT_NE(chosen, nullptr);
              bool real = false;
              for (auto& source : chosen->LogPlatformInstances()->Items())
                  real = real || source->Agent()->HasSysAgent();
              EXPECT_TRUE(real);
              EXPECT_GE(app->PolicySection(pstCommitted)->Count(), 1);
              // The serial counts days and its fraction is the time of day, so floor gives today
              // at midnight: 38000.75 would become 38000. The automatic policy is asked for by
              // day, without a time.
              auto automatic = app->GetAutomaticPolicy(rt::Date{std::floor(rt::Now().serial)});
              ASSERT_NE(automatic, nullptr);
              EXPECT_EQ(automatic->PolicyType(), pstAutomatic);
              EXPECT_TRUE(automatic->ReadOnly());
              for (auto& db : app->Databases()->Items())
                  if (db->DatabaseType() == dbtGem) {
                      // The flags are not looked at afterwards. What is checked is that
                      // RefreshStatus returns without throwing for each GEM database.
                      bool a, b, c, d, e;
                      db->RefreshStatus(a, b, c, d, e);
                  }
              EXPECT_NE(app->Settings()->LogonTimeout(), 0);
              // The value is written and read back to show that the setting takes a change. 228
              // lies inside the range of 1 to 999 that scenario1 demands.
              app->Settings()->LogonTimeout(228);
              EXPECT_EQ(app->Settings()->LogonTimeout(), 228);
              EXPECT_EQ(app->OSTypes()->GetOSID("Microsoft Windows"), "29.1.13");
              EXPECT_NE(app->OSTypes()->ItemByName("HP-UX"), nullptr);
              // An unknown machine name gives null and raises no error. SourceOf is built on this.
              EXPECT_EQ(app->GetAgentByName("foobar"), nullptr);
              // An active source on a machine with its system agent, with a collect schedule.
              bool scheduled = false;
              // One and the same source must be active, stand on a machine with a system agent and
              // have a collect schedule. The three conditions are joined per source, so three
              // sources with one property each would not do.
              for (auto& m : TwoLevels(app))
                  for (auto& src : m->LogPlatformInstances()->Items())
                      scheduled = scheduled || (src->Active() && m->HasSysAgent() && src->CollectSchedule());
              EXPECT_TRUE(scheduled);
              EXPECT_EQ(app->GetIPAddress("foobar"), "Not resolved");
              // The network of the machine dialogs: NetBIOS names, an unreachable host.
              EXPECT_EQ(app->GetNetBiosName("10.10.0.6"), "WINSRV02NB");
              EXPECT_TRUE(app->TestNetBios("HPUX01NB"));
              // This host has an address and still cannot be reached, which makes it a different
              // case from "foobar", where the name itself is not resolved. The connection test
              // below must answer with a message about reachability and not raise an error.
              EXPECT_EQ(app->GetIPAddress("UNREACH01"), "10.10.0.50");
              EXPECT_NE(app->AgentsRoot()
                            ->Agents()
                            ->TestConnection("UNREACH01", 5400, nullptr)
                            ->Message()
                            .find("could not be reached"),
                        std::string::npos);
              std::string lab = Setting(app, "lab.machine");
              auto labMachine = app->GetAgentByName(lab);
              ASSERT_NE(labMachine, nullptr);
              // The user information source wizard's coverage run: its two machines, and a
              // Microsoft Windows source of the root group whose first property is no password.
              for (const char* key : {"uis.machine", "uis.initmachine"})
                  EXPECT_NE(app->GetAgentByName(Setting(app, key)), nullptr) << key;
              auto windows = SourceOf(app, lab, "Microsoft Windows");
              ASSERT_NE(windows, nullptr);
              // Element 0 is read on the next line, so the list must not be empty.
              ASSERT_FALSE(windows->PropertyNames().empty());
              // The first letter is left out of the search text so that "Password" and "password"
              // are both found by one search.
              EXPECT_EQ(windows->PropertyNames()[0].find("assword"), std::string::npos);
              EXPECT_EQ(labMachine->Group(), app->AgentsRoot());
              // This source is looked up by its full Name, machine name first, and among root
              // machines only. The pointer is kept because the source is removed near the end of
              // this check.
              Ptr<clsLogPlatformInstance> novell;
              for (auto& m : app->AgentsRoot()->Agents()->Items())
                  for (auto& s : m->LogPlatformInstances()->Items())
                      if (s->Name() == lab + " Grouping Novell") novell = s;
              ASSERT_NE(novell, nullptr);
              // One walk gathers all the facts needed below. windowsRows counts by the name of the
              // platform type, whereas the later count of exactWindows goes by the name the source
              // is shown under. A source can be shown as "Microsoft_Windows" and be of type
              // "Microsoft Windows", so the two counts need not agree.
              std::set<int32_t> kinds;
              bool remoteInDb = false, other = false;
              int windowsRows = 0;
              for (auto& m : TwoLevels(app))
                  for (auto& s : m->LogPlatformInstances()->Items()) {
                      kinds.insert(s->PlatformType()->Kind());
                      if (s->PlatformType()->Name() == "Microsoft Windows") ++windowsRows;
                      remoteInDb = remoteInDb || (s->IsRemote() && s->DatabaseCount() > 0 &&
                                                  s->PlatformType()->Name() == "Microsoft Windows");
                      other = other || s->PlatformType()->Name() == "Microsoft Windows other";
                  }
              EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2}));
              EXPECT_TRUE(remoteInDb);
              EXPECT_GE(windowsRows, 3);
              EXPECT_TRUE(other);
              double earliest = app->InputCheck()->EarliestDate().serial;
              EXPECT_GT(earliest, 22282.0);  // 1961-01-01
              EXPECT_LE(earliest, 28126.0);  // 1978-01-01
              EXPECT_TRUE(fs::exists(fs::path(app->ServerTransferFolder()) / "policy.pcy"));
              // The policy editor's tests 155 and 157: in the first Work policy's tree
              // (the policy, each platform followed by its sets, then the policy's own
              // sets) node 7 is a set, and both rule lists are empty.
              {
                  // The tree is flattened into a vector in display order, so that node n is sets[n
                  // - 1]. With one platform and five sets, for example, the policy is at 0, the
                  // platform at 1 and the sets at 2 to 6, which makes the fifth set node 7.
                  // Another platform or set in front of it changes what sets[6] is.
                  auto policy = app->PolicySection(pstWork)->Item(1);
                  ASSERT_NE(policy, nullptr);
                  std::vector<std::string> sets;  // "" for the policy and the platforms
                  sets.push_back("");
                  for (auto& p : policy->Platforms()->Items()) {
                      sets.push_back("");
                      for (auto& set : p->GroupDefSets()->Items()) sets.push_back(set->Name());
                  }
                  for (auto& set : policy->GroupDefSets()->Items()) sets.push_back(set->Name());
                  ASSERT_GE(sets.size(), 7u);
                  EXPECT_EQ(sets[6], "Default");
                  auto rules = policy->EventRuleSet();
                  ASSERT_NE(rules, nullptr);
                  // The lists are counted only after the load, so that the zeros describe the
                  // loaded rule set.
                  rules->Load();
                  EXPECT_EQ(rules->PolicyRules()->Count(), 0);
                  EXPECT_EQ(rules->AttentionRules()->Count(), 0);
              }
              EXPECT_NE(app->AlertRules()->Item(1)->Severity(), 99);
              EXPECT_GE(app->Users()->Count(), 2);
              EXPECT_GE(app->Roles()->Count(), 8);
              // The user-management window's lock test: the root account among the users,
              // the roles in catalogue order.
              EXPECT_NE(app->Users()->ItemByName("qorroot"), nullptr);
              // Compared as a whole vector, so the catalogue order is part of the check.
              // HasAllRolesBut lists the same eight names in the same order.
              std::vector<std::string> roles;
              for (auto& r : app->Roles()->Items()) roles.push_back(r->Name());
              EXPECT_EQ(roles, (std::vector<std::string>{"QORMNCON", "QORADSYS", "QORADAUD", "QORDLLOG",
                                                         "QOREDPOL", "QORDLPOL", "QORUSRMN", "QOREXRPT"}));
              // The Add Machine Wizard's catalogue and network.
              auto audited = app->AuditedMachineTypes();
              EXPECT_NE(std::find(audited.begin(), audited.end(), "Microsoft Windows"), audited.end());
              EXPECT_NE(std::find(audited.begin(), audited.end(), "HP-UX"), audited.end());
              EXPECT_EQ(app->GetPointOfPresenceChoices("Microsoft Windows"), 15);
              auto actuators = app->GetActuatorMachineTypes(1, "Microsoft Windows");
              ASSERT_FALSE(actuators.empty());
              // A machine qualifies when its system is the first actuator type offered and its
              // address is not the server's own name. The OS type is tested first because a
              // machine may have none.
              bool existing = false;
              for (auto& m : TwoLevels(app))
                  existing = existing || (m->OSType() && m->OSType()->Name() == actuators.front() &&
                                          m->Address() != app->ServerName());
              EXPECT_TRUE(existing);
              auto defaults = app->DefaultEventSourceTypes("Microsoft Windows");
              ASSERT_FALSE(defaults.empty());
              // The default type must be among the types offered for both values of the first
              // argument. The third entry of a row is the type's name, which other scenarios also
              // read with at(2).
              for (int remote : {0, 1}) {
                  bool offered = false;
                  for (auto& e :
                       app->GetEventSourceTypes(remote, 1, "Microsoft Windows", "Microsoft Windows"))
                      offered = offered || e.at(2) == defaults.front();
                  EXPECT_TRUE(offered) << "remote " << remote;
              }
              auto domains = app->GetDomains();
              ASSERT_FALSE(domains.empty());
              // Starts at -1 so that the 0 checked below must have been written by
              // GetDomainMachines and cannot be a leftover.
              int32_t status = -1;
              EXPECT_FALSE(app->GetDomainMachines(domains.front(), status).empty());
              EXPECT_EQ(status, 0);
              EXPECT_FALSE(app->AgentsRoot()->Agents()->TestConnection("foobar", 5992, nullptr)->Succeeded());
              // The grid row tests: a remote source shown exactly as "Microsoft Windows" in a
              // database, two more such sources, the group "new", the moved machine's group.
              int exactWindows = 0;
              // Both parts must hold for the same source: remote, and in at least one database. A
              // remote source outside the databases next to a local one inside them would not
              // satisfy it.
              bool exactRemote = false;
              for (auto& m : TwoLevels(app))
                  for (auto& s : m->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Microsoft Windows") {
                          ++exactWindows;
                          exactRemote = exactRemote || (s->IsRemote() && s->DatabaseCount() > 0);
                      }
              EXPECT_TRUE(exactRemote);
              EXPECT_GE(exactWindows, 3);
              auto newGroup = app->GetAgentGroupByName("new");
              ASSERT_NE(newGroup, nullptr);
              // The name is compared as well as the group being found, so a group spelled "New"
              // would not pass even if the lookup disregarded case.
              EXPECT_EQ(newGroup->Name(), "new");
              auto moved = app->GetAgentByName("WINSRV02");
              ASSERT_NE(moved, nullptr);
              // The machine must not stand in the target group yet; otherwise moving it there
              // would change nothing and a test of the move could not see a difference.
              EXPECT_NE(moved->Group(), newGroup);
              EXPECT_GE(moved->LogPlatformInstances()->Count(), 2);
              // The removable source goes.
              labMachine->LogPlatformInstances()->Remove(novell);
              // The pointer taken earlier outlives the removal, and Exists() reports that the
              // source is gone. The changes to the store stand at the end of this check because
              // the counts above read the same sources.
              EXPECT_FALSE(novell->Exists());
              // The keep-data removal of test 75: both machines have system agents,
              // the second stands in the root group afterwards.
              auto second = app->GetAgentByName("WINSRV02");
              ASSERT_NE(second, nullptr);
              EXPECT_TRUE(labMachine->HasSysAgent());
              EXPECT_TRUE(second->HasSysAgent());
              // Asserted before the removal so that the last line shows a real move: the machine
              // leaves its group for the root group when its system agent is taken away. The
              // scenario delsysagent expects the same of its machine.
              EXPECT_NE(second->Group(), app->AgentsRoot());
              second->RemoveSysAgent();
              EXPECT_FALSE(second->HasSysAgent());
              EXPECT_EQ(second->Group(), app->AgentsRoot());
          }}},
        {"delgridrowsdbview",
         {false,
          [](const App& app) {
              // Database View: a remote "Microsoft Windows" source in its database, two more rows.
              int rows = 0;
              // The walk goes by database and not by machine, as the Database View does, so a
              // source that is in two databases counts as two rows.
              bool remote = false;
              for (auto& db : app->Databases()->Items())
                  for (auto& s : db->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Microsoft Windows") {
                          ++rows;
                          remote = remote || s->IsRemote();
                      }
              EXPECT_TRUE(remote);
              EXPECT_GE(rows, 3);
          }}},
        {"eraseeventsourcedbview",
         {false,
          [](const App& app) {
              // Database View: "Oracle" rows, each of a machine with one Oracle source.
              int rows = 0;
              for (auto& db : app->Databases()->Items())
                  for (auto& s : db->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Oracle") {
                          ++rows;
                          // Counts the Oracle sources of the row's machine, with each comparison
                          // adding 0 or 1. Exactly one means that machine and platform name
                          // together point to a single source, so erasing the row cannot be
                          // confused with another one.
                          int same = 0;
                          for (auto& o : s->Agent()->LogPlatformInstances()->Items())
                              same += o->ActivePlatformName() == "Oracle";
                          EXPECT_EQ(same, 1) << s->Agent()->Name();
                          EXPECT_EQ(db->DatabaseType(), dbtGem);
                      }
              EXPECT_GE(rows, 1);
          }}},
        {"addevntsrctodb",
         {false,
          [](const App& app) {
              // GEM7: the lab machine's two Windows sources; its Oracle, the only one, outside.
              Gem7HoldsOfTheLab(app, {"Microsoft Windows", "Microsoft Windows 2"});
              // The helper's exact count of two already shows that Oracle is not in GEM7, so all
              // that remains is that the source exists on the lab machine and that "Test" has
              // none.
              ASSERT_NE(SourceOf(app, Setting(app, "lab.machine"), "Oracle"), nullptr);
              EXPECT_EQ(SourceOf(app, "Test", "Oracle"), nullptr);
          }}},
        {"addevntsrctodbwithsetnever",
         {false,
          [](const App& app) {
              // GEM7: only the lab machine's Windows and Oracle sources; schedule not Never.
              Gem7HoldsOfTheLab(app, {"Microsoft Windows", "Oracle"});
          }}},
        {"delgemdb1",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              // These two conditions are the ones OfferedForDeletion applies, so GEM1 is sure to
              // be on offer in the wizard.
              EXPECT_EQ(gem1->DatabaseType(), dbtGem);
              EXPECT_NE(gem1->Status(), dbsLoading);
          }}},
        {"delgemdbwzd",
         {false,
          [](const App& app) {
              // The fourth GEM database not loading is GEM6, not loaded, with three sources.
              const auto offered = OfferedForDeletion(app);
              // The list must have a fourth entry before offered[3] is read. The index counts from
              // 0, so it is the fourth database offered.
              ASSERT_GE(offered.size(), 4u);
              EXPECT_EQ(offered[3], "GEM6");
              auto gem6 = app->Databases()->Item("GEM6");
              EXPECT_EQ(gem6->Status(), dbsNotLoaded);
              EXPECT_FALSE(gem6->LoadSchedule()->IsNever());
              EXPECT_EQ(gem6->ProcessData(), 1);
              EXPECT_EQ(gem6->LogPlatformInstances()->Count(), 3);
          }}},
        {"delgemdbwzdcancel",
         {false,
          [](const App& app) {
              const auto offered = OfferedForDeletion(app);
              ASSERT_GE(offered.size(), 4u);
              // The index counts from 0, so the third database offered is GEM5; delgemdbwzd works
              // with the fourth one.
              EXPECT_EQ(offered[2], "GEM5");
              EXPECT_EQ(app->Databases()->Item("GEM5")->LogPlatformInstances()->Count(), 3);
          }}},
        {"delgemdbwzderr",
         {false,
          [](const App& app) {
              ASSERT_NE(app->Databases()->Item("GEM6"), nullptr);
              // EngineCodeOf runs the call and returns the engine's error code, or 0 if the call
              // went through. Here the exact code 2003 is wanted, while delgemdbfail is satisfied
              // with any error. The lookup after it shows that a refused removal leaves the
              // database in place.
              EXPECT_EQ(EngineCodeOf([&] { app->Databases()->Remove("GEM6"); }), 2003);
              EXPECT_NE(app->Databases()->Item("GEM6"), nullptr);
          }}},
        {"delgemdb",
         {false,
          [](const App& app) {
              auto gem6 = app->Databases()->Item("GEM6");
              ASSERT_NE(gem6, nullptr);
              EXPECT_EQ(gem6->DatabaseType(), dbtGem);
              // This removal is not wrapped, so an error in it would fail the test. The null
              // lookup afterwards shows that the database is gone from the collection.
              app->Databases()->Remove("GEM6");
              EXPECT_EQ(app->Databases()->Item("GEM6"), nullptr);
          }}},
        {"delgemdbfail",
         {false,
          [](const App& app) {
              ASSERT_NE(app->Databases()->Item("GEM6"), nullptr);
              EXPECT_NE(EngineCodeOf([&] { app->Databases()->Remove("GEM6"); }), 0);
              EXPECT_NE(app->Databases()->Item("GEM6"), nullptr);
          }}},
        {"removeremoteevtsource",
         {false,
          [](const App& app) {
              // A remote source in GEM1, the first database; sources outside it to offer.
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              // Item takes a position as well as a name, and positions count from 1. GEM1 must be
              // the first database by position too.
              EXPECT_EQ(app->Databases()->Item(1)->Name(), "GEM1");
              bool remote = false;
              for (auto& s : gem1->LogPlatformInstances()->Items())
                  remote = remote || (s->IsRemote() && s->RemoteMachineName() == "REMOTEW2K");
              EXPECT_TRUE(remote);
              // Answers false both when the source does not exist and when GEM1 already has it. A
              // true therefore proves that the source can be offered for adding.
              auto outside = [&](const std::string& machine, const std::string& platform) {
                  auto s = SourceOf(app, machine, platform);
                  return s && !gem1->LogPlatformInstances()->Contains(s);
              };
              EXPECT_TRUE(outside("QORSERVER", "Microsoft Windows"));
              EXPECT_TRUE(outside("Test", "Oracle"));
          }}},
        {"delgroup",
         {false,
          [](const App& app) {
              auto g = app->GetAgentGroupByName("TestGroup");
              ASSERT_NE(g, nullptr);
              // A parent means that this is not the root group. With no machines and no subgroups
              // in it, the group is empty at both levels.
              EXPECT_NE(g->Parent(), nullptr);
              EXPECT_EQ(g->Agents()->Count(), 0);
              EXPECT_EQ(g->AgentGroups()->Count(), 0);
          }}},
        {"removeeventsource",
         {false,
          [](const App& app) {
              // Vexil in exactly one GEM database, which keeps a source without it.
              auto vexil = SourceOf(app, "Test", "Vexil");
              ASSERT_NE(vexil, nullptr);
              // Counts the databases that contain the source. The one that does must have at least
              // two sources, so that removing this one leaves the database with something in it.
              int in = 0;
              for (auto& db : app->Databases()->Items())
                  if (db->LogPlatformInstances()->Contains(vexil)) {
                      ++in;
                      EXPECT_EQ(db->DatabaseType(), dbtGem);
                      EXPECT_GE(db->LogPlatformInstances()->Count(), 2);
                  }
              EXPECT_EQ(in, 1);
          }}},
        {"removeeventsourcedbview",
         {false,
          [](const App& app) {
              int in = 0;
              for (auto& db : app->Databases()->Items())
                  in += db->LogPlatformInstances()->Contains(SourceOf(app, "Test", "Vexil"));
              EXPECT_EQ(in, 1);
          }}},
        {"eraseuserinfoevntsrc",
         {false,
          [](const App& app) {
              // The only "Grouping Windows" source: kind 2, no collected events.
              std::vector<Ptr<clsLogPlatformInstance>> found;
              for (auto& m : TwoLevels(app))
                  for (auto& s : m->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Grouping Windows") found.push_back(s);
              // All matches are collected first, so that the size shows there is exactly one and
              // found[0] is valid below.
              ASSERT_EQ(found.size(), 1u);
              EXPECT_EQ(found[0]->PlatformType()->Kind(), 2);
              EXPECT_EQ(found[0]->CollectedEventCount(), 0);
          }}},
        {"deleventremote",
         {false,
          [](const App& app) {
              auto s = SourceOf(app, "RELAY02", "Microsoft WindowsVD");
              ASSERT_NE(s, nullptr);
              EXPECT_TRUE(s->IsRemote());
              EXPECT_EQ(s->PlatformType()->Kind(), 0);
          }}},
        {"consoledeleteself",
         {false,
          [](const App& app) {
              // Sorted, the root group's machines: ADMIN01, ADMIN02, then the console's own.
              std::vector<std::string> names;
              // The names are copied and the copy is sorted, which leaves the engine's order
              // alone. After sorting, position 2 must be the machine whose ID is the console's
              // own; another root machine that sorts before it would take its place.
              for (auto& m : app->AgentsRoot()->Agents()->Items()) names.push_back(m->Name());
              std::sort(names.begin(), names.end());
              ASSERT_GE(names.size(), 3u);
              EXPECT_EQ(names[0], "ADMIN01");
              EXPECT_EQ(names[1], "ADMIN02");
              EXPECT_EQ(app->GetAgentByName(names[2])->ID(), app->ConsoleAgentID());
              EXPECT_TRUE(app->GetAgentByName("ADMIN01")->LogPlatformInstances()->Count() == 0);
              // After a reset the session must still be logged on, without a new call to Logon.
              app->ResetUnitTestScenario();
              EXPECT_TRUE(app->LoggedOn());
          }}},
        {"delsysagentgone",
         {false,
          [](const App& app) {
              auto m = app->GetAgentByName("DELSYS01");
              ASSERT_NE(m, nullptr);
              // The list is taken once and kept. Asking the second source whether it exists is
              // what makes it disappear, so the count falls from 2 to 1 only after that line.
              // Reading Items() again afterwards would no longer give the second pointer, and
              // checking the count earlier would give 2.
              auto sources = m->LogPlatformInstances()->Items();
              ASSERT_EQ(sources.size(), 2u);
              EXPECT_TRUE(sources[0]->Exists());
              EXPECT_GT(sources[0]->CollectedEventCount(), 0);
              EXPECT_FALSE(sources[1]->Exists());  // deleted as it is asked
              EXPECT_EQ(m->LogPlatformInstances()->Count(), 1);
          }}},
        {"delsysagent",
         {false,
          [](const App& app) {
              auto m = app->GetAgentByName("DELSYS01");
              ASSERT_NE(m, nullptr);
              ASSERT_NE(m->Group(), nullptr);
              EXPECT_EQ(m->Group()->Name(), "Test");
              EXPECT_TRUE(m->HasSysAgent());
              // The three properties may come from different sources, unlike the joined test in
              // scenariobig. The machine as a whole must offer each of them at least once.
              bool events = false, profiles = false, withoutSchedule = false;
              for (auto& s : m->LogPlatformInstances()->Items()) {
                  events = events || s->CollectedEventCount() > 0;
                  profiles = profiles || s->AuditProfileSupport() != 0;
                  withoutSchedule = withoutSchedule || s->CollectSchedule() == nullptr;
              }
              EXPECT_TRUE(events);
              EXPECT_TRUE(profiles);
              EXPECT_TRUE(withoutSchedule);
              m->RemoveSysAgent();
              EXPECT_FALSE(m->HasSysAgent());
              EXPECT_EQ(m->Group(), app->AgentsRoot());
          }}},
        {"addmachinewizard",
         {false,
          [](const App& app) {
              // Accounts in and outside their QorUsers group, one answering an error, install accounts.
              int32_t error = -1;
              // error starts at -1, so the 0 on the next line must have been written by this call.
              EXPECT_NE(app->AccountExists("WINSRV02", "QORDOM", "svcin", "In-Group-1", error), 0);
              EXPECT_EQ(error, 0);
              EXPECT_NE(app->IsAccountInGroup("QORDOM\\QorUsers", "QORDOM\\svcin"), 0);
              // The domain and account are written in another case than in the calls around it and
              // must still be accepted. The password is not so lenient: the same account with the
              // password in lower case is refused two lines below.
              EXPECT_NE(app->AccountExists("WINSRV02", "qordom", "SVCOUT", "Out-Group-2", error), 0);
              EXPECT_EQ(app->IsAccountInGroup("QORDOM\\QorUsers", "QORDOM\\svcout"), 0);
              EXPECT_EQ(app->AccountExists("WINSRV02", "QORDOM", "svcout", "out-group-2", error), 0);
              // The result is 0 as it is for a wrong password, and only the error value shows that
              // the account could not be looked up properly. A caller has to read both to tell a
              // refusal from a failure.
              EXPECT_EQ(app->AccountExists("WINSRV02", "QORDOM", "svcerr", "Err-3", error), 0);
              EXPECT_NE(error, 0);
              EXPECT_NE(app->ConfirmCredentials("WINSRV02", "QORDOM", "admin", "Install-5", true, error), 0);
              EXPECT_EQ(app->ConfirmCredentials("WINSRV02", "QORDOM", "admin", "wrong", true, error), 0);
              EXPECT_NE(
                  app->ConfirmCredentials("WINSRV02", "WINSRV02", "Administrator", "Local-6", false, error),
                  0);
              EXPECT_FALSE(app->DefaultActuatorAccount().empty());
              EXPECT_NE(app->GetAgentByName("WINSRV02"), nullptr);
              // Three points of presence that resolve; the install on the second fails with a code and text.
              for (const char* pop : {"POP1", "POP2", "POP3"}) {
                  // The names must resolve on the network and yet not belong to a machine of the
                  // store, so that each can be added as a new one.
                  EXPECT_NE(app->GetIPAddress(pop), "Not resolved");
                  EXPECT_EQ(app->GetAgentByName(pop), nullptr);
              }
              std::string text;
              EXPECT_EQ(app->InstallRemoteActuator("POP2", "QORDOM\\admin", "Install-5", "c:\\tamsel", "5992",
                                                   "", "", "QORDOM\\svcin/In-Group-1", text),
                        1603);
              EXPECT_FALSE(text.empty());
              // The log is requested after the failed install and must still be delivered, with 0
              // as the result of the call.
              EXPECT_EQ(app->GetInstallLog("POP2", app->TransferFolder(), "POP2-Install.log"), 0);
          }}},
        {"test", {false, [](const App& app) { EXPECT_TRUE(app->LoggedOn()); }}},
        {"suggestedmods",
         {false,
          [](const App& app) {
              // Every group, not in the grouped display order; one Execute fails once.
              auto actions = app->AnalyzeOrdaneDB();
              // The order of the types is checked exactly because the lines below address the
              // actions by position. Counted from 0, actions[0] is type 16, actions[4] is 21,
              // actions[8] is 8 and actions[9] is 2. A change to the list moves those indexes.
              std::vector<int32_t> types;
              for (auto& a : actions) types.push_back(a->ActionType());
              EXPECT_EQ(types, (std::vector<int32_t>{16, 1, 30, 7, 21, 11, 4, 19, 8, 2}));
              EXPECT_FALSE(actions[4]->Recommended());
              EXPECT_TRUE(actions[9]->Recommended());
              // An action that fails must not be marked as executed. The one at position 0 goes
              // through and shows the opposite.
              EXPECT_EQ(EngineCodeOf([&] { actions[8]->Execute(); }), code::ObjectChanged);
              EXPECT_FALSE(actions[8]->Executed());
              actions[0]->Execute();
              EXPECT_TRUE(actions[0]->Executed());
          }}},
        {"adduser",
         {false,
          [](const App& app) {
              // The add-user test: played as root, who may add users; its new user is not there yet.
              EXPECT_EQ(app->CurrentUser()->Name(), "qorroot");
              EXPECT_TRUE(app->CurrentUser()->HasRole("QORUSRMN"));
              // The name must still be free, so that the user the test adds is really new.
              EXPECT_EQ(app->Users()->ItemByName("qortestuser"), nullptr);
              int gem = 0;
              for (auto& db : app->Databases()->Items())
                  if (db->DatabaseType() == dbtGem) ++gem;
              EXPECT_GE(gem, 1);
              EXPECT_FALSE(Setting(app, "adduser.password").empty());
          }}},
        {"allroles",
         {false,
          [](const App& app) {
              // Every role of the catalogue is asked for one by one, so the order of the user's
              // roles does not matter here, unlike in HasAllRolesBut.
              for (auto& r : app->Roles()->Items())
                  EXPECT_TRUE(app->CurrentUser()->HasRole(r->Name())) << r->Name();
              RoleSetBase(app);
          }}},
        {"chgpassword",
         {false,
          [](const App& app) {
              // The session was logged on when this check began, as the test asserts before
              // calling it. A refused logon must therefore end the running session and not leave
              // the old one in force.
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("qorroot", Setting(app, "wrong.password")); }),
                        code::LogonRefused);
              EXPECT_FALSE(app->LoggedOn());
          }}},
        {"orausercheck",
         {false,
          [](const App& app) {
              // After the refusal the session is closed, and a correct logon must open it again in
              // the same application. The code 0 stands for a call that raised no error.
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("system", Setting(app, "wrong.password")); }),
                        code::LogonRefused);
              EXPECT_FALSE(app->LoggedOn());
              EXPECT_EQ(EngineCodeOf([&] { app->Logon("qorroot", Setting(app, "root.password")); }), 0);
              EXPECT_TRUE(app->LoggedOn());
          }}},
        {"nosysrole",
         {true,
          [](const App& app) {
              // The scenario is started as the test user, hence the true in its row; otherwise
              // CurrentUser() would not be the user with the missing role. The data checked
              // afterwards is the same for all role scenarios.
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORADSYS"));
              RoleSetBase(app);
          }}},
        {"noaudrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORADAUD"));
              RoleSetBase(app);
          }}},
        {"nodllogrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORDLLOG"));
              RoleSetBase(app);
          }}},
        {"duplicatepolicy", {false, [](const App& app) { ExplorerStartsFromTheCommittedPolicyAlone(app); }}},
        {"policysecond", {false, [](const App& app) { ExplorerStartsFromTheCommittedPolicyAlone(app); }}},
        {"editrequirement",
         {false,
          [](const App& app) {
              // The requirement editor's explorer test: node 5 is the first work policy, its
              // policy-tree node 3 the first platform's first set. Expanding grouping nodes
              // 2, 10 and 65 reaches the second Who group's first requirement at node 66.
              auto policy = app->PolicySection(pstWork)->Item(1);
              ASSERT_NE(policy, nullptr);
              // The explorer numbers its nodes across both sections, so the number of committed
              // policies decides at which node the first work policy stands. Exactly one is needed
              // for node 5.
              EXPECT_EQ(app->PolicySection(pstCommitted)->Count(), 1);
              ASSERT_GE(policy->Platforms()->Count(), 1);
              auto sets = policy->Platforms()->Item(1)->GroupDefSets();
              ASSERT_GE(sets->Count(), 1);
              auto set = sets->Item(1);
              auto who = set->Who()->Items();
              // Twenty-nine groups with one condition each fix the node numbers of the expanded
              // tree. One more group or condition ahead of the wanted requirement would shift its
              // node.
              ASSERT_EQ(who.size(), 29u);
              for (auto& g : who) EXPECT_EQ(g->Conditions()->Count(), 1) << g->Name();
              // Two ways of counting meet here. who is a vector, so who[1] is the second group,
              // while Item counts from 1 and gives the first condition and its first requirement.
              auto first = who[1]->Conditions()->Item(1)->Item(1);
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->RequirementType(), 1);
              EXPECT_EQ(first->Field(), 4);
              for (auto category : {gcWhat, gcWhen, gcWhere}) EXPECT_EQ(set->GroupDefs(category)->Count(), 0);
              ASSERT_EQ(set->OnWhat()->Count(), 1);
          }}},
        {"editpolgroup",
         {false,
          [](const App& app) {
              // The set rename test: node 5's policy-tree node 3 is the set "AIX_group".
              auto policy = app->PolicySection(pstWork)->Item(1);
              ASSERT_NE(policy, nullptr);
              EXPECT_EQ(app->PolicySection(pstCommitted)->Count(), 1);
              ASSERT_GE(policy->Platforms()->Count(), 1);
              auto sets = policy->Platforms()->Item(1)->GroupDefSets();
              ASSERT_GE(sets->Count(), 1);
              // A platform's sets come right after it in the tree. The policy is node 1 and its
              // first platform node 2, which puts the platform's first set at node 3.
              EXPECT_EQ(sets->Item(1)->Name(), "AIX_group");
              EXPECT_FALSE(policy->ReadOnly());
          }}},
        {"poltrailspace",
         {false,
          [](const App& app) {
              // The explorer's node 5: the first work policy, below the one committed policy.
              ASSERT_EQ(app->PolicySection(pstCommitted)->Count(), 1);
              auto work = app->PolicySection(pstWork);
              // With a second work policy in the section, a rename that changed the order could
              // bring the other one to the front. A single policy would stay in first place
              // whatever happened.
              ASSERT_GE(work->Count(), 2);
              auto first = work->Items().front();
              // The ID is taken before the renames because the name is what changes. After each
              // new name the front of the section must still have this ID, so a section that
              // sorted itself by name could be noticed.
              const int32_t id = first->ID();
              EXPECT_FALSE(first->ReadOnly());
              for (const char* name : {"TestSpace", "TestOutSpace"}) {
                  first->Name(name);
                  EXPECT_EQ(work->Items().front()->ID(), id) << name;
              }
          }}},
        {"nodlpolrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORDLPOL"));
              RoleSetBase(app);
          }}},
        {"noedpolrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QOREDPOL"));
              RoleSetBase(app);
          }}},
        {"nousrmnrole",
         {true,
          [](const App& app) {
              EXPECT_TRUE(HasAllRolesBut(app->CurrentUser(), "QORUSRMN"));
              RoleSetBase(app);
          }}},
        {"adduserinfosource",
         {false,
          [](const App& app) {
              auto first = app->AgentsRoot()->Agents()->Item(1);
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->ID(), "12.1.1");
              auto types = app->GetEventSourceTypes(0, 2, "Microsoft Windows", "Microsoft Windows");
              ASSERT_FALSE(types.empty());
              // The third entry of a row is the type's name. The user information type must be the
              // first offered, not merely one of them.
              EXPECT_EQ(types[0].at(2), "Grouping Windows");
              auto type = first->OSType()->PlatformTypes()->ItemByName("Grouping Windows");
              ASSERT_NE(type, nullptr);
              auto s = first->LogPlatformInstances()->Add(type, "Grouping Windows", first->Name(), false,
                                                          "29.1.13");
              ASSERT_GE(s->PropertyNames().size(), 2u);
              // The leading blank belongs to the property's name. A comparison with trimmed text
              // would not match it.
              EXPECT_EQ(s->PropertyNames()[1], " Domain or Server name");
              EXPECT_EQ(s->PropertyValues()[1], "");
          }}},
        {"credentials",
         {false,
          [](const App& app) {
              auto s = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(s, nullptr);
              // A source's Name is the machine's name, a blank and the platform name. This is why
              // SourceOf compares ActivePlatformName instead.
              EXPECT_EQ(s->Name(), Setting(app, "lab.machine") + " Microsoft Windows");
              EXPECT_NE(s->AuditProfileSupport(), 0);
              EXPECT_EQ(s->AdministratorPassword(), "");
              // The administrator's password reads as empty before anything is stored. After
              // storing, only the name is read back; the check does not ask for the password
              // again.
              s->StoreCredentials("LAB\\admin", "pw");
              EXPECT_EQ(s->AdministratorName(), "LAB\\admin");
          }}},
        {"eventsrccheckname",
         {false,
          [](const App& app) {
              auto qqq = SourceOf(app, Setting(app, "lab.machine"), "QQQ");
              auto rm = SourceOf(app, "QORSERVER", "RmTestEvent");
              ASSERT_NE(qqq, nullptr);
              ASSERT_NE(rm, nullptr);
              EXPECT_TRUE(rm->IsRemote());
              clsNameCheck check;
              // With an empty third argument the name is taken on the machines of both sources,
              // the remote one included.
              for (auto& s : {qqq, rm}) EXPECT_TRUE(check.IsNameInUse(s->Agent(), "Microsoft Windows", ""));
              // Taken for the remote machine as well as on the lab machine.
              EXPECT_TRUE(check.IsNameInUse(rm->Agent(), "Microsoft Windows", "REMOTEW2K"));
              EXPECT_TRUE(check.IsNameInUse(qqq->Agent(), "Microsoft Windows", Setting(app, "lab.machine")));
              EXPECT_TRUE(check.IsNameInUse(qqq->Agent(), "Oracle", ""));
              // A name of 69 characters must be refused as too long; the text is made up on the
              // spot, since only its length matters.
              EXPECT_FALSE(check.IsValidLength(std::string(69, 'a')));
          }}},
        {"upesproprt",
         {false,
          [](const App& app) {
              auto vexil = SourceOf(app, Setting(app, "lab.machine"), "Vexil");
              ASSERT_NE(vexil, nullptr);
              auto names = vexil->PropertyNames();
              // Element 2 is read on the next line, so at least three properties must be there.
              ASSERT_GE(names.size(), 3u);
              EXPECT_EQ(names[2], "Log File Name");
              EXPECT_TRUE(vexil->Active());
          }}},
        {"setschedules",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              auto load = gem1->LoadSchedule();
              // The schedule is tied to its database first. The number of days is stored on the
              // database, not on the schedule, and the later read through OwnerDatabase() shows
              // that both refer to the same one. Save comes last, so that it covers the sliding
              // flag and the daily time.
              load->Database(gem1);
              gem1->SlidingDays("8");
              load->Sliding(true);
              load->SetDaily(1, rt::Date{0.5});
              EXPECT_EQ(load->OwnerDatabase()->SlidingDays(), "8");
              load->Save();
          }}},
        {"altergridview",
         {false,
          [](const App& app) {
              // Seven Database View rows: GEM1 twice, GEM2, GEM3, GEM5, GEM6, GEM7.
              int rows = 0;
              for (auto& db : app->Databases()->Items()) {
                  // A real-time database makes one row whatever it contains. Any other makes a row
                  // per source and at least one when empty. GEM1 with two sources gives 2, the
                  // empty GEM7 gives 1 and the real-time GEM5 gives 1; with one row each for GEM2,
                  // GEM3 and GEM6 that makes 7.
                  int n = db->LogPlatformInstances()->Count();
                  rows += db->DatabaseType() == dbtRealTime ? 1 : std::max(n, 1);
              }
              EXPECT_EQ(rows, 7);
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              EXPECT_EQ(gem1->DatabaseType(), dbtGem);
              EXPECT_EQ(gem1->ProcessData(), 1);
              EXPECT_EQ(gem1->LogPlatformInstances()->Count(), 2);
              auto gem5 = app->Databases()->Item("GEM5");
              ASSERT_NE(gem5, nullptr);
              EXPECT_EQ(gem5->DatabaseType(), dbtRealTime);
              EXPECT_EQ(gem5->ProcessData(), 0);
              auto gem7 = app->Databases()->Item("GEM7");
              ASSERT_NE(gem7, nullptr);
              EXPECT_EQ(gem7->LogPlatformInstances()->Count(), 0);
              ASSERT_NE(gem7->LoadSchedule(), nullptr);
              // The only Microsoft Windows source is the lab machine's, in GEM1.
              auto windows = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(windows, nullptr);
              EXPECT_TRUE(gem1->LogPlatformInstances()->Contains(windows));
              // Counted over the machines and not the databases, so a Windows source outside all
              // databases would be noticed too.
              int count = 0;
              for (auto& a : TwoLevels(app))
                  for (auto& s : a->LogPlatformInstances()->Items())
                      if (s->ActivePlatformName() == "Microsoft Windows") ++count;
              EXPECT_EQ(count, 1);
          }}},
        {"storeviewsettings",
         {false, [](const App& app) { EXPECT_GE(app->AgentsRoot()->Agents()->Count(), 4); }}},
        {"emailexcerpts",
         {false,
          [](const App& app) {
              auto vexil = app->VexilData();
              EXPECT_EQ(vexil->MailHost(), "mail.lab.example");
              EXPECT_EQ(vexil->MailFrom(), "vexil@lab.example");
              EXPECT_EQ(vexil->ReplyTo(), "admin@lab.example");
              EXPECT_EQ(vexil->UserName(), "vexil");
              EXPECT_EQ(vexil->ServerBase(), "http://vexil.lab.example");
              for (auto& db : app->Databases()->Items()) {
                  SCOPED_TRACE(db->Name());
                  auto settings = db->MailSettings();
                  // The settings are loaded before they are counted, as in the next scenario,
                  // where the same steps find two groups.
                  settings->Load();
                  EXPECT_EQ(settings->Count(), 0);
              }
          }}},
        {"emailexcerptswithtegs",
         {false,
          [](const App& app) {
              EXPECT_EQ(app->VexilData()->MailHost(), "mail.lab.example");
              std::vector<std::string> experts;
              // Two of the names differ only in the case of their first letter. Both must be kept
              // apart, because the second mail group further down lists them side by side as
              // "logons,Logons".
              for (auto& x : app->Experts()) experts.push_back(x->Name() + "=" + x->Description());
              EXPECT_EQ(experts, (std::vector<std::string>{"overview=Overview", "logons=Logon activity",
                                                           "Logons=Logon activity (detail)"}));
              Ptr<clsDatabase> first;
              bool realTime = false;
              for (auto& db : app->Databases()->Items()) {
                  if (!first && db->DatabaseType() == dbtGem) first = db;
                  if (db->DatabaseType() == dbtRealTime) realTime = true;  // a database without a tab
              }
              EXPECT_TRUE(realTime);
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->Name(), "GEM1");
              auto groups = first->MailSettings();
              groups->Load();
              // Both groups are read by position below. One group can have several addresses and
              // several experts, each kept as a single text separated by commas.
              ASSERT_EQ(groups->Count(), 2);
              EXPECT_EQ(groups->Item(1)->Address(), "audit@lab.example");
              EXPECT_EQ(groups->Item(1)->Experts(), "overview");
              EXPECT_EQ(groups->Item(2)->Address(), "ops@lab.example,admin@lab.example");
              EXPECT_EQ(groups->Item(2)->Experts(), "logons,Logons");
          }}},
        {"refreshevent",
         {false,
          [](const App& app) {
              auto gem3 = app->Databases()->Item("GEM3");
              ASSERT_NE(gem3, nullptr);
              EXPECT_EQ(gem3->Status(), dbsLoaded);
              // The period is one day long, given as serial day numbers. The same two values are
              // used for all three loads of this course.
              rt::Date from{38000}, until{38001};
              // The course runs on from here step by step: load 1 succeeds, a clear goes from
              // clearing to not loaded with the next refresh, load 2 fails, the refresh after it
              // fails once, the one after that works, and then load 3 goes through. Each step
              // depends on those before it, so a refresh added or left out changes what later
              // lines see.
              gem3->Load(from, until, false);  // load 1 succeeds
              app->RefreshSystemData();
              app->RefreshAuditData();
              EXPECT_EQ(gem3->Status(), dbsLoaded);
              gem3->Clear();
              EXPECT_EQ(gem3->Status(), dbsClearing);
              app->RefreshSystemData();
              app->RefreshAuditData();
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              // Caught by hand because the number itself is wanted as it was thrown. EngineCode
              // converts it for the question whether the connection was lost. If the load returns
              // normally, ADD_FAILURE records that and the check goes on.
              try {
                  gem3->Load(from, until, false);
                  ADD_FAILURE() << "load 2 did not fail";
              } catch (const rt::Error& e) {
                  EXPECT_EQ(e.Number(), 8019);  // raw
                  EXPECT_TRUE(app->ErrorInfo()->IsConnectionLost(EngineCode(e.Number())));
              }
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              // The failed load also costs the next refresh, which answers 60000 exactly once. The
              // status must stay as it was throughout, and the refresh after this one works again.
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshSystemData(); }), 60000);
              EXPECT_EQ(gem3->Status(), dbsNotLoaded);
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshSystemData(); }), 0);
              EXPECT_EQ(EngineCodeOf([&] { app->RefreshAuditData(); }), 0);
              EXPECT_EQ(EngineCodeOf([&] { gem3->Load(from, until, false); }), 0);
          }}},
        {"dbclear",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              EXPECT_EQ(gem1->Status(), dbsLoaded);
              // The handler notes the status at the moment it is told of a change, so the vector
              // is a history and not just the final state.
              std::vector<int32_t> during;
              app->Databases()->ChangeStatus.Bind(
                  [&](Ptr<clsDatabase> db) { during.push_back(db->Status()); });
              gem1->Clear();
              // One entry before any pass has run: Clear itself reports the change to clearing,
              // during the call.
              EXPECT_EQ(during, (std::vector<int32_t>{dbsClearing}));
              Pass(app);
              // Either status is accepted as the end of the clear. The comparison below ties the
              // last notice to whichever of them it was.
              EXPECT_TRUE(gem1->Status() == 1 || gem1->Status() == 3);
              // The pass that completes the clear tells it too.
              ASSERT_EQ(during.size(), 2u);
              EXPECT_EQ(during[1], gem1->Status());
          }}},
        {"dbloadnow",
         {false,
          [](const App& app) {
              // The course plays at the update passes without a load request.
              auto gem1 = app->Databases()->Item("GEM1");
              EXPECT_EQ(gem1->Status(), dbsNotLoaded);
              EXPECT_TRUE(gem1->LogPlatformInstances()->Item(1)->Agent()->HasSysAgent());
              EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
              // Three passes follow but only two notices are wanted: loading and loaded. One of
              // the two later passes must therefore change nothing, and a handler called on every
              // pass would fail the comparison.
              std::vector<int32_t> seen;
              app->Databases()->ChangeStatus.Bind([&](Ptr<clsDatabase> db) { seen.push_back(db->Status()); });
              Pass(app);
              EXPECT_EQ(gem1->Status(), dbsLoading);
              Pass(app);
              Pass(app);
              EXPECT_EQ(gem1->Status(), dbsLoaded);
              EXPECT_EQ(seen, (std::vector<int32_t>{dbsLoading, dbsLoaded}));
          }}},
        {"dbwithdummyeventsource",
         {false,
          [](const App& app) {
              // Picks the first GEM database that has sources, much as scenariobig does, but here
              // none of its sources may stand on a machine with a system agent, where scenariobig
              // needs at least one that does.
              Ptr<clsDatabase> first;
              for (auto& db : app->Databases()->Items())
                  if (!first && db->DatabaseType() == dbtGem && db->LogPlatformInstances()->Count() > 0)
                      first = db;
              ASSERT_NE(first, nullptr);
              EXPECT_EQ(first->Name(), "GEM1");
              EXPECT_FALSE(first->LoadSchedule()->IsNever());
              for (auto& source : first->LogPlatformInstances()->Items())
                  EXPECT_FALSE(source->Agent()->HasSysAgent()) << source->Name();
          }}},
        {"autoupdate",
         {false,
          [](const App& app) {
              auto source = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(source, nullptr);
              EXPECT_EQ(source->AuditProfile(), 2);
              auto [sys, aud] = Pass(app);
              // The pass changes the audit profile from 2 to 0 on the source object already held.
              // The lookup after it must return that same object, so pointers kept by a window
              // stay valid across an update.
              EXPECT_EQ(source->AuditProfile(), 0);
              EXPECT_EQ(SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows"), source);
              ASSERT_EQ(aud.size(), 1u);
              EXPECT_EQ(aud[0]->ChangeCode(), 13);
              // The audit record points to the source's parent object. The record of a system
              // pass, as in lastcollectcolumn, points to the source itself.
              EXPECT_EQ(aud[0]->Object(), source->ParentObject());
              EXPECT_TRUE(Pass(app).second.empty());  // each record once
          }}},
        {"lastcollectcolumn",
         {false,
          [](const App& app) {
              auto source = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(source, nullptr);
              EXPECT_EQ(source->LastCollectValue(), "1097487900.000000");
              std::string before = source->LastCollect();
              auto [sys, aud] = Pass(app);
              // The value moves on by 300 with this one pass, from 1097487900 to 1097488200. The
              // text shown to the user has to change as well, which is why it was saved before the
              // pass.
              EXPECT_EQ(source->LastCollectValue(), "1097488200.000000");
              EXPECT_NE(source->LastCollect(), before);
              ASSERT_EQ(sys.size(), 1u);
              EXPECT_EQ(sys[0]->ChangeCode(), 4);
              EXPECT_EQ(sys[0]->Object(), source);
          }}},
        {"refresh",
         {false,
          [](const App& app) {
              Pass(app);
              int32_t status = 0;
              // The pass before this line is part of the course. The reconnect answers status 4,
              // after which the session is re-established and the current user is logged on again
              // with an empty password and the third argument set to true.
              app->Reconnect(status);
              EXPECT_EQ(status, 4);
              EXPECT_TRUE(app->ReestablishSession());
              EXPECT_EQ(EngineCodeOf([&] { app->Logon(app->CurrentUser()->Name(), "", true); }), 0);
              EXPECT_TRUE(app->LoggedOn());
          }}},
        {"adddb",
         {false,
          [](const App& app) {
              auto dbs = app->Databases();
              // The name must be free first, so that the database returned by Add is known to be
              // the new one.
              EXPECT_EQ(dbs->Item("new"), nullptr);
              auto db = dbs->Add("new", "20", dbs->DefaultPath());
              ASSERT_NE(db, nullptr);
              EXPECT_EQ(db->Name(), "new");
          }}},
        {"nowinplatforms",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              ASSERT_NE(lab, nullptr);
              EXPECT_TRUE(lab->HasSysAgent());
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 0);
              const std::string os = lab->OSType()->Name();
              auto types = app->GetEventSourceTypes(0, 1, os, os);
              // The list must contain something, because the loop below would pass without
              // checking anything if it were empty.
              EXPECT_FALSE(types.empty());
              for (auto& t : types) EXPECT_NE(t.at(2), "Microsoft Windows");
          }}},
        {"evtsrctypesfail",
         {false,
          [](const App& app) {
              // Here the request itself raises an error. The next scenario, noevtsrctypes, has the
              // other case, in which the call succeeds and the list is empty.
              EXPECT_NE(EngineCodeOf([&] {
                            app->GetEventSourceTypes(0, 1, "Microsoft Windows", "Microsoft Windows");
                        }),
                        0);
          }}},
        {"noevtsrctypes",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              ASSERT_NE(lab, nullptr);
              ASSERT_NE(lab->OSType(), nullptr);
              const std::string os = lab->OSType()->Name();
              EXPECT_EQ(os, "Lab Appliance");
              EXPECT_TRUE(app->GetEventSourceTypes(0, 1, os, os).empty());
          }}},
        {"addeventsource",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              ASSERT_NE(lab, nullptr);
              // The groups are compared by name, which is enough to show that the lab machine
              // stands in the root group.
              EXPECT_EQ(lab->Group()->Name(), app->AgentsRoot()->Name());
              EXPECT_TRUE(lab->HasSysAgent());
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 0);
              auto type = lab->OSType()->PlatformTypes()->ItemByName("Microsoft Windows");
              ASSERT_NE(type, nullptr);
              auto s =
                  lab->LogPlatformInstances()->Add(type, "Microsoft Windows", lab->Name(), false, "29.1.13");
              // Compared as a whole list, so number and order of the properties count. The
              // password property that real-time types have does not occur here.
              EXPECT_EQ(s->PropertyNames(), (std::vector<std::string>{"Log Name", "Syslog Host"}));
              EXPECT_NE(s->AuditProfileSupport(), 0);
              EXPECT_FALSE(s->AuditProfilePropertyNames().empty());
              ASSERT_NE(app->Databases()->Item("GEM1"), nullptr);
              EXPECT_TRUE(app->Databases()->Item("GEM1")->LoadSchedule()->IsNever());
          }}},
        {"addevntsrcfail",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              auto type = lab->OSType()->PlatformTypes()->ItemByName("Microsoft Windows");
              // The failed Add must leave nothing behind, so the machine still has no source
              // afterwards.
              EXPECT_NE(
                  EngineCodeOf([&] { lab->LogPlatformInstances()->Add(type, "X", lab->Name(), false, ""); }),
                  0);
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 0);
          }}},
        {"addevntsrcrollbackfail",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              auto type = lab->OSType()->PlatformTypes()->ItemByName("Microsoft Windows");
              // This Add has to succeed, otherwise there would be nothing to take back. The
              // removal then fails, and the count of 1 shows that the source is still there.
              auto s = lab->LogPlatformInstances()->Add(type, "X", lab->Name(), false, "");
              EXPECT_NE(EngineCodeOf([&] { lab->LogPlatformInstances()->Remove(s); }), 0);
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 1);
          }}},
        {"addgemdbfail",
         {false,
          [](const App& app) {
              auto dbs = app->Databases();
              EXPECT_NE(EngineCodeOf([&] { dbs->Add("test", "20", dbs->DefaultPath()); }), 0);
              EXPECT_EQ(dbs->Item("test"), nullptr);
          }}},
        {"adddbmsgerr",
         {false,
          [](const App& app) {
              auto dbs = app->Databases();
              const auto path = dbs->DefaultPath();
              // Three names and sizes lead to three different errors: a name already in use, a
              // size of "99999" that does not fit on the disk, and a missing permission. The codes
              // are compared exactly because each leads to its own message.
              EXPECT_EQ(EngineCodeOf([&] { dbs->Add("Gem7", "2", path); }), code::NameExists);
              EXPECT_EQ(EngineCodeOf([&] { dbs->Add("Gem23", "99999", path); }), code::DiskSpace);
              EXPECT_EQ(EngineCodeOf([&] { dbs->Add("Gem99", "2", path); }), code::DatabasePermission);
          }}},
        {"dbgemlimit",
         {false,
          [](const App& app) {
              EXPECT_EQ(app->InputCheck()->MaxDatabases(), 32);
              // The number of GEM databases already equals the limit of 32, so the next one is
              // refused because of the count.
              EXPECT_EQ(app->Databases()->GemDbCount(), 32);
              EXPECT_EQ(EngineCodeOf([&] { app->Databases()->Add("Gem33", "1", ""); }), code::DatabaseLimit);
          }}},
        {"addgemdbservstop",
         {false,
          [](const App& app) {
              auto dbs = app->Databases();
              EXPECT_EQ(dbs->Item("Gem6"), nullptr);
              // The first Add goes through and the second meets a stopped service. The order
              // matters, since the failure belongs to the second attempt and not to the name.
              EXPECT_EQ(dbs->Add("Gem6", "1", dbs->DefaultPath())->Name(), "Gem6");
              EXPECT_EQ(EngineCodeOf([&] { dbs->Add("Gem7", "1", dbs->DefaultPath()); }),
                        code::ServiceStopped);
              EXPECT_EQ(dbs->Item("Gem7"), nullptr);
          }}},
        {"dbproperties",
         {false,
          [](const App& app) {
              auto dbs = app->Databases();
              EXPECT_GT(dbs->Count(), 3);
              auto gem1 = dbs->Item("GEM1");
              auto gem2 = dbs->Item("GEM2");
              ASSERT_TRUE(gem1 && gem2);
              EXPECT_EQ(gem1->Status(), dbsLoaded);
              EXPECT_GE(gem1->LogPlatformInstances()->Count(), 1);
              EXPECT_TRUE(gem1->LoadSchedule()->Sliding());
              EXPECT_FALSE(gem1->LoadSchedule()->IsNever());
              EXPECT_EQ(gem2->LogPlatformInstances()->Count(), 0);
              EXPECT_NE(gem2->Status(), dbsLoaded);
              std::set<int32_t> statuses;
              bool empty = false, withSources = false;
              for (auto& db : dbs->Items()) {
                  // These two tests stand before the type check and so apply to real-time
                  // databases as well; the rest of the loop looks at GEM databases only.
                  EXPECT_NE(db->Status(), dbsLoading);
                  EXPECT_NE(db->Status(), dbsClearing);
                  if (db->DatabaseType() != dbtGem) continue;
                  // The statement after this one picks one of the two flags and sets it: empty for
                  // a database without sources, withSources for the others. The scenario must have
                  // both sorts among its GEM databases.
                  statuses.insert(db->Status());
                  (db->LogPlatformInstances()->Count() == 0 ? empty : withSources) = true;
              }
              EXPECT_TRUE(statuses.count(dbsNotLoaded) && statuses.count(dbsLoaded));
              EXPECT_TRUE(empty && withSources);
          }}},
        {"processdata",
         {false,
          [](const App& app) {
              auto gem1 = app->Databases()->Item("GEM1");
              ASSERT_NE(gem1, nullptr);
              EXPECT_EQ(gem1->ProcessData(), 1);
              EXPECT_EQ(gem1->GetErrorText(55), "Error during activate of load.");
          }}},
        {"dropfail",
         {false,
          [](const App& app) {
              auto lab = app->GetAgentByID("12.1.3");
              auto gem2 = app->Databases()->Item("GEM2")->LogPlatformInstances();
              // The first two sources go in and the third raises an error. The count of 3
              // afterwards is not simply the number of successful adds in this check.
              gem2->Add(lab->LogPlatformInstances()->Items()[0]);
              gem2->Add(lab->LogPlatformInstances()->Items()[1]);
              EXPECT_NE(EngineCodeOf([&] { gem2->Add(lab->LogPlatformInstances()->Items()[2]); }), 0);
              EXPECT_EQ(gem2->Count(), 3);
          }}},
        {"vexilname",
         {false,
          [](const App& app) {
              // The quotation marks and the ampersand are part of the name, so the lookup has to
              // take them literally and code that puts the name into markup or a link has to
              // escape them.
              auto db = app->Databases()->Item("GEM \"one\" & two");
              ASSERT_NE(db, nullptr);
              EXPECT_EQ(db->DatabaseType(), 1);
              EXPECT_EQ(db->Status(), 4);
          }}},
        {"delemptyeslist", {false, [](const App& app) { EXPECT_TRUE(WizardList(app).empty()); }}},
        {"deleventsource",
         {false,
          [](const App& app) {
              // The wizard's list leaves out kind 2, while the list called all below has every
              // source. That both begin with the same source means that no kind 2 source comes
              // before it.
              auto list = WizardList(app);
              ASSERT_GE(list.size(), 4u);
              std::vector<Ptr<clsLogPlatformInstance>> all;
              for (auto& m : TwoLevels(app))
                  for (auto& s : m->LogPlatformInstances()->Items()) all.push_back(s);
              // The first source overall is the wizard's first; it can only be removed, the next can be kept.
              EXPECT_EQ(all.front(), list[0]);
              EXPECT_FALSE(CanKeep(list[0]));
              EXPECT_TRUE(CanKeep(list[1]));
              EXPECT_NE(list[1]->CollectSchedule(), nullptr);
          }}},
        {"deleventsourcewithrta",
         {false,
          [](const App& app) {
              // WizardList returns a list of its own, so removing a source inside the loop does
              // not disturb the walk.
              int realTime = 0;
              for (auto& s : WizardList(app))
                  if (s->PlatformType()->Kind() == 1) {
                      ++realTime;
                      EXPECT_TRUE(s->Active());
                      // Active but without events, so CanKeep is false for it and removing it is
                      // the only choice.
                      EXPECT_EQ(s->CollectedEventCount(), 0);
                      EXPECT_EQ(s->ActivePlatformName().find("Realtime"), std::string::npos);
                      s->Agent()->LogPlatformInstances()->Remove(s);
                  }
              EXPECT_EQ(realTime, 1);
          }}},
        {"foralleventsources",
         {false,
          [](const App& app) {
              auto list = WizardList(app);
              ASSERT_GE(list.size(), 3u);
              // The first two sources must agree and the third must differ from them, whichever
              // way round: either false, false, true or true, true, false. A choice made for all
              // sources then meets both cases.
              EXPECT_EQ(CanKeep(list[0]), CanKeep(list[1]));
              EXPECT_NE(CanKeep(list[1]), CanKeep(list[2]));
          }}},
        {"keepeventsource",
         {false,
          [](const App& app) {
              auto list = WizardList(app);
              ASSERT_GE(list.size(), 4u);
              auto lab = SourceOf(app, Setting(app, "lab.machine"), "Microsoft Windows");
              ASSERT_NE(lab, nullptr);
              // The lab machine's source is the fourth in the wizard. The loop below shows that
              // none of the three before it has the same platform name, so a search by that name
              // cannot stop too early.
              EXPECT_EQ(list[3], lab);
              EXPECT_TRUE(CanKeep(lab));
              EXPECT_NE(lab->AuditProfileSupport(), 0);
              EXPECT_TRUE(app->Databases()->Item("GEM1")->LogPlatformInstances()->Contains(lab));
              for (size_t i = 0; i < 3; ++i) EXPECT_NE(list[i]->ActivePlatformName(), "Microsoft Windows");
              // The schedule must accept being set to Never and saved without an error. In
              // saveschedulefail the same two steps are made on a load schedule and the save
              // fails.
              lab->CollectSchedule()->SetNever();
              lab->CollectSchedule()->Save();
          }}},
        {"deleventmsg",
         {false,
          [](const App& app) {
              auto list = WizardList(app);
              ASSERT_GE(list.size(), 8u);
              // The indexes count from 0, so these are the fourth, fifth, seventh and eighth
              // sources of the list. The sources at 6 and 7 are each alone on their remote
              // machine, the ones at 3 and 4 are not.
              for (size_t i : {3u, 4u, 6u, 7u}) EXPECT_TRUE(list[i]->IsRemote()) << i;
              EXPECT_FALSE(AllOfItsRemoteMachine(list[3]));  // items 4 and 5 share REMOTE01
              EXPECT_EQ(list[3]->RemoteMachineName(), list[4]->RemoteMachineName());
              EXPECT_TRUE(AllOfItsRemoteMachine(list[6]));
              EXPECT_TRUE(AllOfItsRemoteMachine(list[7]));
              EXPECT_FALSE(list[1]->IsRemote());
          }}},
        {"autoupdateafterimport",
         {false,
          [](const App& app) {
              const std::string lab = Setting(app, "lab.machine");
              EXPECT_EQ(SourceOf(app, lab, "Microsoft_Windows"), nullptr);
              // Either mistake alone must stop the import, first a wrong password with the right
              // folder, then the right password with a wrong folder.
              EXPECT_NE(EngineCodeOf([&] { app->ImportLogs("qorroot", "wrong", "d:\\tempfolder"); }), 0);
              EXPECT_NE(EngineCodeOf(
                            [&] { app->ImportLogs("qorroot", Setting(app, "root.password"), "d:\\other"); }),
                        0);
              app->ImportLogs("qorroot", Setting(app, "root.password"), "d:\\tempfolder");
              EXPECT_EQ(SourceOf(app, lab, "Microsoft_Windows"), nullptr);  // delivered by the next pass
              Pass(app);
              // Looked up again after the pass, because the lookup before it gave null. The name
              // shown has an underscore, while the platform type is the ordinary Microsoft
              // Windows.
              auto imported = SourceOf(app, lab, "Microsoft_Windows");
              ASSERT_NE(imported, nullptr);
              EXPECT_EQ(imported->PlatformType()->Name(), "Microsoft Windows");
              // Counted to make sure that the pass delivered the source once and not twice.
              int32_t added = 0;
              for (auto& s : app->GetAgentByName(lab)->LogPlatformInstances()->Items())
                  added += s->ActivePlatformName() == "Microsoft_Windows" ? 1 : 0;
              EXPECT_EQ(added, 1);
          }}},
        {"delsyslogfail",
         {false,
          [](const App& app) {
              ASSERT_NE(SourceOf(app, Setting(app, "lab.machine"), "Syslog"), nullptr);
              EXPECT_NE(EngineCodeOf([&] { app->UpdateSyslogConfiguration(); }), 0);
          }}},
        {"rtalertsort",
         {false,
          [](const App& app) {
              namespace fs = std::filesystem;
              // The rule file is copied into the server's folder before the rules are reloaded.
              // overwrite_existing is needed because copy_file reports an error when the target is
              // already there, for instance from an earlier run.
              fs::copy_file(fs::path(app->TestDataFolder()) / "rtalertsort" / "Alert.ini",
                            fs::path(app->ServerTransferFolder()) / "Alert.ini",
                            fs::copy_options::overwrite_existing);
              app->ReloadAlertRules();
              auto rules = app->AlertRules();
              ASSERT_GE(rules->Count(), 3);
              auto first = rules->Item(1);
              EXPECT_EQ(first->Protocol(), altSMTP);
              EXPECT_EQ(first->Severity(), 30);
              EXPECT_EQ(first->RuleIDsText(), "First");
              // No rule may have a recipient that sorts after the first one's, and all have the
              // same severity. Sorting by recipient in ascending order therefore puts the first
              // rule at the end or level with its equals, while sorting by severity leaves nothing
              // to decide.
              for (auto& r : rules->Items()) {
                  EXPECT_LE(r->Recipient(), first->Recipient());
                  EXPECT_EQ(r->Severity(), 30);
              }
          }}},
        {"remoteevtsourceview",
         {false,
          [](const App& app) {
              for (const char* name : {"Myrrow", "Vexil"}) {
                  auto source = SourceOf(app, "Test", name);
                  ASSERT_NE(source, nullptr) << name;
                  EXPECT_FALSE(source->IsRemote());
                  auto machine = source->Agent();
                  EXPECT_TRUE(machine->HasSysAgent());
                  // The machines must stand outside the root group, in a group that has machines,
                  // so that a view by group has a level to show for them.
                  EXPECT_NE(machine->Group(), app->AgentsRoot());
                  EXPECT_GT(machine->Group()->Agents()->Count(), 0);
              }
              auto remote = SourceOf(app, "QORSERVER", "RemoteSource");
              ASSERT_NE(remote, nullptr);
              EXPECT_TRUE(remote->IsRemote());
              EXPECT_EQ(remote->RemoteMachineName(), "REMOTEW2K");
          }}},
        {"nosysagent",
         {false,
          [](const App& app) {
              auto m = app->GetAgentByName("DELSYS01");
              ASSERT_NE(m, nullptr);
              // The machine is here from the start in the state that delsysagent reaches only by
              // removing the agent: no system agent, and placed in the root group.
              EXPECT_FALSE(m->HasSysAgent());
              EXPECT_EQ(m->Group(), app->AgentsRoot());
          }}},
        {"editeventsourcef2",
         {false,
          [](const App& app) {
              // Only machines of the root group are counted, because groups below it would need to
              // be opened first.
              size_t sources = 0;
              for (auto& m : app->AgentsRoot()->Agents()->Items())
                  sources += m->LogPlatformInstances()->Items().size();
              EXPECT_GE(sources, 2u);
              EXPECT_TRUE(app->CurrentUser()->HasRole("QORADSYS"));
          }}},
        {"grideditaddfail",
         {false,
          [](const App& app) {
              auto oracle = SourceOf(app, "Test", "Oracle");
              ASSERT_NE(oracle, nullptr);
              auto gem1 = app->Databases()->Item("GEM1");
              // The source is in GEM2 and cannot be added to GEM1. After the error it must still
              // be in GEM2 and not in GEM1, so that a failed edit changes neither database.
              EXPECT_NE(EngineCodeOf([&] { gem1->LogPlatformInstances()->Add(oracle); }), 0);
              EXPECT_FALSE(gem1->LogPlatformInstances()->Contains(oracle));
              EXPECT_TRUE(app->Databases()->Item("GEM2")->LogPlatformInstances()->Contains(oracle));
          }}},
        {"saveschedulefail",
         {false,
          [](const App& app) {
              auto load = app->Databases()->Item("GEM1")->LoadSchedule();
              // Setting the schedule is expected to work and stands outside the error check; it is
              // the save that must fail.
              load->SetNever();
              EXPECT_NE(EngineCodeOf([&] { load->Save(); }), 0);
          }}},
        {"addrtacolwithrollback",
         {false,
          [](const App& app) {
              RealTimeWalkGround(app, 5);
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              auto aix = app->GetAgentByName(RelayMachines(app)[1]);
              const std::vector<std::string> props = {"Listen Port", "Relay Password"};
              EXPECT_EQ(NewSourceProperties(lab, "RealTime Windows"), props);
              EXPECT_EQ(NewSourceProperties(aix, "RealTime AIX"), props);
              // Both calls above added a probe source and removed it again. The count of 0
              // confirms that the lab machine has none left over.
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 0);
          }}},
        {"addrtacolfail",
         {false,
          [](const App& app) {
              RealTimeWalkGround(app, 3);
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              EXPECT_EQ(RealTimeTypes(lab).back(), "RealTime Windows");
              auto type = lab->OSType()->PlatformTypes()->ItemByName("RealTime Windows");
              // Unlike in addrtacolwithrollback, adding the source fails here, so the property
              // names cannot be read with the probe helper. The count below shows that the failed
              // attempt left no source.
              EXPECT_NE(
                  EngineCodeOf([&] { lab->LogPlatformInstances()->Add(type, "X", lab->Name(), false, ""); }),
                  0);
              EXPECT_EQ(lab->LogPlatformInstances()->Count(), 0);
          }}},
        {"addrtacolwkschdle",
         {false,
          [](const App& app) {
              RealTimeWalkGround(app, 5);
              auto lab = app->GetAgentByName(Setting(app, "lab.machine"));
              auto types = RealTimeTypes(lab);
              // The type is read at index 10, the eleventh place in the machine's list, so there
              // must be at least eleven real-time types.
              ASSERT_GE(types.size(), 11u);
              EXPECT_EQ(types[10], "RealTime Windows");
              // A source of this type is already on the machine, and the probe call below must
              // still be able to add a second one for a moment.
              EXPECT_NE(SourceOf(app, lab->Name(), "RealTime Windows"), nullptr);
              EXPECT_EQ(NewSourceProperties(lab, "RealTime Windows"),
                        (std::vector<std::string>{"Listen Port", "Relay Password"}));
          }}},
        {"addrtacolwithpropfail",
         {false,
          [](const App& app) {
              // RealTimeWalkGround is not used, since it wants no real-time database and this
              // scenario has one. The relay checks it would have made are repeated below.
              EXPECT_GE(RealTimeDatabases(app), 1);
              auto relays = RelayMachines(app);
              ASSERT_GE(relays.size(), 2u);
              EXPECT_EQ(relays[0], Setting(app, "lab.machine"));
              auto lab = app->GetAgentByName(relays[0]);
              EXPECT_EQ(RealTimeTypes(lab).back(), "RealTime Windows");
              // Adding the source works but it comes without property names, which is the special
              // case of this scenario; the others get a port and a password.
              EXPECT_TRUE(NewSourceProperties(lab, "RealTime Windows").empty());
          }}},
        {"addrtacolwithmachfail",
         {false,
          [](const App& app) {
              EXPECT_GE(RealTimeDatabases(app), 1);
              auto root = app->AgentsRoot()->Agents()->Items();
              // The groups below the root must be empty, so all relays come from the root. Equal
              // sizes then mean that every root machine passed the filter for a system agent and
              // the Windows platform.
              EXPECT_EQ(RelayMachines(app).size(), root.size());
              EXPECT_FALSE(root.empty());
              for (auto& g : app->AgentsRoot()->AgentGroups()->Items()) EXPECT_EQ(g->Agents()->Count(), 0);
          }}},
    };
    return table;
}

// Empty on purpose: it only gives the tests a scenario name as their parameter, read with
// GetParam().
class EveryScenario : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Runs once per scenario. It finds the row first, starts the engine on the scenario as the user
// the row asks for, checks that the start worked, and only then calls the row's check. A scenario
// without a row fails before anything is started, so a new one cannot be added unnoticed.
TEST_P(EveryScenario, LoadsAndHoldsItsInvariant) {
    const std::string& name = GetParam();
    auto it = Invariants().find(name);
    ASSERT_NE(it, Invariants().end()) << "scenario " << name << " has no invariant in this table";
    App app;
    if (it->second.asTestUser) {
        // The user's name and password are needed before the real start, but they can only be read
        // from an application. This one is put into unit test mode, asked for the two settings and
        // not used further.
        auto probe = clsApplication::Create();
        probe->UnitTestMode(true);
        app = Start(name, probe->TestSetting("test.user"), probe->TestSetting("test.password"));
    } else {
        app = Start(name);
    }
    EXPECT_EQ(app->ScenarioName(), name);
    EXPECT_TRUE(app->UnitTestMode());
    // Fatal, because the checks work on an open session. Some of them, such as chgpassword, are
    // only meaningful if the session was logged on before.
    ASSERT_TRUE(app->LoggedOn());
    it->second.check(app);
}

// The scenario's name becomes the suffix of the test's name. GoogleTest takes only letters, digits
// and underscores there and wants each name once, so scenario names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Scenarios, EveryScenario, ::testing::ValuesIn(clsApplication::ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Covers the other direction of the table check: a row whose scenario is gone would otherwise stay
// unnoticed, since the parameterised test walks only the existing names. It also reads each
// scenario file itself, without the engine.
TEST(ScenarioFiles, EveryScenarioHasADescriptionAndEveryTableEntryAFile) {
    auto names = clsApplication::ScenarioNames();
    EXPECT_GE(names.size(), 14u);
    for (auto& [name, inv] : Invariants())
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (auto& e : fs::directory_iterator(fs::path(ENGINE_TESTDATA_DIR) / "scenarios")) {
        SCOPED_TRACE(e.path().string());
        std::ifstream f(e.path());
        // The last argument turns exceptions off, so broken JSON gives a discarded value. That is
        // not an object, and the next line reports it with the path from the trace. As an ASSERT
        // it ends the whole test, so later files are not looked at in that run.
        auto doc = nlohmann::json::parse(f, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        // A missing description reads as an empty text and fails in the same way as an empty one.
        EXPECT_FALSE(doc.value("description", "").empty());
        // Passwords are references to the test configuration, never values.
        for (auto& u : doc.value("users", nlohmann::json::array())) {
            if (u.contains("password")) {
                // rfind with start position 0 can only match at the very beginning, so the result
                // is 0 for a text that starts with '@' and npos for any other. Users without a
                // password entry are passed over.
                EXPECT_EQ(u["password"].get<std::string>().rfind('@', 0), 0u);
            }
        }
    }
}

TEST(ScenarioFiles, FixtureFilesAreWhereTheSelfTestsCopyThemFrom) {
    fs::path data = ENGINE_TESTDATA_DIR;
    // These are read from the test-data folder directly and must be JSON objects whose format
    // starts with the expected prefix. A file that is missing gives an empty stream, which does
    // not parse, and so fails at the same place as a damaged one.
    for (const char* f : {"editrequirement/2_G_AIX_group", "editrequirement/3_S_TestPolicy", "policy.pcy"}) {
        SCOPED_TRACE(f);
        std::ifstream in(data / f);
        auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.value("format", "").rfind("vorlane.", 0), 0u);
    }
    // Parsed this time with exceptions on, which is all right because the loop above has already
    // asserted that the same file is valid.
    auto pcy = nlohmann::json::parse(std::ifstream(data / "policy.pcy"));
    ASSERT_EQ(pcy["policyRules"].size(), 2u);
    // Positions in the JSON arrays count from 0, so [1] is the second rule and [0] its first
    // field, unlike the engine's Item and Field calls, which count from 1.
    EXPECT_EQ(pcy["policyRules"][1]["fields"][0], "Other Sources");
    EXPECT_EQ(pcy["attentionRules"][1]["fields"][0], "Other Sources Test2");
    // The scenario rtalertsort copies this file into the server's folder, and its copy would throw
    // if the file were not here.
    EXPECT_TRUE(fs::exists(data / "rtalertsort" / "Alert.ini"));
}
