// Two or more sessions in one process, on 127.0.0.1: each poll is driven here, every wait bounded.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vxplatform/clock.h"
#include "vxplatform/session.h"

namespace {

// A UDP port that was free a moment ago.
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

// Calls `step` every few milliseconds until it answers true or 5 s have passed.
bool within_5s(const std::function<bool()> &step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (step()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Joins `player` to the host at `port` while the host is polled; the join's final result.
int join(vxp::session &host, vxp::session &player, std::uint16_t port, const std::string &name) {
    EXPECT_EQ(player.begin_join("127.0.0.1:" + std::to_string(port), 1, name), vxp::session_ok);
    int result = vxp::session_searching;
    within_5s([&] {
        vxp::session_event ignored;
        (void)ignored;
        host.poll_join();  // the host's events stay queued: poll_join only pumps
        result = player.poll_join();
        return result != vxp::session_searching;
    });
    return result;
}

// Players joined to the host at `port` until the session is full.
std::vector<std::unique_ptr<vxp::session>> full_session(vxp::session &host, std::uint16_t port) {
    std::vector<std::unique_ptr<vxp::session>> players;
    for (int i = 0; i < vxp::session_max_players - 1; ++i) {
        players.push_back(std::make_unique<vxp::session>());
        EXPECT_EQ(join(host, *players.back(), port, "p" + std::to_string(i)), vxp::session_ok) << i;
    }
    return players;
}

// The next event of `s` while the others are kept polled.
bool next_event(vxp::session &s, vxp::session_event &e, std::vector<vxp::session *> others = {}) {
    return within_5s([&] {
        for (vxp::session *o : others) o->poll_join();
        return s.receive(e) == vxp::session_ok;
    });
}

TEST(Session, TwoPlayersTalkBothWaysWithNames) {
    const std::uint16_t port = free_port();
    vxp::session host, player;
    ASSERT_EQ(host.host("127.0.0.1", port, "the host with a name longer than allowed"), vxp::session_ok);
    EXPECT_EQ(host.player_name(1), "the host with a name lo");  // 23 characters
    ASSERT_EQ(join(host, player, port, "alice"), vxp::session_ok);
    EXPECT_TRUE(player.connected());
    EXPECT_FALSE(player.is_host());

    vxp::session_event e;
    ASSERT_TRUE(next_event(host, e, {&player}));
    EXPECT_EQ(e.kind, vxp::session_event::player_joined);
    EXPECT_EQ(e.player_name, "alice");
    const std::uint32_t alice = e.player;
    EXPECT_EQ(player.local_player(), alice);
    EXPECT_EQ(player.player_name(1), "the host with a name lo");

    const std::uint8_t hello[] = {1, 2, 3};
    ASSERT_EQ(player.send_to_all(hello, sizeof hello), vxp::session_ok);
    ASSERT_TRUE(next_event(host, e, {&player}));
    EXPECT_EQ(e.kind, vxp::session_event::message);
    EXPECT_EQ(e.player_name, "alice");
    EXPECT_EQ(e.data, std::vector<std::uint8_t>(hello, hello + 3));

    const std::vector<std::uint8_t> big(vxp::session_max_message, 0x5A);
    ASSERT_EQ(host.send_to_all(big.data(), big.size()), vxp::session_ok);
    ASSERT_TRUE(next_event(player, e, {&host}));
    EXPECT_EQ(e.player, 1u);
    EXPECT_EQ(e.data, big);
    EXPECT_EQ(host.send_to_all(big.data(), big.size() + 1), vxp::session_send_too_big);

    player.close();
    ASSERT_TRUE(next_event(host, e));
    EXPECT_EQ(e.kind, vxp::session_event::player_left);
    EXPECT_EQ(e.player, alice);
}

TEST(Session, PlayersHearOfEachOtherAndMessagesAreRelayed) {
    const std::uint16_t port = free_port();
    vxp::session host, alice, bob;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    ASSERT_EQ(join(host, alice, port, "alice"), vxp::session_ok);
    ASSERT_EQ(join(host, bob, port, "bob"), vxp::session_ok);
    vxp::session_event e;
    ASSERT_TRUE(next_event(alice, e, {&host, &bob}));
    EXPECT_EQ(e.kind, vxp::session_event::player_joined);
    EXPECT_EQ(e.player_name, "bob");

    const std::uint8_t word[] = {'h', 'i'};
    ASSERT_EQ(bob.send_to_all(word, 2), vxp::session_ok);
    ASSERT_TRUE(next_event(alice, e, {&host, &bob}));
    EXPECT_EQ(e.kind, vxp::session_event::message);
    EXPECT_EQ(e.player_name, "bob");

    // The host's end: the others see every player leave, then the session is gone.
    host.close();
    std::set<std::string> gone;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(next_event(alice, e)) << i;
        EXPECT_EQ(e.kind, vxp::session_event::player_left);
        gone.insert(e.player_name);
    }
    EXPECT_EQ(gone, (std::set<std::string>{"host", "bob"}));
    EXPECT_FALSE(alice.connected());
    EXPECT_EQ(alice.receive(e), vxp::session_connection_lost);
}

TEST(Session, ASixteenthPlayerIsRefused) {
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    const auto players = full_session(host, port);
    ASSERT_EQ(host.player_count(), vxp::session_max_players);
    vxp::session last;
    EXPECT_EQ(join(host, last, port, "one too many"), vxp::session_session_full);
    EXPECT_FALSE(last.connected());
}

// Loopback addresses 127.0.0.<first> onwards.
std::vector<std::string> loopback_addresses(int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("127.0.0." + std::to_string(first + i));
    return out;
}

// Sends the query for a cookie with `nonce` from `socket` to the host at `to`.
void ask_for_cookie(ENetSocket socket, const ENetAddress &to, std::uint32_t nonce) {
    std::vector<std::uint8_t> query = vxp::encode_address_query(nonce);
    ENetBuffer buffer;
    buffer.data = query.data();
    buffer.dataLength = query.size();
    enet_socket_send(socket, &to, &buffer, 1);
}

// Takes what came to `socket`; true once the answer to the query with `nonce` was among it.
bool take_cookie(ENetSocket socket, std::uint32_t nonce, std::uint32_t &cookie) {
    std::uint8_t bytes[2048];
    ENetBuffer buffer;
    buffer.data = bytes;
    buffer.dataLength = sizeof bytes;
    ENetAddress from{};
    for (int n; (n = enet_socket_receive(socket, &from, &buffer, 1)) > 0;)
        if (vxp::decode_address_answer(bytes, static_cast<std::size_t>(n), nonce, cookie)) return true;
    return false;
}

// Bare ENet peers that connect to a host on 127.0.0.1 and never say hello, `per_source` from each
// source address ("": the system's choice). Each proves its address first, as a player does, and
// one sent away connects again at its next service with the cookie it has.
class silent_peers {
public:
    silent_peers(std::uint16_t port, int per_source, const std::vector<std::string> &sources = {""}) {
        address_.port = port;
        enet_address_set_host_ip(&address_, "127.0.0.1");
        for (const std::string &source : sources) {
            ENetAddress from{};
            if (!source.empty() && enet_address_set_host_ip(&from, source.c_str()) != 0) continue;
            for (int i = 0; i < per_source; ++i) {
                ENetHost *h = enet_host_create(source.empty() ? nullptr : &from, 1, 1, 0, 0);
                if (!h) continue;
                ask_for_cookie(h->socket, address_, static_cast<std::uint32_t>(hosts_.size()));
                hosts_.push_back(h);
                cookies_.push_back(std::nullopt);
            }
        }
    }
    ~silent_peers() {
        for (ENetHost *h : hosts_) enet_host_destroy(h);
    }
    silent_peers(const silent_peers &) = delete;
    silent_peers &operator=(const silent_peers &) = delete;

    // Services every peer once; counts the connections made and the ones the host ended.
    void service() {
        for (std::size_t i = 0; i < hosts_.size(); ++i) {
            ENetHost *h = hosts_[i];
            std::uint32_t cookie = 0;
            if (!cookies_[i]) {
                if (!take_cookie(h->socket, static_cast<std::uint32_t>(i), cookie)) continue;
                cookies_[i] = cookie;
                enet_host_connect(h, &address_, 1, cookie);
            }
            ENetEvent e;
            while (enet_host_service(h, &e, 0) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                    ++sent_away;
                    enet_host_connect(h, &address_, 1, *cookies_[i]);
                }
            }
            enet_host_flush(h);
        }
    }
    std::size_t size() const { return hosts_.size(); }

    int connected = 0, sent_away = 0;

private:
    ENetAddress address_{};
    std::vector<ENetHost *> hosts_;
    std::vector<std::optional<std::uint32_t>> cookies_;
};

// Connects that never finish ENet's handshake: bare CONNECT datagrams to a host on 127.0.0.1, from
// one socket per source address that answers nothing the host sends. Unless proven, their
// connects carry no cookie, as those from forged source addresses cannot.
class half_open_connects {
public:
    half_open_connects(std::uint16_t port, const std::vector<std::string> &sources) {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (const std::string &source : sources) {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            if (fd < 0) continue;
            sockaddr_in from{};
            from.sin_family = AF_INET;
            if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
                bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0) {
                close(fd);
                continue;
            }
            fds_.push_back(fd);
        }
        cookies_.assign(fds_.size(), 0);
    }
    ~half_open_connects() {
        for (int fd : fds_) close(fd);
    }
    half_open_connects(const half_open_connects &) = delete;
    half_open_connects &operator=(const half_open_connects &) = delete;

    // Each source asks the host for a cookie, as a player does, while `serve_host` is called; true
    // once every source has its own, which its connects then carry.
    bool prove(const std::function<void()> &serve_host) {
        ENetAddress host{};
        host.host = to_.sin_addr.s_addr;
        host.port = ntohs(to_.sin_port);
        for (std::size_t i = 0; i < fds_.size(); ++i) ask_for_cookie(fds_[i], host, static_cast<std::uint32_t>(i));
        std::vector<bool> proven(fds_.size(), false);
        return within_5s([&] {
            serve_host();
            for (std::size_t i = 0; i < fds_.size(); ++i)
                if (!proven[i]) proven[i] = take_cookie(fds_[i], static_cast<std::uint32_t>(i), cookies_[i]);
            return std::find(proven.begin(), proven.end(), false) == proven.end();
        });
    }

    // The cookie a source proved, and one to send in its place.
    std::uint32_t cookie(std::size_t source) const { return cookies_[source]; }
    void set_cookie(std::size_t source, std::uint32_t cookie) { cookies_[source] = cookie; }

    // One connect from each source, each a peer the host has not seen.
    void send() { send(fds_.size()); }
    // `count` connects from the next sources in turn.
    void send(std::size_t count) {
        for (std::size_t i = 0; i < count && !fds_.empty(); ++i) {
            const std::size_t source = next_++ % fds_.size();
            const int fd = fds_[source];
            std::uint8_t bytes[sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect)] = {};
            ENetProtocolHeader header{};
            header.peerID = htons(ENET_PROTOCOL_MAXIMUM_PEER_ID | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
            header.sentTime = htons(1);
            ENetProtocolConnect connect{};
            connect.header.command =
                static_cast<enet_uint8>(ENET_PROTOCOL_COMMAND_CONNECT | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
            connect.header.channelID = 0xFF;
            connect.header.reliableSequenceNumber = htons(1);
            connect.incomingSessionID = connect.outgoingSessionID = 0xFF;
            connect.mtu = htonl(1400);
            connect.windowSize = htonl(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
            connect.channelCount = htonl(1);
            connect.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
            connect.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
            connect.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
            connect.connectID = ++connect_id_;
            connect.data = htonl(cookies_[source]);
            std::memcpy(bytes, &header, sizeof header);
            std::memcpy(bytes + sizeof header, &connect, sizeof connect);
            if (sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr *>(&to_), sizeof to_) ==
                static_cast<ssize_t>(sizeof bytes))
                ++sent;
        }
    }
    std::size_t size() const { return fds_.size(); }

    // Reads what the host sent; counts the datagrams, and those that end a connection.
    void read() {
        for (int fd : fds_) {
            std::uint8_t bytes[2048];
            ssize_t n;
            while ((n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
                ++answers;
                if (n < 2) continue;
                std::uint16_t field;
                std::memcpy(&field, bytes, sizeof field);
                const std::size_t header = ntohs(field) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2;
                if (static_cast<std::size_t>(n) > header &&
                    (bytes[header] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_DISCONNECT)
                    ++sent_away;
            }
        }
    }

    int sent = 0, sent_away = 0, answers = 0;

private:
    sockaddr_in to_{};
    std::vector<int> fds_;
    std::vector<std::uint32_t> cookies_;  // 0: none
    std::size_t next_ = 0;
    std::uint32_t connect_id_ = 0;
};

// The host's clock moved to 2,999 ms after a peer took its slot, then 1 ms on, with `serve` (the
// host and the peer) called at each step: the peer is kept, then sent away at once.
void expect_kept_then_sent_away(vxp::fake_clock &clock, const std::function<void()> &serve,
                                const std::function<int()> &sent_away) {
    for (int i = 0; i < 20; ++i) serve();
    clock.advance(2999);
    for (int i = 0; i < 20; ++i) serve();
    EXPECT_EQ(sent_away(), 0) << "at 2,999 ms";
    clock.advance(1);
    EXPECT_TRUE(within_5s([&] {
        serve();
        return sent_away() == 1;
    })) << "at 3,000 ms";
}

// A peer that says no hello holds no seat for long: it is sent away after three seconds by the
// clock, while a player who said hello stays however long it is quiet.
TEST(SessionHandshake, APeerThatSaysNoHelloIsSentAwayAfterThreeSeconds) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host, player;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    silent_peers silent(port, 1);
    ASSERT_EQ(silent.size(), 1u);
    ASSERT_TRUE(within_5s([&] {
        silent.service();
        host.poll_join();
        return silent.connected == 1;
    }));
    ASSERT_EQ(join(host, player, port, "alice"), vxp::session_ok);
    // The host has seen the silent peer's connection at the clock's start.
    expect_kept_then_sent_away(
        clock,
        [&] {
            silent.service();
            host.poll_join();
        },
        [&] { return silent.sent_away; });

    clock.advance(60000);
    const std::uint8_t word[] = {'h', 'i'};
    ASSERT_EQ(player.send_to_all(word, 2), vxp::session_ok);
    vxp::session_event e;
    ASSERT_TRUE(next_event(host, e, {&player}));
    EXPECT_EQ(e.kind, vxp::session_event::player_joined);
    ASSERT_TRUE(next_event(host, e, {&player}));
    EXPECT_EQ(e.kind, vxp::session_event::message);
    EXPECT_EQ(e.player_name, "alice");
    EXPECT_TRUE(player.connected());
    EXPECT_EQ(host.player_count(), 2);
}

// A connect that never finishes ENet's handshake, from an address that proved itself, holds its
// slot no longer than a silent peer: the host ends it three seconds after taking it, by its own
// clock, where ENet would keep retrying for longer on real time.
TEST(SessionHandshake, AHandshakeNeverFinishedIsEndedAfterThreeSeconds) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    half_open_connects half_open(port, {"127.0.0.2"});
    ASSERT_EQ(half_open.size(), 1u);
    ASSERT_TRUE(half_open.prove([&] { host.poll_join(); }));
    half_open.send();
    expect_kept_then_sent_away(
        clock,
        [&] {
            host.poll_join();
            half_open.read();
        },
        [&] { return half_open.sent_away; });
}

// Forty peers from the player's own address connect, never say hello and connect again whenever
// they are sent away; no peer's wait for its hello runs out. The player joins and is answered
// within a second, and the host keeps its seats for players.
TEST(SessionHandshake, APlayerJoinsWhileFortySilentPeersKeepConnecting) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    silent_peers silent(port, 40);
    ASSERT_EQ(silent.size(), 40u);
    // The crowd at the door before the player comes.
    for (int i = 0; i < 50; ++i) {
        silent.service();
        host.poll_join();
    }
    EXPECT_GE(silent.connected, 30);

    // The player's wait is counted on the host's clock, which moves 10 ms at each round that serves
    // every party once: a second is 100 rounds, however busy the machine is.
    vxp::session player;
    ASSERT_EQ(player.begin_join("127.0.0.1:" + std::to_string(port), 1, "alice"), vxp::session_ok);
    int result = vxp::session_searching;
    vxp::session_event e;
    bool answered = false;
    const std::uint8_t word[] = {'h', 'i'};
    for (int round = 0; round < 100 && !answered; ++round) {
        clock.advance(10);
        silent.service();
        if (result == vxp::session_searching && (result = player.poll_join()) == vxp::session_ok)
            host.send_to_all(word, 2);
        while (host.receive(e) == vxp::session_ok) {
        }
        answered = result == vxp::session_ok && player.receive(e) == vxp::session_ok &&
                   e.kind == vxp::session_event::message;
    }
    EXPECT_EQ(result, vxp::session_ok) << vxp::session_error_name(result);
    ASSERT_TRUE(answered);
    EXPECT_EQ(e.player, 1u);
    EXPECT_EQ(e.data, std::vector<std::uint8_t>(word, word + 2));
    EXPECT_GT(silent.sent_away, 0);  // they kept trying
    EXPECT_EQ(host.player_count(), 2);
    // The session's seats are still the players': the other thirteen join while the crowd goes on,
    // and a sixteenth hears that the session is full.
    std::vector<std::unique_ptr<vxp::session>> others;
    auto join_in_crowd = [&](const std::string &name) {
        others.push_back(std::make_unique<vxp::session>());
        EXPECT_EQ(others.back()->begin_join("127.0.0.1:" + std::to_string(port), 1, name), vxp::session_ok);
        int r = vxp::session_searching;
        within_5s([&] {
            silent.service();
            host.poll_join();
            player.poll_join();
            return (r = others.back()->poll_join()) != vxp::session_searching;
        });
        return r;
    };
    for (int i = 0; i < vxp::session_max_players - 2; ++i) ASSERT_EQ(join_in_crowd("p" + std::to_string(i)), vxp::session_ok) << i;
    EXPECT_EQ(host.player_count(), vxp::session_max_players);
    EXPECT_EQ(join_in_crowd("one too many"), vxp::session_session_full);
}

// More silent peers than the host's whole table holds (84 against 78), from 21 addresses, four
// from each, connecting again whenever they are sent away; and from four more addresses, connects
// that never finish ENet's handshake, a new one from each at every round. A player from an address
// of its own joins: its hello is welcomed and a message goes there and back within the first second
// of its handshake on the host's clock (a round moves it 10 ms), long before any peer's wait for its
// hello runs out.
TEST(SessionHandshake, APlayerJoinsWhileACrowdFromManyAddressesKeepsConnecting) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    silent_peers crowd(port, 4, loopback_addresses(2, 21));
    ASSERT_EQ(crowd.size(), 84u);
    half_open_connects half_open(port, loopback_addresses(23, 4));
    ASSERT_EQ(half_open.size(), 4u);
    ASSERT_TRUE(half_open.prove([&] { host.poll_join(); }));
    // A round serves every party once and moves the host's clock 10 ms.
    auto crowd_round = [&] {
        clock.advance(10);
        crowd.service();
        half_open.send();
    };
    for (int i = 0; i < 30; ++i) {
        crowd_round();
        host.poll_join();
    }
    EXPECT_GE(crowd.connected, 63);

    vxp::session player;
    ASSERT_EQ(player.begin_join("127.0.0.1:" + std::to_string(port), 1, "alice"), vxp::session_ok);
    int result = vxp::session_searching;
    vxp::session_event e;
    const std::uint8_t word[] = {'h', 'i'};
    bool echoed = false;
    int rounds = 0;
    for (; rounds < 100 && !echoed; ++rounds) {
        crowd_round();
        if (result == vxp::session_searching && (result = player.poll_join()) == vxp::session_ok)
            player.send_to_all(word, 2);
        while (host.receive(e) == vxp::session_ok)
            if (e.kind == vxp::session_event::message) host.send_to_all(e.data.data(), e.data.size());
        echoed = result == vxp::session_ok && player.receive(e) == vxp::session_ok &&
                 e.kind == vxp::session_event::message;
    }
    EXPECT_EQ(result, vxp::session_ok) << vxp::session_error_name(result);
    ASSERT_TRUE(echoed) << "after " << rounds << " rounds";
    EXPECT_EQ(e.player, 1u);
    EXPECT_EQ(e.data, std::vector<std::uint8_t>(word, word + 2));
    EXPECT_EQ(host.player_count(), 2);
    EXPECT_GT(crowd.sent_away, 0);  // the crowd kept coming
    // Each of the 26 addresses takes another peer's slot at most once a second: no faster churn.
    EXPECT_LE(crowd.sent_away, 26);
    EXPECT_EQ(half_open.sent, 4 * (30 + rounds));
}

// One address per network: 127.<first>.0.1 onwards, each of a /24 prefix of its own.
std::vector<std::string> loopback_networks(int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back("127." + std::to_string(first + i) + ".0.1");
    return out;
}

// Begins a join at `port` and serves it with `others` in rounds that move the host's clock 10 ms,
// at most `rounds` of them; the join's result then.
int join_in_rounds(vxp::fake_clock &clock, vxp::session &player, std::uint16_t port, int rounds,
                   const std::function<void()> &others) {
    EXPECT_EQ(player.begin_join("127.0.0.1:" + std::to_string(port), 1, "player"), vxp::session_ok);
    int result = vxp::session_searching;
    for (int round = 0; round < rounds && result == vxp::session_searching; ++round) {
        clock.advance(10);
        others();
        result = player.poll_join();
    }
    return result;
}

// Connects that only ever send ENet's first handshake packet, so their source addresses may be
// forged: 250 a second from 249 networks, the host's whole table's worth many times over. They
// are never answered, and a player joins within a second of the host's clock.
TEST(SessionHandshake, ConnectsFromAddressesThatNeverAnswerKeepNoPlayerOut) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    half_open_connects forged(port, loopback_networks(1, 249));
    ASSERT_EQ(forged.size(), 249u);
    // 250 a second: 2 or 3 in each round of 10 ms.
    int round = 0;
    auto crowd_round = [&] {
        forged.send(static_cast<std::size_t>((round + 1) * 5 / 2 - round * 5 / 2));
        ++round;
        host.poll_join();
        forged.read();
    };
    for (int i = 0; i < 150; ++i) {
        clock.advance(10);
        crowd_round();
    }
    // Five players, each coming at another moment of the crowd's cycle.
    std::vector<std::unique_ptr<vxp::session>> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(std::make_unique<vxp::session>());
        EXPECT_EQ(join_in_rounds(clock, *players.back(), port, 100, crowd_round), vxp::session_ok) << "player " << i;
        for (int j = 0; j < 37; ++j) {
            clock.advance(10);
            crowd_round();
        }
    }
    EXPECT_EQ(host.player_count(), 6);
    EXPECT_EQ(forged.sent, round * 5 / 2);
    EXPECT_EQ(forged.answers, 0) << "a forged source was answered";
}

// A cookie takes a connect into the host's table only from the address and port it was given to,
// and for 20 s at most of the host's clock (a cookie made at the start of its 10 s step).
TEST(SessionHandshake, ACookieIsGoodOnlyForItsOwnAddressAndPortAndForAWhile) {
    const struct {
        const char *what;
        bool other_ports_cookie;
        std::uint32_t later_ms;
        bool taken;
    } cases[] = {
        {"its own cookie", false, 0, true},
        {"its own cookie 19,999 ms on", false, 19999, true},
        {"its own cookie 20,000 ms on", false, 20000, false},
        {"the cookie of another port of its address", true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vxp::fake_clock clock(10000);
        const std::uint16_t port = free_port();
        vxp::session host;
        ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
        half_open_connects two(port, {"127.0.0.2", "127.0.0.2"});
        ASSERT_EQ(two.size(), 2u);
        ASSERT_TRUE(two.prove([&] { host.poll_join(); }));
        ASSERT_NE(two.cookie(0), two.cookie(1));
        if (c.other_ports_cookie) two.set_cookie(0, two.cookie(1));
        clock.advance(c.later_ms);
        two.send(1);  // from the first source
        for (int i = 0; i < 20; ++i) {
            host.poll_join();
            two.read();
        }
        EXPECT_EQ(two.answers > 0, c.taken) << two.answers << " answers";
    }
}

// A full session, and one address that says hello from 63 ports and then answers nothing, not
// even the refusal's end: a seat freed is taken by a player within a second of the host's clock.
TEST(SessionHandshake, PeersRefusedAtHelloKeepNoFreedSeat) {
    vxp::fake_clock clock;
    const std::uint16_t port = free_port();
    vxp::session host;
    ASSERT_EQ(host.host("127.0.0.1", port, "host"), vxp::session_ok);
    const auto players = full_session(host, port);
    ASSERT_EQ(host.player_count(), vxp::session_max_players);
    std::vector<std::unique_ptr<vxp::session>> door;
    for (int i = 0; i < 63; ++i) {
        door.push_back(std::make_unique<vxp::session>());
        ASSERT_EQ(join(host, *door.back(), port, "door" + std::to_string(i)), vxp::session_session_full) << i;
    }
    // A player leaves; the door's peers are never served again.
    players.front()->close();
    vxp::session_event e;
    ASSERT_TRUE(within_5s([&] { return host.receive(e) == vxp::session_ok && e.kind == vxp::session_event::player_left; }));
    vxp::session player;
    EXPECT_EQ(join_in_rounds(clock, player, port, 100, [&] { host.poll_join(); }), vxp::session_ok);
    EXPECT_EQ(host.player_count(), vxp::session_max_players);
}

TEST(Session, RefusedCalls) {
    vxp::session s;
    const std::uint8_t b = 0;
    EXPECT_EQ(s.send_to_all(&b, 1), vxp::session_no_connection);
    vxp::session_event e;
    EXPECT_EQ(s.receive(e), vxp::session_no_connection);
    EXPECT_EQ(s.host("127.0.0.1", free_port(), ""), vxp::session_invalid_params);
    EXPECT_EQ(s.begin_join("127.0.0.1:99999", 1, "a"), vxp::session_invalid_params);
    EXPECT_EQ(s.begin_join("127.0.0.1:x", 1, "a"), vxp::session_invalid_params);
    ASSERT_EQ(s.host("127.0.0.1", free_port(), "a"), vxp::session_ok);
    EXPECT_EQ(s.host("127.0.0.1", free_port(), "a"), vxp::session_already_connected);
}

TEST(SessionWire, PacketsRoundTrip) {
    vxp::wire_packet welcome{vxp::wire_packet::welcome};
    welcome.player = 7;
    welcome.players = {{1, "host"}, {3, ""}};
    vxp::wire_packet data{vxp::wire_packet::data};
    data.player = 9;
    data.payload = {0, 1, 0, 255};
    vxp::wire_packet hello{vxp::wire_packet::hello};
    hello.name = "alice";
    for (const vxp::wire_packet &p : {welcome, data, hello}) {
        const std::vector<std::uint8_t> bytes = vxp::encode_wire(p);
        vxp::wire_packet back;
        ASSERT_TRUE(vxp::decode_wire(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back.type, p.type);
        EXPECT_EQ(back.player, p.player);
        EXPECT_EQ(back.name, p.name);
        EXPECT_EQ(back.players, p.players);
        EXPECT_EQ(back.payload, p.payload);
    }
}

TEST(SessionWire, MalformedPacketsAreRefused) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {0},
        {99},
        {1, 'a', 'b'},                  // a name without its NUL
        {1, 'a', 0, 'x'},               // bytes after the name
        {2, 7, 0, 0, 0, 200, 0, 0, 0},  // more players than a session holds
        {2, 7, 0, 0, 0, 1, 0, 0, 0},    // a player promised and missing
        {4, 1, 0},                      // a short number
        {5, 1, 0, 0, 0, 0},
        {6, 1, 0},
    };
    std::vector<std::uint8_t> long_name = {1};
    long_name.insert(long_name.end(), 30, 'n');
    long_name.push_back(0);
    for (const auto &bytes : cases) {
        vxp::wire_packet p;
        EXPECT_FALSE(vxp::decode_wire(bytes.data(), bytes.size(), p)) << bytes.size();
    }
    vxp::wire_packet p;
    EXPECT_FALSE(vxp::decode_wire(long_name.data(), long_name.size(), p));
}

TEST(SessionWire, ErrorNames) {
    EXPECT_EQ(vxp::session_error_name(vxp::session_ok), "DP_OK");
    EXPECT_EQ(vxp::session_error_name(vxp::session_no_sessions), "DPERR_NOSESSIONS");
    EXPECT_EQ(vxp::session_error_name(vxp::session_session_full), "DPERR_NONEWPLAYERS");
    EXPECT_EQ(vxp::session_error_name(0x1234), "0x00001234");
}

}  // namespace
