// The services under the netplay screens: the moderation list on disk
// (load, save, block, ids and names that try to reshape the file, and a
// hand-written list's sections and skipped lines), and the UDP endpoint
// helpers on loopback with ports the kernel hands out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "launcher_moderation.h"
#include "launcher_udp.h"
#include "tests/kiln/model/model_fixture.h"
#include "tests/kiln/netplay/porta_tenuta.h"

namespace {

// ---- The moderation list ------------------------------------------------------

const char kHeader[] = "# Players you have chosen not to hear from, or not to meet.\n"
                       "#\n"
                       "# The key on the left is an opaque account id from the lobby server.\n"
                       "# The name on the right is only a LABEL, so this file is readable --\n"
                       "# it is never matched on, and it is whatever the player was last\n"
                       "# called. Renaming does not escape this list, and nobody inherits an\n"
                       "# entry by taking a name.\n"
                       "#\n"
                       "#   [ignored]  their chat is hidden\n"
                       "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
                       "#              pair you\n"
                       "#\n"
                       "# Written by the launcher; safe to edit by hand while it is closed.\n";

// One row of the list as the getter reports it. Equality covers all three fields, so comparing two
// vectors of these also checks the order of the list.
struct Entry {
    std::string id, label;
    int level;
    bool operator==(const Entry &o) const {
        return id == o.id && label == o.label && level == o.level;
    }
};

// Lets gtest print a readable row when a comparison of lists fails.
std::ostream &operator<<(std::ostream &os, const Entry &e) {
    return os << "{" << e.id << ", " << e.label << ", " << e.level << "}";
}

// Copies the whole list out by index, in the order the module holds it. The buffers fit the
// longest texts the tests below expect back, 39 characters of id and 63 of label, each with its
// terminator.
std::vector<Entry> entries() {
    std::vector<Entry> all;
    for (int i = 0; i < recomp_moderation_count(); ++i) {
        char id[40], label[64];
        // No stored entry has level -1, so a getter that left the level unset would show in the
        // comparison.
        int level = -1;
        EXPECT_TRUE(recomp_moderation_get(i, id, sizeof id, label, sizeof label, &level));
        all.push_back({id, label, level});
    }
    return all;
}

// Asks twice, as a caller is meant to: a null buffer gives the length n, then n + 1 bytes take the
// text and its terminator. The filler byte stays in the result if the second call writes less than
// it reported, and strlen then cuts at the terminator the call wrote.
std::string blocked_list() {
    const size_t n = recomp_moderation_blocked_list(nullptr, 0);
    std::string text(n + 1, '\x7f');
    EXPECT_EQ(recomp_moderation_blocked_list(text.data(), text.size()), n);
    text.resize(strlen(text.c_str()));
    return text;
}

// Gives each test an empty list and an empty folder "base" below the working folder. The list
// belongs to the process and not to the fixture, so it is reset on both sides of a test; otherwise
// entries would leak into the next one.
class Moderation : public ModelFolder {
  protected:
    void SetUp() override {
        ModelFolder::SetUp();
        recomp_moderation_reset();
        folder_ = cwd_ + "/base";
        ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
        file_ = folder_ + "/moderation.ini";
    }
    void TearDown() override {
        recomp_moderation_reset();
        ModelFolder::TearDown();
    }
    std::string folder_, file_;
};

// Until a load has named a folder, a change lives in memory only and save answers -1. Loading a
// folder without a file gives 0 and creates nothing; the explicit save afterwards does.
TEST_F(Moderation, SavingWaitsForALoadAndAMissingFileIsCreated) {
    recomp_moderation_set("alice", "Alice", 1);
    EXPECT_EQ(recomp_moderation_count(), 1);
    EXPECT_EQ(recomp_moderation_save(), -1);
    EXPECT_FALSE(exists("moderation.ini"));

    EXPECT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    // A load replaces the list instead of adding to it, so the entry set before it is gone.
    EXPECT_EQ(recomp_moderation_count(), 0);
    EXPECT_FALSE(exists(file_));
    EXPECT_EQ(recomp_moderation_save(), 0);
    EXPECT_EQ(read_text(file_), kHeader); // no group without entries
}

TEST_F(Moderation, ChangesRewriteTheFileInGroupsAndReadBack) {
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    recomp_moderation_set("b-1", "Bea", 2);
    recomp_moderation_set("i-1", "Ivo", 1);
    recomp_moderation_set("b-2", "Bo", 2);
    recomp_moderation_set("i-2", "", 1);
    // [ignored] comes first whatever the list order.
    EXPECT_EQ(read_text(file_), std::string(kHeader) + "\n[ignored]\ni-1 = Ivo\ni-2 = \n"
                                                       "\n[blocked]\nb-1 = Bea\nb-2 = Bo\n");
    // Written beside and renamed over: nothing is left next to it.
    EXPECT_FALSE(exists(file_ + ".tmp"));

    // Taken in the order the entries were set (b-1, i-1, b-2, i-2). The reload sorts them by
    // group, so only the sizes are compared below.
    const std::vector<Entry> before = entries();
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 4);
    // The file's order is the groups' order.
    const std::vector<Entry> read = {
        {"i-1", "Ivo", 1}, {"i-2", "", 1}, {"b-1", "Bea", 2}, {"b-2", "Bo", 2}};
    EXPECT_EQ(entries(), read);
    EXPECT_EQ(before.size(), read.size());

    // Blocked becomes ignored; an empty label keeps the one stored; a new
    // label replaces it.
    recomp_moderation_set("b-1", "", 1);
    recomp_moderation_set("i-2", "Ines", 1);
    EXPECT_EQ(recomp_moderation_level("b-1"), 1);
    EXPECT_TRUE(recomp_moderation_is_ignored("b-1"));
    EXPECT_FALSE(recomp_moderation_is_blocked("b-1"));
    // Removing moves the last entry into the gap.
    recomp_moderation_set("i-1", "whatever", 0);
    // Before the removal the list is i-1, i-2, b-1, b-2. Slot 0 is filled with b-2, which leaves
    // b-2, i-2, b-1; the file still groups by level and keeps this order inside each group.
    const std::vector<Entry> after = {{"b-2", "Bo", 2}, {"i-2", "Ines", 1}, {"b-1", "Bea", 1}};
    EXPECT_EQ(entries(), after);
    EXPECT_EQ(read_text(file_), std::string(kHeader) + "\n[ignored]\ni-2 = Ines\nb-1 = Bea\n"
                                                       "\n[blocked]\nb-2 = Bo\n");
}

// A successful change rewrites the file by itself, so a marker text put in its place shows whether
// any later call saved. None of the calls after it changes the list, and the marker has to survive
// them all.
TEST_F(Moderation, NothingIsSavedWhenNothingChanges) {
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    recomp_moderation_set("x", "X", 2);
    write_text(file_, "hand edited\n");
    recomp_moderation_set("nobody", "N", 0); // no such entry
    recomp_moderation_set("x", "X", 3);      // no such level
    recomp_moderation_set("x", "X", -1);
    recomp_moderation_set("", "E", 1);
    recomp_moderation_set(nullptr, "N", 1);
    EXPECT_EQ(read_text(file_), "hand edited\n");
    EXPECT_EQ(recomp_moderation_level("x"), 2);
}

// Ids are matched exactly, so one that the file could not give back as
// itself, or that would reshape the file, is refused whole.
TEST_F(Moderation, IdsThatWouldReshapeTheFileAreRefused) {
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    const std::string forty(40, 'k');
    // Each of these would come back as something else: a line break starts a new line, "=" ends
    // the id, ";" separates ids in the blocked list, blanks at the ends are trimmed, and a leading
    // "#" or "[" makes a comment or a section. 40 characters is one more than an id may have.
    const char *const refused[] = {
        "evil\n[blocked]", "a\rb",      "a=b",         "a;b", " a",    "a ",          "\ta", "a\t",
        "#comment",        "[blocked]", forty.c_str(), "",    nullptr, "x\n#\ny = z", "="};
    for (const char *id : refused) {
        SCOPED_TRACE(id ? id : "<null>");
        recomp_moderation_set(id, "Label", 2);
        EXPECT_EQ(recomp_moderation_count(), 0);
        // The load found no file and made none, so a file here would mean that a refused id had
        // caused a save.
        EXPECT_FALSE(exists(file_));
        EXPECT_EQ(blocked_list(), "");
    }
    // Blanks inside, and 39 characters, are fine and read back unchanged.
    const std::string thirty_nine(39, 'k');
    // The last id shows that "]" and "#" matter only at the start of a line; further in they are
    // ordinary characters.
    for (const std::string &id : {std::string("a b"), thirty_nine, std::string("x]#!")}) {
        recomp_moderation_set(id.c_str(), "L", 2);
        // The count is the same before and after the load when every id survives the round trip,
        // so it does not matter which of the two arguments is evaluated first.
        ASSERT_EQ(recomp_moderation_load(folder_.c_str()), recomp_moderation_count());
        EXPECT_TRUE(recomp_moderation_is_blocked(id.c_str())) << id;
    }
    EXPECT_EQ(recomp_moderation_count(), 3);
}

TEST_F(Moderation, ANameCannotAddOrChangeEntries) {
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    recomp_moderation_set("friend", "Pal", 1);
    // Each line break becomes one blank, so "\r\n" leaves two, and the blank at the end is
    // trimmed. The label therefore stays on one line and its "[blocked]" and "me = x" are never
    // read as a section or an entry.
    recomp_moderation_set("troll", "Tr\n[blocked]\nfriend = gotcha\r\n[ignored]\nme = x ", 2);
    recomp_moderation_set("other", "\n\n", 1); // only line breaks: an empty label
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 3);
    const std::vector<Entry> want = {
        {"friend", "Pal", 1},
        {"other", "", 1},
        {"troll", "Tr [blocked] friend = gotcha  [ignored] me = x", 2}};
    EXPECT_EQ(entries(), want);
    EXPECT_EQ(recomp_moderation_level("me"), 0);
    // A label is cut to 63 characters.
    recomp_moderation_set("friend", std::string(80, 'n').c_str(), 1);
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 3);
    EXPECT_EQ(entries()[0].label, std::string(63, 'n'));
}

TEST_F(Moderation, ReadingKeepsLongLinesWhole) {
    // Only 511 bytes of a line count; the rest of it is dropped with it,
    // never read as a line of its own (here it would be "b = fake").
    const std::string y507(507, 'y');
    // "a = " and 507 letters make exactly 511 bytes, so "b = fake" begins just where a reader that
    // works in pieces would take up the rest of the line. The 600 letters of "long" test the same
    // on a line that goes well past the limit.
    write_text(file_, "[ignored]\nlong = " + std::string(600, 'x') + "\nnext = N\n[blocked]\n" +
                          "a = " + y507 + "b = fake\nreal = R\n");
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 4);
    const std::vector<Entry> want = {{"long", std::string(63, 'x'), 1},
                                     {"next", "N", 1},
                                     {"a", std::string(63, 'y'), 2},
                                     {"real", "R", 2}};
    EXPECT_EQ(entries(), want);
    EXPECT_EQ(recomp_moderation_level("b"), 0);
}

// Of the 520 ids in the file the first 512 are kept, id0 to id511, and the load reports the number
// kept. With the list full a new id is refused, and since nothing changed the file is not
// rewritten either.
TEST_F(Moderation, TheListHoldsAtMost512) {
    std::string text = "[blocked]\n";
    for (int i = 0; i < 520; ++i)
        text += "id" + std::to_string(i) + " = n\n";
    write_text(file_, text);
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 512);
    EXPECT_TRUE(recomp_moderation_is_blocked("id511"));
    EXPECT_FALSE(recomp_moderation_is_blocked("id512"));
    recomp_moderation_set("newcomer", "N", 2);
    EXPECT_EQ(recomp_moderation_count(), 512);
    EXPECT_EQ(recomp_moderation_level("newcomer"), 0);
    EXPECT_EQ(read_text(file_), text); // nothing saved
    // A change to an entry held still goes through.
    recomp_moderation_set("id3", "", 1);
    EXPECT_EQ(recomp_moderation_level("id3"), 1);
    // The entry moves from [blocked] to [ignored], so the saved text has to differ.
    EXPECT_NE(read_text(file_), text);
}

TEST_F(Moderation, AFailedWriteKeepsTheOldFile) {
    write_text(file_, "[blocked]\nkeep = K\n");
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 1);
    // A folder with the side file's name makes opening it for writing fail, even for a user whom
    // permission bits would not stop.
    ASSERT_EQ(mkdir((file_ + ".tmp").c_str(), 0755), 0); // the side file cannot be made
    // This call also tries to save. That attempt fails without a word to the caller, and the
    // explicit save below reports the same failure as -1.
    recomp_moderation_set("more", "M", 2);
    EXPECT_EQ(recomp_moderation_level("more"), 2); // the list changed all the same
    EXPECT_EQ(recomp_moderation_save(), -1);
    EXPECT_EQ(read_text(file_), "[blocked]\nkeep = K\n");
    // Needed for the last check: with the obstacle gone a save into the old folder would succeed,
    // so the -1 below shows that the failed load did not leave that folder in use.
    rmdir((file_ + ".tmp").c_str());
    // A folder whose path does not fit reads nothing and writes nothing.
    const std::string deep = cwd_ + "/" + std::string(1100, 'd');
    EXPECT_EQ(recomp_moderation_load(deep.c_str()), 0);
    EXPECT_EQ(recomp_moderation_save(), -1);
}

// The return value is the full length without the terminator, whatever the buffer holds. That lets
// a caller compare it with its size and ask again.
TEST_F(Moderation, TheBlockedListReportsTheLengthItNeeds) {
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 0);
    char buffer[32];
    memset(buffer, 'z', sizeof buffer);
    // An empty list still writes a terminator, so the buffer reads as an empty text and not as its
    // old content.
    EXPECT_EQ(recomp_moderation_blocked_list(buffer, 16), 0u);
    EXPECT_STREQ(buffer, "");
    recomp_moderation_set("a", "", 2);
    recomp_moderation_set("quiet", "", 1); // ignored only: not sent
    recomp_moderation_set("bcd", "", 2);
    struct Case {
        size_t size;
        const char *text;
    };
    // "a;bcd" is 5 characters, so 6 bytes are the least that hold it all. With 5 or 4 bytes the
    // second id does not fit whole and is left out together with its separator; with 1 byte only
    // the terminator is written.
    const Case cases[] = {{16, "a;bcd"}, {6, "a;bcd"}, {5, "a"}, {4, "a"}, {2, "a"}, {1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(recomp_moderation_blocked_list(buffer, c.size), 5u);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.size], 'z'); // nothing past the size given
    }
    // A null buffer is never written to, even when a size comes with it.
    EXPECT_EQ(recomp_moderation_blocked_list(nullptr, 100), 5u);
    memset(buffer, 'z', sizeof buffer);
    // With size 0 there is no room for a terminator, so the buffer stays as it was.
    EXPECT_EQ(recomp_moderation_blocked_list(buffer, 0), 5u);
    EXPECT_EQ(buffer[0], 'z');

    // A full list of the longest ids is longer than any fixed buffer a
    // caller might guess; asking again with the reported length gets it all.
    std::string text = "[blocked]\n", whole;
    // Each id is 3 digits of index and 36 zeros, 39 characters in all. Joined by 511 separators
    // the 512 ids make 512 * 39 + 511 = 20479 characters, about twice the size tried first.
    for (int i = 0; i < 512; ++i) {
        char id[40];
        snprintf(id, sizeof id, "%03d%036d", i, 0);
        text += std::string(id) + " =\n";
        whole += (i ? ";" : "") + std::string(id);
    }
    write_text(file_, text);
    ASSERT_EQ(recomp_moderation_load(folder_.c_str()), 512);
    std::vector<char> guess(10496);
    const size_t needed = recomp_moderation_blocked_list(guess.data(), guess.size());
    EXPECT_EQ(needed, whole.size());
    EXPECT_GT(needed, guess.size());
    // Cut between two ids, never inside one.
    const size_t got = strlen(guess.data());
    EXPECT_EQ(whole.compare(0, got, guess.data()), 0);
    EXPECT_EQ(whole[got], ';');
    // An id and its separator take 40 characters, so a cut after a whole id leaves a length one
    // short of a multiple of 40. Here 10496 bytes hold 262 ids, which is 262 * 40 - 1 = 10479
    // characters.
    EXPECT_EQ((got + 1) % 40, 0u);
    EXPECT_EQ(blocked_list(), whole);
}

// A hand-written list: the reader's sections, and the lines it skips.
class ModerationList : public ModelFolder {};

TEST_F(ModerationList, ReadsSectionsAndSkipsWhatItMust) {
    // This fixture adds no reset of its own; loading from a folder that does not exist leaves the
    // list empty.
    EXPECT_EQ(recomp_moderation_load("missing-folder"), 0);
    EXPECT_EQ(recomp_moderation_count(), 0);
    const std::string forty(40, 'k');
    // Five lines become entries. Skipped are comments, a line before any section, one with no id
    // and one whose id has 40 characters. A line without "=" is an id with an empty label. Section
    // names are case-sensitive, so "[Blocked]" is unknown and its lines are dropped until the next
    // known section.
    write_text("moderation.ini", "# comment\n"
                                 "early = before any section\n"
                                 "[ignored]\n"
                                 "  alice = Alice A  \r\n"
                                 "; another comment\n"
                                 "=nameless\n"
                                 "bob=\n"
                                 "carol\n"
                                 "\t [blocked] \t\n"
                                 "dave = Dave\n" +
                                     forty +
                                     " = too long\n"
                                     "[Blocked]\n"
                                     "erin = unknown section\n"
                                     "[blocked]\n"
                                     "frank = F\n");
    EXPECT_EQ(recomp_moderation_load("."), 5);
    struct Row {
        const char *id;
        const char *label;
        int level;
    };
    const Row rows[] = {{"alice", "Alice A", 1},
                        {"bob", "", 1},
                        {"carol", "", 1},
                        {"dave", "Dave", 2},
                        {"frank", "F", 2}};
    ASSERT_EQ(recomp_moderation_count(), 5);
    for (int i = 0; i < 5; ++i) {
        char id[40], label[64];
        int level = -1;
        ASSERT_TRUE(recomp_moderation_get(i, id, sizeof id, label, sizeof label, &level));
        EXPECT_STREQ(id, rows[i].id);
        EXPECT_STREQ(label, rows[i].label);
        EXPECT_EQ(level, rows[i].level);
    }
    // 5 is one past the last entry. An index out of range is answered with false, and no output is
    // needed for that.
    EXPECT_FALSE(recomp_moderation_get(5, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(recomp_moderation_get(-1, nullptr, 0, nullptr, 0, nullptr));
    // Level 2 includes level 1: a blocked player counts as ignored too, but not the other way
    // round.
    EXPECT_TRUE(recomp_moderation_is_ignored("dave"));
    EXPECT_TRUE(recomp_moderation_is_blocked("dave"));
    EXPECT_TRUE(recomp_moderation_is_ignored("alice"));
    EXPECT_FALSE(recomp_moderation_is_blocked("alice"));
    EXPECT_EQ(recomp_moderation_level("erin"), 0);
    EXPECT_EQ(recomp_moderation_level("early"), 0);
    EXPECT_EQ(recomp_moderation_level(""), 0);
    EXPECT_EQ(recomp_moderation_level(nullptr), 0);
    char small[4];
    // A short buffer gets a cut, terminated id and the call still succeeds. Outputs the caller
    // does not want may be null.
    ASSERT_TRUE(recomp_moderation_get(0, small, sizeof small, nullptr, 0, nullptr));
    EXPECT_STREQ(small, "ali");
    // A null folder reads the current one.
    EXPECT_EQ(recomp_moderation_load(nullptr), 5);
}

// ---- UDP endpoint helpers ---------------------------------------------------------

int open_descriptors() {
    // Counts the entries of the process's descriptor folder. The number includes "." and ".." and
    // the descriptor opendir itself holds, so only the difference between two calls means
    // anything.
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

TEST(UdpHelpers, APortHeldAnywhereIsNotAvailable) {
    // Port 0 must be refused before any bind, because the kernel would accept it as "pick one".
    // 65536 would turn into 0 when cut to 16 bits.
    for (int port : {0, -1, 65536, 100000})
        EXPECT_EQ(launcher_udp_port_available(port), 0) << port;
    // A port held on loopback alone counts as taken, just like one held on every address.
    for (uint32_t where : {uint32_t(INADDR_ANY), uint32_t(INADDR_LOOPBACK)}) {
        int port = 0;
        {
            // Lives only in this inner block: its destructor closes the socket, and the same port
            // has to be free again right after. The number is copied out because the holder is
            // gone by then.
            HeldPort held(where);
            ASSERT_GT(held.port, 0);
            port = held.port;
            EXPECT_EQ(launcher_udp_port_available(port), 0) << port;
        }
        EXPECT_EQ(launcher_udp_port_available(port), 1) << port;
    }
    // Each probe closes its socket.
    const int before = open_descriptors();
    // The answers do not matter here, as some of these ports may be in use. One descriptor left
    // open per probe would raise the count by up to 200.
    for (int i = 0; i < 200; ++i)
        launcher_udp_port_available(40000 + i);
    EXPECT_EQ(open_descriptors(), before);
}

TEST(UdpHelpers, TheSearchSkipsAnOccupiedPort) {
    HeldPort held;
    ASSERT_GT(held.port, 0);
    // Keeps the whole range of 32 tries below the top port, so the search is not cut short there.
    ASSERT_LT(held.port, 65535 - 32);
    const int found = launcher_udp_find_free_port(held.port, 32);
    EXPECT_GT(found, held.port);
    // The start counts as the first try, so 32 tries end at start + 31.
    EXPECT_LE(found, held.port + 31);
    EXPECT_EQ(launcher_udp_port_available(found), 1);
    // Every later port held too: nothing within the tries.
    HeldPort next(INADDR_ANY, held.port + 1);
    // Another process may already have this port; the holder's port is then 0 and the check is
    // skipped.
    if (next.port == held.port + 1) {
        EXPECT_EQ(launcher_udp_find_free_port(held.port, 2), -1);
    }
    EXPECT_EQ(launcher_udp_find_free_port(held.port, 1), -1);
}

// The probe hook is a plain function and carries no state of its own, so the ports asked for and
// the ports to call free are kept in globals.
std::vector<int> g_probed;
std::vector<int> g_free_ports;
// Stands in for the real socket probe: it notes each port in the order asked and answers 1 only
// for those listed as free.
int recording_probe(int port) {
    g_probed.push_back(port);
    for (int p : g_free_ports)
        if (p == port) return 1;
    return 0;
}

// Runs the port search against the recording probe, so the results do not depend on which ports
// the machine has free.
class UdpSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        g_probed.clear();
        g_free_ports.clear();
        launcher_udp_set_probe_for_tests(recording_probe);
    }
    // A null probe brings back the real one, which the tests on real sockets need.
    void TearDown() override { launcher_udp_set_probe_for_tests(nullptr); }
    // Both ends are included.
    static std::vector<int> range(int from, int to) {
        std::vector<int> r;
        for (int p = from; p <= to; ++p)
            r.push_back(p);
        return r;
    }
};

TEST_F(UdpSearch, PortsProbedForEachStartAndTries) {
    struct Case {
        int start, tries;
        std::vector<int> probed;
    };
    // No port is free in these cases, so each search runs to its end. A start outside 1 to 65535
    // becomes 7777, and tries of 0 or less become 32, hence 7777 to 7808. The search stops at
    // 65535 instead of wrapping round.
    const Case cases[] = {
        {65535, 32, {65535}},
        {0, 0, range(7777, 7808)},
        {-4, -1, range(7777, 7808)},
        {70000, 3, {7777, 7778, 7779}},
        {65530, 100, range(65530, 65535)},
        {1, 2, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "/" << c.tries);
        g_probed.clear();
        EXPECT_EQ(launcher_udp_find_free_port(c.start, c.tries), -1);
        EXPECT_EQ(g_probed, c.probed);
    }
    // The first free one ends the search.
    g_free_ports = {7790, 7780};
    g_probed.clear();
    // 7780 wins although 7790 is listed first: the order of the search decides, and nothing after
    // the hit is probed.
    EXPECT_EQ(launcher_udp_find_free_port(7777, 32), 7780);
    EXPECT_EQ(g_probed, range(7777, 7780));
}

// The guest's search starts at 7778, one above the default port, and its 32 tries end at 7809.
TEST_F(UdpSearch, TheGuestBindAddress) {
    char buffer[32];
    g_free_ports = {7778};
    EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "0.0.0.0:7778");
    g_free_ports = {7809};
    // 16 bytes is the smallest size accepted. The check is on the size alone: 15 is refused below
    // although this text and its terminator need only 13.
    EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, 16), 0);
    EXPECT_STREQ(buffer, "0.0.0.0:7809");
    g_free_ports = {7810}; // beyond the 32 tries from 7778
    EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), -1);
    g_free_ports = {7778};
    g_probed.clear();
    strcpy(buffer, "untouched");
    EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, 10), -1);
    EXPECT_EQ(launcher_udp_prepare_guest_bind(buffer, 15), -1);
    EXPECT_EQ(launcher_udp_prepare_guest_bind(nullptr, 32), -1);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(g_probed.empty()); // the refusals probed nothing
}

TEST(UdpHelpers, TheGuestBindAddressOnRealSockets) {
    char buffer[32];
    // Needs at least one free port from 7778 to 7809 on the machine running the test.
    ASSERT_EQ(launcher_udp_prepare_guest_bind(buffer, sizeof buffer), 0);
    ASSERT_EQ(strncmp(buffer, "0.0.0.0:", 8), 0) << buffer;
    const int port = atoi(buffer + 8);
    EXPECT_GE(port, 7778);
    EXPECT_LE(port, 7809);
    // Preparing the address only picks a port and does not hold it, so the port is still available
    // afterwards.
    EXPECT_EQ(launcher_udp_port_available(port), 1);
}

TEST(UdpHelpers, ThePortOfAnEndpoint) {
    struct Case {
        const char *endpoint;
        int port;
    };
    // The port is what follows the last colon, read as far as its digits go, so "8080x" gives
    // 8080. Without a usable port the answer is 7777, and a bare "7000" counts as a host.
    // 4294967297 is 2^32 + 1 and would pass as port 1 if it were cut to 32 bits.
    const Case cases[] = {
        {nullptr, 7777},
        {"", 7777},
        {"10.0.0.2", 7777},
        {"10.0.0.2:", 7777},
        {"10.0.0.2:99999", 7777},
        {"10.0.0.2:8080x", 8080},
        {"10.0.0.2:0", 7777},
        {"10.0.0.2:-5", 7777},
        {"10.0.0.2:65535", 65535},
        {"host:1", 1},
        {"[::1]:5000", 5000},
        {"a:b:123", 123},
        {"x:99999999999999999999", 7777},
        {"x:4294967297", 7777},
        {"x:abc", 7777},
        {"7000", 7777},
    };
    for (const Case &c : cases)
        EXPECT_EQ(launcher_endpoint_port(c.endpoint), c.port)
            << (c.endpoint ? c.endpoint : "<null>");
}

TEST(UdpHelpers, SettingThePortOfAnEndpoint) {
    struct Case {
        const char *before;
        size_t size;
        int port;
        int result;
        const char *after;
    };
    const std::string long_host(70, 'h');
    const std::string long_endpoint = long_host + ":1";
    const std::string cut_host = std::string(63, 'h') + ":80";
    // The text up to the last colon is kept as the host, at most 63 characters of it, and an empty
    // host becomes 0.0.0.0. "ab:5" needs 5 bytes with its terminator: size 5 succeeds, size 4
    // leaves the cut "ab:" and answers -1. A port outside 1 to 65535 leaves the buffer alone.
    const Case cases[] = {
        {":1234", 64, 5000, 0, "0.0.0.0:5000"},
        {"10.0.0.2", 64, 5000, 0, "10.0.0.2:5000"},
        {"10.0.0.2:7777", 64, 9, 0, "10.0.0.2:9"},
        {"", 64, 7000, 0, "0.0.0.0:7000"},
        {"a:b:c", 64, 1, 0, "a:b:1"},
        {long_host.c_str(), 96, 80, 0, cut_host.c_str()},
        {long_endpoint.c_str(), 96, 80, 0, cut_host.c_str()},
        {"ab", 5, 5, 0, "ab:5"},
        {"ab", 4, 5, -1, "ab:"}, // cut
        {"ab", 3, 5, -1, "ab"},  // too small to try
        {"ab", 64, 0, -1, "ab"},
        {"ab", 64, 65536, -1, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " size " << c.size << " port " << c.port);
        char buffer[128];
        memset(buffer, 'z', sizeof buffer);
        strcpy(buffer, c.before);
        // The buffer is larger than any size in the table, so the byte just past the given size
        // exists and can be compared after the call.
        const char beyond = buffer[c.size];
        EXPECT_EQ(launcher_endpoint_set_port(buffer, c.size, c.port), c.result);
        EXPECT_STREQ(buffer, c.after);
        EXPECT_EQ(buffer[c.size], beyond); // nothing written past the size
    }
    EXPECT_EQ(launcher_endpoint_set_port(nullptr, 64, 80), -1);
    // An endpoint with no terminator inside the size given is read no
    // further, and comes back cut and terminated.
    char raw[8];
    memset(raw, 'q', sizeof raw);
    // The 8 bytes hold 7 letters and the terminator, which leaves no room for ":1"; hence the -1.
    EXPECT_EQ(launcher_endpoint_set_port(raw, sizeof raw, 1), -1);
    EXPECT_STREQ(raw, "qqqqqqq");
}

} // namespace
