/*
 * Keeps the process's one multiplayer session: hosts or joins it, turns what arrives into bytes
 * that can be read piece by piece, and writes the remembered names back when it ends. The state
 * lives in one global record, which the exports also read and change directly. A connect has to
 * succeed first: it makes the session and sets connected last, and a receive fails until then. A
 * received message replaces the one before it, and a close empties both message buffers before it
 * releases the session. Looking up the computer's address needs no session.
 */
#include "services/multiplayer/multiplayer.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "core/log/report.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/host_callbacks.h"
#include "vxplatform/keystore.h"

multiplayer_record multiplayer;

namespace {

constexpr int search_tick_ms = 50;
// 10000 / 50 gives 200 rounds. The sleeps alone fill the 10 s; time spent in the poll and in the
// hook comes on top.
constexpr int search_ticks = 10000 / search_tick_ms;

std::uint16_t session_port() {
    const char *chosen = std::getenv("VORNIX_MULTIPLAYER_PORT");
    if (chosen && *chosen) {
        const long port = std::strtol(chosen, nullptr, 10);
        // Text that is no number reads as 0 and, like 70000, falls through to the default port.
        if (port > 0 && port <= 65535) return static_cast<std::uint16_t>(port);
    }
    return multiplayer_default_port;
}

std::string stored(const char *name, std::size_t room) {
    std::string value = vxp::key_store_get(multiplayer_key, name).value_or("");
    // The room counts a closing NUL, so 14 keeps at most 13 characters. It must be at least 1, or
    // the subtraction wraps and nothing is cut.
    return value.substr(0, room - 1);
}

void log_result(int result) { reportf("\n%s", vxp::session_error_name(result).c_str()); }

// Ends a connect that failed: what it made is released.
int fail_connect(int result) {
    // A negative result means the hook cancelled the search, which ends without a log line.
    if (result >= 0) log_result(result);
    multiplayer.session.reset();
    multiplayer.connected = 0;
    return -1;
}

// Polls the join every 50 ms until the host answers, the hook cancels or 10 s have passed.
int search_session() {
    vxp::session &s = *multiplayer.session;
    for (int tick = 0; tick < search_ticks; ++tick) {
        const int result = s.poll_join();
        if (result == vxp::session_ok) return 0;
        if (result != vxp::session_searching) return fail_connect(result);
        void *user = nullptr;
        vxp_session_search_callback callback = vxp_get_session_search_callback(&user);
        // The hook runs only after a poll that found no answer yet, so a join answered at the
        // first poll never calls it. A cancel takes effect before the next sleep.
        if (callback && callback(user, "Searching Session...")) return fail_connect(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(search_tick_ms));
    }
    return fail_connect(vxp::session_no_sessions);
}

// Writes the three remembered values back to the store for the next connect. Values the store
// cannot keep are logged in one line, naming them, the store's file and the reason; the close goes
// on all the same.
void store_remembered_values(const multiplayer_record &m) {
    const std::pair<const char *, const std::string *> values[] = {
        {"Player Name", &m.player_name}, {"Session Name", &m.session_name}, {"Preferred Provider", &m.preferred_provider}};
    std::string not_stored, reason;
    for (const auto &[name, value] : values) {
        // Clears any older failure, so that the one read below belongs to this value's write.
        vxp::forget_failed_step();
        if (vxp::key_store_set(multiplayer_key, name, *value)) continue;
        not_stored += (not_stored.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        // The line has room for one reason: the first failed value gives it, later ones only add
        // their names.
        if (!reason.empty()) continue;
        const vxp::step_failure failed = vxp::last_failed_step();
        reason = failed.path.empty() ? "the store " + vxp::key_store_file() + " cannot be written"
                                     : vxp::file_replace::failure_text(failed);
    }
    if (!not_stored.empty()) reportf("\nMultiplayer: %s not stored: %s", not_stored.c_str(), reason.c_str());
}

}  // namespace

int multiplayer_connect(const char *player_name, const char *server, int host) {
    multiplayer_record &m = multiplayer;
    if (m.connected) {
        reportf("\nMutliplayer connect failed: already connected");
        return -1;
    }
    // The session name and provider are only carried along until the close writes them back. The
    // player name read here is replaced below by the caller's.
    m.player_name = stored("Player Name", 14);
    m.session_name = stored("Session Name", 256);
    m.preferred_provider = stored("Preferred Provider", 256);
    m.is_host = host ? 1 : 0;
    if (!player_name || !*player_name) {
        reportf("\nMutliplayer connect failed");
        return -1;
    }
    m.player_name = std::string(player_name).substr(0, vxp::session_max_name);
    m.session = std::make_unique<vxp::session>();
    const std::uint16_t port = session_port();
    if (host) {
        const char *bind = std::getenv("VORNIX_MULTIPLAYER_BIND");
        const int result = m.session->host(bind ? bind : "0.0.0.0", port, m.player_name);
        if (result != vxp::session_ok) return fail_connect(result);
    } else {
        const int result = m.session->begin_join(server ? server : "", port, m.player_name);
        if (result != vxp::session_ok) return fail_connect(result);
        // The failed search has already released the session through fail_connect.
        if (search_session() != 0) return -1;
    }
    // Set only once the session is usable: the exports take connected as proof that there is a
    // session to send through.
    m.connected = 1;
    return 0;
}

int multiplayer_close() {
    multiplayer_record &m = multiplayer;
    if (!m.connected) return 0;
    // Cleared before the session goes, so connected is never set without a session behind it. A
    // second close returns 0 and stores nothing.
    m.connected = 0;
    store_remembered_values(m);
    m.outgoing.clear();
    m.outgoing_created = false;
    m.incoming.clear();
    m.received_any = false;
    m.read_position = m.bytes_left = 0;
    m.session.reset();
    return 1;
}

int multiplayer_receive(char *sender_name) {
    multiplayer_record &m = multiplayer;
    if (!m.connected || !m.session) {
        reportf("\nDirect Play::Recieve failed");
        return -1;
    }
    vxp::session_event event;
    const int result = m.session->receive(event);
    // The buffer is left alone here, so the last message can still be read after an empty poll.
    if (result == vxp::session_no_messages) return 0;
    if (result != vxp::session_ok) {
        reportf("\nDirect Play::Recieve failed");
        return -1;
    }
    m.received_any = true;
    m.incoming.clear();
    if (event.kind == vxp::session_event::message) {
        m.incoming = std::move(event.data);
    } else {
        // Joins and leaves become a message of the same byte form as a player's. Player 3 named
        // "Ann" arriving gives 01 56 00 00, 03 00 00 00, then the name and its NUL: 12 bytes.
        const std::uint32_t words[2] = {
            event.kind == vxp::session_event::player_joined ? multiplayer_system_player_arrived
                                                             : multiplayer_system_player_left,
            event.player};
        for (std::uint32_t w : words)
            for (int i = 0; i < 4; ++i) m.incoming.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        m.incoming.insert(m.incoming.end(), event.player_name.begin(), event.player_name.end());
        m.incoming.push_back(0);
    }
    // Exactly this message can be read: nothing of an earlier, longer one.
    m.read_position = 0;
    // From here on read_position + bytes_left equals the size of incoming; the reading exports
    // move both together.
    m.bytes_left = m.incoming.size();
    if (event.kind != vxp::session_event::message) return 6;
    if (!sender_name) {
        reportf("\nGet Player Name:sender name argument is NULL");
        return -1;
    }
    // The caller's buffer must hold the whole name and its NUL; no size is passed in to check
    // against.
    std::memcpy(sender_name, event.player_name.c_str(), event.player_name.size() + 1);
    return 7;
}

std::string multiplayer_computer_address() {
    ifaddrs *list = nullptr;
    std::string found = "0.0.0.0";
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come first.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const std::uint32_t address = ntohl(reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr.s_addr);
        if ((address >> 24) == 127) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%ld.%ld.%ld.%ld", static_cast<long>(address >> 24), static_cast<long>((address >> 16) & 255),
                      static_cast<long>((address >> 8) & 255), static_cast<long>(address & 255));
        found = text;
        break;
    }
    freeifaddrs(list);
    return found;
}
