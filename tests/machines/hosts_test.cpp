// The host collection: a list of references in the order added, not keyed,
// names compared exactly.
#include <gtest/gtest.h>

#include "machines/clsHosts.h"
#include "rt/Error.h"

namespace {

// Checks how clsHosts stores, finds and removes hosts, and that clsHost keeps its values as given.
// Host() builds a shared host from a name and a port, and Names() reads a collection back in
// iteration order. Exist() and Remove() are handed freshly built hosts, which shows that they
// match by name and not by object identity. The port therefore serves to tell apart two hosts of
// the same name.
HostRef Host(const std::string& name, int32_t port = 0) {
    auto h = std::make_shared<clsHost>();
    h->Name(name);
    h->port(port);
    return h;
}

std::vector<std::string> Names(const clsHosts& hosts) {
    std::vector<std::string> out;
    for (const auto& h : hosts) out.push_back(h->Name());
    return out;
}

TEST(clsHost, KeepsWhatIsSetUnchanged) {
    clsHost h;
    EXPECT_EQ(h.Name(), "");
    EXPECT_EQ(h.port(), 0);
    EXPECT_EQ(h.AgentMachine(), nullptr);
    // Ports are stored without a range check: negative numbers, 65536 and both ends of the 32-bit
    // range come back as they were set.
    for (int32_t port : {INT32_MIN, -1, 0, 65536, INT32_MAX}) {
        h.port(port);
        EXPECT_EQ(h.port(), port);
    }
    h.DNS(" host.example ");
    h.NETBIOS("srv01");
    EXPECT_EQ(h.DNS(), " host.example ");
    EXPECT_EQ(h.NETBIOS(), "srv01");
}

TEST(clsHosts, ANewCollectionIsEmpty) {
    clsHosts hosts;
    EXPECT_EQ(hosts.Count(), 0);
    EXPECT_EQ(hosts.FirstItem(), nullptr);
    EXPECT_FALSE(hosts.Exist(*Host("A")));
    EXPECT_FALSE(hosts.Exist(*Host("")));
    // Removing a host that is not in the list does nothing and raises no error.
    hosts.Remove(*Host("A"));
    EXPECT_EQ(hosts.Count(), 0);
    EXPECT_TRUE(hosts.NewEnum().empty());
}

TEST(clsHosts, NamesCompareWholeAndCaseSensitive) {
    clsHosts hosts;
    hosts.Add(Host("Srv01"));
    struct Case {
        const char* name;
        bool exists;
    };
    for (const Case& c :
         {Case{"Srv01", true}, Case{"srv01", false}, Case{"SRV01", false}, Case{"Srv01 ", false},
          Case{" Srv01", false}, Case{"Srv0", false}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hosts.Exist(*Host(c.name)), c.exists);
        // Each case removes from a copy, so "Srv01" is still in the original for the next case. A
        // count of 1 means that the name did not match.
        clsHosts copy = hosts;
        copy.Remove(*Host(c.name));
        EXPECT_EQ(copy.Count(), c.exists ? 0 : 1);
    }
}

TEST(clsHosts, TheSameNameTwiceStandsTwice) {
    clsHosts hosts;
    auto first = Host("A", 1), second = Host("A", 2);
    hosts.Add(first);
    hosts.Add(second);
    EXPECT_EQ(hosts.Count(), 2);
    EXPECT_TRUE(hosts.Exist(*Host("A")));
    hosts.Remove(*Host("A"));  // the one added first goes
    ASSERT_EQ(hosts.Count(), 1);
    // Ports 1 and 2 belong to different objects, so comparing the references proves that the later
    // host is the one left.
    EXPECT_EQ(hosts.FirstItem(), second);
    hosts.Remove(*Host("A"));
    EXPECT_EQ(hosts.Count(), 0);
    // The same object twice, too; removing by one of the list's own hosts.
    hosts.Add(first);
    hosts.Add(first);
    // Although the same object stands in the list twice, one call takes out one entry and the
    // other remains.
    hosts.Remove(*first);
    EXPECT_EQ(hosts.Count(), 1);
}

TEST(clsHosts, RemovingClosesTheGapInOrder) {
    clsHosts hosts;
    for (const char* n : {"A", "B", "C"}) hosts.Add(Host(n));
    hosts.Remove(*Host("B"));
    EXPECT_EQ(Names(hosts), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(hosts.FirstItem()->Name(), "A");
    hosts.Remove(*Host("A"));
    EXPECT_EQ(hosts.FirstItem()->Name(), "C");
}

TEST(clsHosts, HoldsReferencesNotCopies) {
    clsHosts hosts;
    auto h = Host("A", 5992);
    hosts.Add(h);
    h->port(23001);
    EXPECT_EQ(hosts.FirstItem()->port(), 23001);
    for (const auto& listed : hosts) EXPECT_EQ(listed.get(), h.get());
    hosts.FirstItem()->NETBIOS("ANETBIOS");
    EXPECT_EQ(h->NETBIOS(), "ANETBIOS");
    // A host outlives the collection while another holder refers to it.
    { clsHosts other = hosts; }
    // The two holders are h and the hosts collection. The copied collection held a third reference
    // and gave it up at the end of its block.
    EXPECT_EQ(h.use_count(), 2);
}

TEST(clsHosts, AnEmptyReferenceIsRefused) {
    clsHosts hosts;
    try {
        hosts.Add(nullptr);
        // Reached only if Add() accepts the null reference, since the expected error leaves the
        // block before this line.
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.Number(), rt::errc::ObjectNotSet);
    }
    EXPECT_EQ(hosts.Count(), 0);
}

}  // namespace
