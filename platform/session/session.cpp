// Sessions over ENet: reliable ordered packets on one channel, polled on the caller's thread. The
// host numbers the players (itself 1), answers a joining player's hello with its id and the other
// players, refuses one that would make more than session_max_players, and relays every message.
// A peer that connects and does not say hello holds a seat it will never use: the host sends it
// away after a few seconds, and keeps only the newest few of one address's peers still waiting.
#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "vxplatform/clock.h"
#include "vxplatform/session.h"

namespace vxp {

namespace {

bool enet_ready() {
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

std::string cut_name(const std::string &name) { return name.substr(0, session_max_name); }

// A player's hello follows its connection at once: a peer silent this long is not a player.
constexpr std::uint32_t hello_wait_ms = 3000;
// Peers of one address still waiting for their hello; a newer one sends the oldest away, so a crowd
// that keeps connecting from one address cannot shut out a player who comes from it too.
constexpr std::size_t handshakes_per_address = 4;
// The host's peer table beyond the other players' seats: a peer takes a slot in ENet's own
// handshake, before the session sees it, so a crowd that keeps reconnecting needs room there.
constexpr std::size_t handshake_slots = 64;

}  // namespace

struct session::state {
    ENetHost *host = nullptr;
    ENetPeer *server = nullptr;  // a joining player's link to the host
    bool hosting = false, joined = false, joining = false;
    int join_result = session_no_connection;
    std::uint32_t local = 0;
    std::string name;
    std::map<std::uint32_t, std::string> players;  // every known player, this one included
    struct peer_state {
        std::uint32_t player = 0;   // 0 until the peer's hello
        std::uint32_t since = 0;    // the clock when the peer connected
        std::uint64_t arrival = 0;  // the order of the connections
    };
    std::map<ENetPeer *, peer_state> peers;  // the host's peers
    std::uint64_t arrivals = 0;
    std::uint32_t next_player = 2;
    std::deque<session_event> events;

    void send(ENetPeer *peer, const wire_packet &packet) {
        const std::vector<std::uint8_t> bytes = encode_wire(packet);
        ENetPacket *p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (p && enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
    }

    // The host's identified peers but one.
    void send_to_players(const wire_packet &packet, ENetPeer *except) {
        for (const auto &entry : peers)
            if (entry.second.player && entry.first != except) send(entry.first, packet);
    }

    void event(session_event::kind_t kind, std::uint32_t player, std::vector<std::uint8_t> data = {}) {
        session_event e;
        e.kind = kind;
        e.player = player;
        auto found = players.find(player);
        e.player_name = found == players.end() ? std::string() : found->second;
        e.data = std::move(data);
        events.push_back(std::move(e));
    }

    void host_receive(ENetPeer *peer, const wire_packet &packet) {
        auto found = peers.find(peer);
        if (found == peers.end()) return;
        if (packet.type == wire_packet::hello && found->second.player == 0) {
            if (static_cast<int>(players.size()) >= session_max_players) {
                send(peer, wire_packet{wire_packet::refused});
                enet_peer_disconnect_later(peer, 0);
                peers.erase(found);
                return;
            }
            const std::uint32_t id = next_player++;
            wire_packet welcome{wire_packet::welcome};
            welcome.player = id;
            for (const auto &p : players) welcome.players.push_back(p);
            send(peer, welcome);
            wire_packet joined{wire_packet::joined};
            joined.player = id;
            joined.name = packet.name;
            send_to_players(joined, peer);
            found->second.player = id;
            players[id] = packet.name;
            event(session_event::player_joined, id);
        } else if (packet.type == wire_packet::data && found->second.player != 0) {
            // The sender is who the host knows the peer to be, whatever the packet claims.
            wire_packet relay = packet;
            relay.player = found->second.player;
            send_to_players(relay, peer);
            event(session_event::message, found->second.player, packet.payload);
        }
    }

    // Sends away the peers that did not say hello in time, and of each address's peers still
    // waiting the oldest beyond its share. Run once a pump has taken every hello that had come.
    void shed_silent_peers() {
        const std::uint32_t now = tick_count();
        std::vector<std::map<ENetPeer *, peer_state>::iterator> waiting;
        for (auto it = peers.begin(); it != peers.end();) {
            if (it->second.player) {
                ++it;
            } else if (now - it->second.since >= hello_wait_ms) {
                enet_peer_disconnect_now(it->first, 0);
                it = peers.erase(it);
            } else {
                waiting.push_back(it++);
            }
        }
        if (waiting.size() <= handshakes_per_address) return;
        // By address, the newest first.
        std::sort(waiting.begin(), waiting.end(), [](const auto &a, const auto &b) {
            if (a->first->address.host != b->first->address.host) return a->first->address.host < b->first->address.host;
            return a->second.arrival > b->second.arrival;
        });
        // The address is kept apart: the entry it was read from may be gone by the next.
        std::size_t run = 0;
        enet_uint32 address = 0;
        for (const auto &entry : waiting) {
            run = run && entry->first->address.host == address ? run + 1 : 1;
            address = entry->first->address.host;
            if (run <= handshakes_per_address) continue;
            enet_peer_disconnect_now(entry->first, 0);
            peers.erase(entry);
        }
    }

    void player_receive(const wire_packet &packet) {
        switch (packet.type) {
        case wire_packet::welcome:
            if (!joining) return;
            local = packet.player;
            for (const auto &p : packet.players) players[p.first] = p.second;
            players[local] = name;
            joining = false;
            joined = true;
            join_result = session_ok;
            break;
        case wire_packet::refused:
            if (joining) join_result = session_session_full;
            joining = false;
            break;
        case wire_packet::joined:
            if (!joined) return;
            players[packet.player] = packet.name;
            event(session_event::player_joined, packet.player);
            break;
        case wire_packet::left:
            if (!joined) return;
            event(session_event::player_left, packet.player);
            players.erase(packet.player);
            break;
        case wire_packet::data:
            if (joined) event(session_event::message, packet.player, packet.payload);
            break;
        default: break;
        }
    }

    void lost_host() {
        if (joining) join_result = session_no_sessions;
        if (joined) {
            // The host ends the session: every other player is gone with it.
            for (const auto &p : players)
                if (p.first != local) event(session_event::player_left, p.first);
            join_result = session_connection_lost;
        }
        joining = joined = false;
        server = nullptr;
    }

    void pump() {
        if (!host) return;
        ENetEvent e;
        while (host && enet_host_service(host, &e, 0) > 0) {
            switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (hosting) {
                    peers[e.peer] = peer_state{0, tick_count(), arrivals++};
                } else if (e.peer == server) {
                    wire_packet hello{wire_packet::hello};
                    hello.name = name;
                    send(server, hello);
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                wire_packet packet;
                if (decode_wire(e.packet->data, e.packet->dataLength, packet)) {
                    if (hosting)
                        host_receive(e.peer, packet);
                    else
                        player_receive(packet);
                }
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                if (hosting) {
                    auto found = peers.find(e.peer);
                    if (found == peers.end()) break;
                    const std::uint32_t id = found->second.player;
                    peers.erase(found);
                    if (!id) break;
                    event(session_event::player_left, id);
                    players.erase(id);
                    wire_packet left{wire_packet::left};
                    left.player = id;
                    send_to_players(left, nullptr);
                } else if (e.peer == server) {
                    lost_host();
                }
                break;
            default: break;
            }
        }
        if (hosting) shed_silent_peers();
        if (host) enet_host_flush(host);
    }
};

session::session() : state_(std::make_unique<state>()) {}
session::~session() { close(); }

int session::host(const std::string &bind_address, std::uint16_t port, const std::string &player_name) {
    state &s = *state_;
    if (s.host) return session_already_connected;
    if (player_name.empty()) return session_invalid_params;
    if (!enet_ready()) return session_generic;
    ENetAddress address{};
    address.port = port;
    if (enet_address_set_host_ip(&address, bind_address.empty() ? "0.0.0.0" : bind_address.c_str()) != 0)
        return session_invalid_params;
    s.host = enet_host_create(&address, session_max_players - 1 + handshake_slots, 1, 0, 0);
    if (!s.host) return session_cannot_create;
    s.hosting = true;
    s.name = cut_name(player_name);
    s.local = 1;
    s.players[1] = s.name;
    return session_ok;
}

int session::begin_join(const std::string &server, std::uint16_t default_port, const std::string &player_name) {
    state &s = *state_;
    if (s.host) return session_already_connected;
    if (player_name.empty()) return session_invalid_params;
    if (!enet_ready()) return session_generic;
    std::string name = server.empty() ? "127.0.0.1" : server;
    std::uint16_t port = default_port;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        char *end = nullptr;
        const long p = std::strtol(name.c_str() + colon + 1, &end, 10);
        if (*end || p <= 0 || p > 65535) return session_invalid_params;
        port = static_cast<std::uint16_t>(p);
        name = name.substr(0, colon);
    }
    ENetAddress address{};
    address.port = port;
    if (enet_address_set_host(&address, name.c_str()) != 0) return session_no_sessions;
    s.host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!s.host) return session_generic;
    s.server = enet_host_connect(s.host, &address, 1, 0);
    if (!s.server) {
        close();
        return session_generic;
    }
    s.name = cut_name(player_name);
    s.joining = true;
    s.join_result = session_searching;
    return session_ok;
}

int session::poll_join() {
    state &s = *state_;
    s.pump();
    return s.join_result;
}

int session::send_to_all(const void *data, std::size_t length) {
    state &s = *state_;
    if (!connected()) return session_no_connection;
    if (!data && length) return session_invalid_params;
    if (length > session_max_message) return session_send_too_big;
    wire_packet packet{wire_packet::data};
    packet.player = s.local;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    packet.payload.assign(bytes, bytes + length);
    if (s.hosting)
        s.send_to_players(packet, nullptr);
    else
        s.send(s.server, packet);
    enet_host_flush(s.host);
    return session_ok;
}

int session::receive(session_event &event) {
    state &s = *state_;
    s.pump();
    if (s.events.empty()) return connected() ? session_no_messages : (s.host ? session_connection_lost : session_no_connection);
    event = std::move(s.events.front());
    s.events.pop_front();
    return session_ok;
}

void session::close() {
    state &s = *state_;
    if (!s.host) return;
    // Goodbye after everything sent is acknowledged: a disconnect that overtakes messages makes the
    // other side drop them. The wait is bounded: a peer that went silent is simply dropped.
    std::size_t waiting = 0;
    if (s.server) {
        enet_peer_disconnect_later(s.server, 0);
        waiting = 1;
    }
    for (const auto &entry : s.peers) {
        enet_peer_disconnect_later(entry.first, 0);
        ++waiting;
    }
    ENetEvent e;
    for (int i = 0; i < 40 && waiting > 0 && enet_host_service(s.host, &e, 5) >= 0; ++i) {
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) --waiting;
        e.type = ENET_EVENT_TYPE_NONE;
    }
    for (ENetPeer *p = s.host->peers; p < s.host->peers + s.host->peerCount; ++p)
        if (p->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(p, 0);
    enet_host_flush(s.host);
    enet_host_destroy(s.host);
    *state_ = state{};
}

bool session::connected() const { return state_->host && (state_->hosting || state_->joined); }
bool session::is_host() const { return state_->hosting; }
std::uint32_t session::local_player() const { return state_->local; }
int session::player_count() const { return static_cast<int>(state_->players.size()); }

std::string session::player_name(std::uint32_t player) const {
    auto found = state_->players.find(player);
    return found == state_->players.end() ? std::string() : found->second;
}

}  // namespace vxp
