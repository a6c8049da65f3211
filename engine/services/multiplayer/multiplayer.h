#pragma once
// The engine's multiplayer state: one session per process, one local player, the message being
// written and the one last received.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vxplatform/session.h"

// The first word of a system message: a player arrived or left. The word after it is the player's
// number, then the player's name and its NUL.
constexpr std::uint32_t multiplayer_system_player_arrived = 0x5601;
constexpr std::uint32_t multiplayer_system_player_left = 0x5602;

// The port both sides use unless $VORNIX_MULTIPLAYER_PORT names another.
constexpr std::uint16_t multiplayer_default_port = 28815;

// The key that remembers the names between runs, and its values.
inline constexpr const char *multiplayer_key = "Software\\VORNIX\\DirectX\\DirectPlay Information";

struct multiplayer_record {
    int connected = 0;
    int is_host = 0;
    std::unique_ptr<vxp::session> session;
    std::string player_name, session_name, preferred_provider;
    std::vector<std::uint8_t> outgoing;
    bool outgoing_created = false;
    std::vector<std::uint8_t> incoming;  // the last message received, exactly its bytes
    bool received_any = false;
    std::size_t read_position = 0;
    std::size_t bytes_left = 0;
    std::string computer_ip;  // the engine-owned text of get_computer_ip
};

extern multiplayer_record multiplayer;

// 0, or -1 after the failure's log line (none for a cancelled search). A join searches every 50 ms
// for at most 10 s, calling the host's search callback (vxp_set_session_search_callback) each time.
int multiplayer_connect(const char *player_name, const char *server, int host);
// Leaves the session and writes the names back; 1, or 0 when not connected.
int multiplayer_close();
// 0 none, 6 system message, 7 player message, -1 failure.
int multiplayer_receive(char *sender_name);
// This computer's first IPv4 address that is not a loopback one; "0.0.0.0" when there is none.
std::string multiplayer_computer_address();
