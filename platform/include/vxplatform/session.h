#pragma once
// Multiplayer sessions over UDP with reliable ordered delivery: one process hosts, the others join
// it; every message goes to every other player. The host is also a player; it relays what one
// player sends to the others and tells every player when another arrives or leaves. Nothing here
// blocks: the caller polls on its own thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vxplatform/api.h"

namespace vxp {

// The largest message a player may send.
constexpr std::size_t session_max_message = 1u << 20;
// Players of one session, the host included.
constexpr int session_max_players = 15;
// Player names are cut to this many characters.
constexpr std::size_t session_max_name = 23;

// Results of the session calls. session_error_name gives each its name.
enum session_result : int {
    session_ok = 0,
    session_no_messages,      // nothing to receive now
    session_searching,        // a join is still waiting for the host's answer
    session_invalid_params,
    session_no_connection,    // not hosting or joined
    session_cannot_create,    // the host could not bind its port
    session_no_sessions,      // the host could not be reached in time
    session_session_full,     // the host refused: no room for another player
    session_connection_lost,
    session_send_too_big,
    session_already_connected,
    session_generic,
};

// What receive gives.
struct session_event {
    enum kind_t { message, player_joined, player_left } kind = message;
    std::uint32_t player = 0;   // the sender, or the player who arrived or left
    std::string player_name;
    std::vector<std::uint8_t> data;  // the message's bytes
};

class VXP_API session {
public:
    session();
    ~session();
    session(const session &) = delete;
    session &operator=(const session &) = delete;

    // Starts hosting on `bind_address`:`port` under the player name; session_ok or an error.
    int host(const std::string &bind_address, std::uint16_t port, const std::string &player_name);
    // Starts joining the host at `server` ("name", "name:port"; "" is this computer) with
    // `default_port` when the server names none. Then poll_join until it stops searching.
    int begin_join(const std::string &server, std::uint16_t default_port, const std::string &player_name);
    // session_searching while the host has not answered; session_ok once joined; an error else.
    int poll_join();
    // Sends to every other player; session_ok or an error.
    int send_to_all(const void *data, std::size_t length);
    // One event if there is one: session_ok (event filled), session_no_messages, or an error.
    int receive(session_event &event);
    // Leaves the session (a host ends it); nothing when not in one.
    void close();

    bool connected() const;
    bool is_host() const;
    std::uint32_t local_player() const;
    // The name of a player of the session; "" for one not known.
    std::string player_name(std::uint32_t player) const;
    int player_count() const;

    struct state;

private:
    std::unique_ptr<state> state_;
};

// The name of a result ("DP_OK", "DPERR_..."), or "0x%08X" for a value that is not a result.
VXP_API std::string session_error_name(int result);

// The packets between players, exposed for tests and the fuzzer: one packet decodes into one
// wire_packet or is refused.
struct wire_packet {
    enum type_t : std::uint8_t { hello = 1, welcome = 2, refused = 3, joined = 4, left = 5, data = 6 } type = hello;
    wire_packet() = default;
    explicit wire_packet(type_t t) : type(t) {}
    std::uint32_t player = 0;  // welcome: your id; joined, left: who; data: the sender
    std::string name;          // hello, joined: the player's name
    std::vector<std::pair<std::uint32_t, std::string>> players;  // welcome: the others
    std::vector<std::uint8_t> payload;                             // data: the message
};
VXP_API std::vector<std::uint8_t> encode_wire(const wire_packet &packet);
// False for anything that is not a whole, well-formed packet.
VXP_API bool decode_wire(const std::uint8_t *bytes, std::size_t length, wire_packet &packet);

// Before its connect a joining player proves its address: from its ENet socket it sends the host a
// query with a number of its choice, and the host answers that address and port with the number
// and a cookie; the connect carries the cookie as its data (enet_host_connect's last argument). A
// connect without a cookie the host gave its address and port in the last 10 to 20 s takes no
// slot. Exposed for tests, which stand in for players and crowds with bare ENet hosts.
VXP_API std::vector<std::uint8_t> encode_address_query(std::uint32_t nonce);
// False for anything but an answer to the query with this number.
VXP_API bool decode_address_answer(const std::uint8_t *bytes, std::size_t length, std::uint32_t nonce,
                                   std::uint32_t &cookie);

}  // namespace vxp
