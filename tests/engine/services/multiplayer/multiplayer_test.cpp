/*
 * Tests the multiplayer calls from connect to close: hosting, joining, building and reading
 * messages, and what is stored when a session ends. The fixture picks a free loopback port for
 * each test, hands it to the engine through environment variables and ends the session afterwards.
 * Some tests look straight into the engine's global multiplayer state; two start a helper process
 * as the other player and talk to it over that port. A message goes out by create, write and send;
 * on the other side message_get fetches one and the read calls then walk through it.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/multiplayer/multiplayer.h"
#include "support/file_write_faults.h"
#include "support/report_capture.h"
#include "support/world_fixture.h"
#include "vornix_impl_life.h"
#include "vornix_impl_multiplayer.h"
#include "vxplatform/host_callbacks.h"
#include "vxplatform/keystore.h"

// POSIX leaves this declaration to the program. posix_spawn passes it on, so the peer inherits the
// variables that SetUp has set.
extern char **environ;

namespace {

using namespace vornix_impl;
const char *const N = "test";

// Binds a UDP socket to port 0, which makes the kernel choose an unused port, and asks getsockname
// which one it was. The socket is closed before returning, since the session has to bind the same
// port itself.
std::uint16_t free_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// Holds the port shared by both players and the process id of the peer, if a test started one.
// Cleaning up is left to TearDown, because a failed ASSERT leaves a test before its own closing
// calls.
class multiplayer_test : public vxtest::world_test {
protected:
    void SetUp() override {
        // The port has to be chosen and exported before a test connects; the tests pass no port to
        // the connect call.
        port = free_port();
        setenv("VORNIX_MULTIPLAYER_PORT", std::to_string(port).c_str(), 1);
        setenv("VORNIX_MULTIPLAYER_BIND", "127.0.0.1", 1);
    }
    void TearDown() override {
        // Does nothing harmful after a test that closed its session already: the calls outside a
        // session show that closing twice is allowed for.
        multiplayer_close();
        // The search callback's user pointer may point at a local variable of the finished test,
        // so it must not stay registered.
        vxp_set_session_search_callback(nullptr, nullptr);
        // Only a peer that has not been reaped yet is killed; peer_exit sets the id back to 0. The
        // waitpid collects the killed process, so no zombie stays behind.
        if (peer > 0) {
            kill(peer, SIGKILL);
            waitpid(peer, nullptr, 0);
        }
        unsetenv("VORNIX_MULTIPLAYER_PORT");
        unsetenv("VORNIX_MULTIPLAYER_BIND");
        world_test::TearDown();
    }
    // Connects as the host (last argument 1) under the player name "me". A failed ASSERT in here
    // returns from this helper only, not from the test that called it.
    void host() { ASSERT_EQ(VORNIX_multiplayer_connect(N, 0, "me", nullptr, 1), 0); }
    // The other player, in its own process.
    void spawn_peer(const char *mode, const char *name) {
        // A named string, because argv keeps a pointer into it until posix_spawn has returned.
        const std::string port_text = std::to_string(port);
        char *argv[] = {const_cast<char *>(VX_SESSION_PEER), const_cast<char *>(mode),
                        const_cast<char *>(port_text.c_str()), const_cast<char *>(name), nullptr};
        ASSERT_EQ(posix_spawn(&peer, VX_SESSION_PEER, nullptr, nullptr, argv, environ), 0);
    }
    // The peer's exit status, waiting at most 15 s.
    int peer_exit() {
        // Polls with WNOHANG rather than blocking, so a peer that hangs fails the test instead of
        // stopping the whole run. On a timeout peer keeps its id and TearDown kills the process.
        for (int i = 0; i < 1500; ++i) {
            int status = 0;
            if (waitpid(peer, &status, WNOHANG) == peer) {
                peer = 0;
                // A peer ended by a signal gives -1, which can't be mistaken for its success
                // status 0; -2 below means that it was still running.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -2;
    }
    // The next message (its result and sender), waiting at most 10 s.
    int next_message(char *sender) {
        // 0 means that nothing has arrived yet, so every other result ends the wait, -1 included.
        // A caller that gets 0 back has waited the full time.
        for (int i = 0; i < 2000; ++i) {
            const int r = VORNIX_multiplayer_message_get(N, sender);
            if (r != 0) return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    // Reads single bytes until the engine refuses one, which is the end of the current message.
    // Afterwards nothing of that message is left for the other read calls.
    std::vector<std::uint8_t> read_all() {
        std::vector<std::uint8_t> bytes;
        char b;
        while (VORNIX_multiplayer_message_read_byte(N, &b) == 0) bytes.push_back(static_cast<std::uint8_t>(b));
        return bytes;
    }
    std::uint16_t port = 0;
    pid_t peer = 0;
};

// Pins the byte layout of outgoing messages, which has no type marks or lengths: the reader must
// ask for the same types in the same order.
TEST_F(multiplayer_test, MessagesAreTheValuesInWritingOrder) {
    host();
    VORNIX_multiplayer_message_create(N);
    EXPECT_EQ(VORNIX_multiplayer_message_send(N), -1);  // empty
    ASSERT_EQ(VORNIX_multiplayer_message_write_long(N, 5), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_write_double(N, 1.5), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_write_string(N, "ab"), 0);
    // The long 5 takes four bytes, lowest first. The double 1.5 goes out as a four-byte float,
    // 0x3FC00000, hence 0, 0, 0xC0, 0x3F. The string brings its closing NUL, which makes 4 + 4 + 3
    // = 11 bytes.
    EXPECT_EQ(multiplayer.outgoing, (std::vector<std::uint8_t>{5, 0, 0, 0, 0, 0, 0xC0, 0x3F, 'a', 'b', 0}));
    // Creating again drops the 11 bytes written so far; the next comparison would still show them
    // otherwise.
    VORNIX_multiplayer_message_create(N);
    const std::uint8_t data[] = {9, 8};
    ASSERT_EQ(VORNIX_multiplayer_message_write_long(N, -2), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_write_buffer(N, data, 2), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_write_byte(N, 0x1FF), 0);
    // -2 is 0xFFFFFFFE, lowest byte first. The buffer goes in without its length, and of 0x1FF
    // only the low byte 0xFF is kept.
    EXPECT_EQ(multiplayer.outgoing, (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 9, 8, 0xFF}));
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_multiplayer_message_write_buffer(N, data, 0), -1);
    EXPECT_EQ(VORNIX_multiplayer_message_write_buffer(N, data, -5), -1);
    EXPECT_EQ(VORNIX_multiplayer_message_write_buffer(N, nullptr, 2), -1);
    const std::string line = "\nMultiplayer: error in message_write_buffer";
    // Each of the three refused calls (no bytes, a negative count, no data) logs the same line
    // once.
    EXPECT_EQ(reports.text(), line + line + line);
    EXPECT_EQ(VORNIX_multiplayer_is_host(N), 1);
}

TEST_F(multiplayer_test, ReadsStopAtTheEndOfThisMessage) {
    host();
    // A received message of 7 bytes: a long, then 3 bytes.
    multiplayer.incoming = {5, 0, 0, 0, 1, 2, 3};
    // The receiving state is filled in by hand, so the test needs no second player. Position and
    // bytes left must agree with the size of incoming.
    multiplayer.received_any = true;
    multiplayer.read_position = 0;
    multiplayer.bytes_left = 7;
    int value = 0;
    ASSERT_EQ(VORNIX_multiplayer_message_read_long(N, &value), 0);
    EXPECT_EQ(value, 5);
    double d = 0;
    EXPECT_EQ(VORNIX_multiplayer_message_read_double(N, &d), -1);  // 3 bytes left: nothing moves
    // The long took 4 of the 7 bytes. A double needs 4 as well, so the refused read leaves the
    // count at 3 and the position where it was.
    EXPECT_EQ(multiplayer.bytes_left, 3u);
    char text[16];
    EXPECT_EQ(VORNIX_multiplayer_message_read_string(N, text), -1);  // no NUL left
    EXPECT_EQ(read_all(), (std::vector<std::uint8_t>{1, 2, 3}));
    // The system read takes the first word of the message wherever the read position stands: 5
    // comes back although every byte has been read.
    EXPECT_EQ(VORNIX_multiplayer_message_system_read(N), 5);
}

// Without a session the calls give their failure values and the close gives 0. The close of a real
// session gives 1, so the result tells whether there was anything to end.
TEST_F(multiplayer_test, CallsOutsideASessionAreRefused) {
    int value;
    EXPECT_EQ(VORNIX_multiplayer_message_write_long(N, 1), -1);
    EXPECT_EQ(VORNIX_multiplayer_message_send(N), -1);
    EXPECT_EQ(VORNIX_multiplayer_message_read_long(N, &value), -1);
    EXPECT_EQ(VORNIX_multiplayer_message_read_buffer(N), nullptr);
    EXPECT_EQ(VORNIX_multiplayer_message_system_read(N), 0);
    EXPECT_EQ(VORNIX_multiplayer_close(N), 0);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_multiplayer_connect(N, 0, "", nullptr, 0), -1);
    EXPECT_EQ(reports.text(), "\nMutliplayer connect failed");
    host();
    EXPECT_EQ(VORNIX_multiplayer_connect(N, 0, "again", nullptr, 1), -1);  // already connected
    EXPECT_EQ(VORNIX_multiplayer_close(N), 1);
    // The player's name given at connecting is in the key store after the close. The refused
    // second connect with "again" has not replaced it.
    EXPECT_EQ(vxp::key_store_get(multiplayer_key, "Player Name").value_or("?"), "me");
}

// A store that cannot be written at the close (a full disk: the first write of the store fails, or
// every one): the close still ends the session and gives 1, the store keeps what it held, and one
// log line names the values not stored, the store's file and the reason.
TEST_F(multiplayer_test, AStoreThatCannotBeWrittenAtTheCloseIsLoggedAndTheCloseGoesOn) {
    // Fails every write step for as long as an object of it lives. Other steps get the guard's
    // no_waiting answer.
    struct every_write_fails {
        vxtest::file_step_hook_guard seam{[](vxp::file_step step, const std::string &) {
            return step == vxp::file_step::write ? ENOSPC : vxtest::file_step_hook_guard::no_waiting(step);
        }};
    };
    struct Case {
        const char *name;
        std::function<int()> close;
        std::string not_stored;
    };
    const Case cases[] = {
        {"the first write fails",
         [] {
             // The hook lives only inside this lambda, so it covers the close and nothing else.
             // After the one failed write the later values are stored, which is why only the
             // player's name is logged here.
             vxtest::failing_step failing(vxp::file_step::write, ENOSPC);
             return VORNIX_multiplayer_close(N);
         },
         "\"Player Name\""},
        {"every write fails",
         [] {
             every_write_fails failing;
             return VORNIX_multiplayer_close(N);
         },
         "\"Player Name\", \"Session Name\", \"Preferred Provider\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a known old value in the store while writing still works; the last check of the
        // loop then shows that the failed close left it alone.
        ASSERT_TRUE(vxp::key_store_set(multiplayer_key, "Player Name", "before"));
        host();
        vxtest::report_capture reports;
        EXPECT_EQ(c.close(), 1);
        EXPECT_EQ(multiplayer.connected, 0);
        EXPECT_EQ(multiplayer.session, nullptr);
        EXPECT_EQ(reports.text(), "\nMultiplayer: " + c.not_stored + " not stored: failed writing file " +
                                      vxp::key_store_file() + " (No space left on device)");
        EXPECT_EQ(vxp::key_store_get(multiplayer_key, "Player Name").value_or("?"), "before");
    }
}

TEST_F(multiplayer_test, ASecondHostOnTheSamePortFailsAndKeepsNothing) {
    vxp::session other;
    // This session holds the port directly, outside the engine's state, so the engine's own
    // attempt to host finds it taken.
    ASSERT_EQ(other.host("127.0.0.1", port, "first"), vxp::session_ok);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_multiplayer_connect(N, 0, "me", nullptr, 1), -1);
    EXPECT_EQ(reports.text(), "\nDPERR_CANNOTCREATESERVER");
    EXPECT_EQ(multiplayer.session, nullptr);
}

TEST_F(multiplayer_test, ASearchTheHookCancelsEndsWithoutALogLine) {
    int ticks = 0;
    vxp_set_session_search_callback([](void *user, const char *status) {
        EXPECT_STREQ(status, "Searching Session...");
        // A non-zero answer cancels the search. The first two calls give 0 and the third gives 1,
        // so the count must end at exactly 3.
        return ++*static_cast<int *>(user) >= 3 ? 1 : 0;
    }, &ticks);
    vxtest::report_capture reports;
    EXPECT_EQ(VORNIX_multiplayer_connect(N, 0, "me", "", 0), -1);  // nobody hosts
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(reports.text(), "");
    EXPECT_EQ(multiplayer.session, nullptr);
}

TEST_F(multiplayer_test, AHostTalksWithAnotherProcess) {
    host();
    spawn_peer("join", "bob");
    char sender[24] = "?";
    // Result 6 is a message from the system and 7 one from a player. The peer's joining arrives as
    // the former.
    ASSERT_EQ(next_message(sender), 6);
    EXPECT_EQ(VORNIX_multiplayer_message_system_read(N), static_cast<int>(multiplayer_system_player_arrived));
    int player = 0;
    char name[24];
    // The system read did not move the read position, so the first long has to be read past before
    // the player's number and name follow.
    ASSERT_EQ(VORNIX_multiplayer_message_read_long(N, &player), 0);  // the word read above
    EXPECT_EQ(VORNIX_multiplayer_message_read_long(N, &player), 0);
    EXPECT_GT(player, 1);  // the host is player 1
    EXPECT_EQ(VORNIX_multiplayer_message_read_string(N, name), 0);
    EXPECT_STREQ(name, "bob");

    VORNIX_multiplayer_message_create(N);
    VORNIX_multiplayer_message_write_long(N, 5);
    VORNIX_multiplayer_message_write_string(N, "ab");
    ASSERT_EQ(VORNIX_multiplayer_message_send(N), 0);
    // The long filler first, then the short echo: nothing of the filler is readable after it.
    ASSERT_EQ(next_message(sender), 7);
    EXPECT_STREQ(sender, "bob");
    EXPECT_EQ(read_all(), std::vector<std::uint8_t>(64, 0xEE));
    ASSERT_EQ(next_message(sender), 7);
    int five = 0;
    ASSERT_EQ(VORNIX_multiplayer_message_read_long(N, &five), 0);
    EXPECT_EQ(five, 5);
    ASSERT_EQ(VORNIX_multiplayer_message_read_string(N, name), 0);
    EXPECT_STREQ(name, "ab");
    char b;
    // The echo is 4 + 3 = 7 bytes and has been read completely. The 64 bytes of the message before
    // it must not show through behind it.
    EXPECT_EQ(VORNIX_multiplayer_message_read_byte(N, &b), -1);
    // Then the other player leaves.
    EXPECT_EQ(peer_exit(), 0);
    // The notice of leaving is still delivered after the peer's process has gone, with the same
    // layout as the arrival: word, player number, name.
    ASSERT_EQ(next_message(sender), 6);
    EXPECT_EQ(VORNIX_multiplayer_message_system_read(N), static_cast<int>(multiplayer_system_player_left));
    ASSERT_EQ(VORNIX_multiplayer_message_read_long(N, &player), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_read_long(N, &player), 0);
    ASSERT_EQ(VORNIX_multiplayer_message_read_string(N, name), 0);
    EXPECT_STREQ(name, "bob");
    EXPECT_EQ(VORNIX_multiplayer_close(N), 1);
}

TEST_F(multiplayer_test, APlayerJoinsAHostInAnotherProcessAndLeaves) {
    spawn_peer("host", "carol");
    // The peer may still be starting up at this point, so the search has to go on until its host
    // answers.
    ASSERT_EQ(VORNIX_multiplayer_connect(N, 0, "dave", "", 0), 0);
    EXPECT_EQ(VORNIX_multiplayer_is_host(N), 0);
    VORNIX_multiplayer_message_create(N);
    VORNIX_multiplayer_message_write_byte(N, 42);
    ASSERT_EQ(VORNIX_multiplayer_message_send(N), 0);
    ASSERT_EQ(next_message(nullptr), -1);  // NULL for the name: refused, yet readable
    EXPECT_EQ(read_all(), std::vector<std::uint8_t>(64, 0xEE));
    char sender[24];
    ASSERT_EQ(next_message(sender), 7);
    EXPECT_STREQ(sender, "carol");
    // The peer sends the byte back under its own name, after the filler.
    EXPECT_EQ(read_all(), std::vector<std::uint8_t>{42});
    ASSERT_EQ(VORNIX_multiplayer_close(N), 1);
    EXPECT_EQ(peer_exit(), 0);  // the host heard the player leave
}

TEST_F(multiplayer_test, TheEngineCloseEndsTheSession) {
    engine_init_once();
    host();
    VORNIX_engine_close(N);
    EXPECT_EQ(multiplayer.connected, 0);
    EXPECT_EQ(multiplayer.session, nullptr);
    // Closing the engine stores the player's name just as closing the session does.
    EXPECT_EQ(vxp::key_store_get(multiplayer_key, "Player Name").value_or("?"), "me");
    // The port is free again.
    vxp::session again;
    EXPECT_EQ(again.host("127.0.0.1", port, "next"), vxp::session_ok);
}

TEST_F(multiplayer_test, TheComputerAddressIsOneEngineBuffer) {
    const char *first = VORNIX_multiplayer_get_computer_ip(N);
    ASSERT_NE(first, nullptr);
    const std::string address = first;
    // The same pointer comes back on the second call: the buffer belongs to the engine, and
    // callers must not free it.
    EXPECT_EQ(VORNIX_multiplayer_get_computer_ip(N), first);
    // rfind with position 0 tests only the start of the text, so this refuses a loopback address.
    EXPECT_NE(address.rfind("127.", 0), 0u);
    int parts[4];
    EXPECT_EQ(std::sscanf(address.c_str(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]), 4) << address;
}

}  // namespace
