// Sessions over ENet: reliable ordered packets on one channel, polled on the caller's thread. The
// host numbers the players (itself 1), answers a joining player's hello with its id and the other
// players, refuses one that would make more than session_max_players, and relays every message.
// A connect takes a slot of the host's table only with a cookie that proves its source address
// (address_proof.h): the player asks for one before it connects. A peer that connects and does
// not say hello, or is refused at its hello and never goes, holds a slot it will never use. The
// host counts such a peer as waiting from the connect that gave it the slot (ENet's handshake
// included), sends it away after a few seconds, keeps the waiting peers of all addresses below the
// table's spare slots and lets no address or prefix crowd out the others: see admit_connect.
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>

#include "address_proof.h"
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
// A player's handshake takes a round trip: a peer still in it is not sent away for a newer connect
// during this long, so a crowd that keeps connecting cannot cut a player's handshake short.
constexpr std::uint32_t handshake_grace_ms = 1000;
// Peers of one address still waiting for their hello; a newer one sends the oldest away, so a crowd
// that keeps connecting from one address cannot shut out a player who comes from it too.
constexpr std::size_t handshakes_per_address = 4;
// Waiting peers of one /24 prefix that may hold a slot another prefix's connect wants.
constexpr std::size_t handshakes_per_prefix = 16;
// With the table's spare slots taken, an address takes another peer's slot at most once in this
// long: a crowd sent away and connecting again at once would otherwise cycle through the slots
// faster than a player's handshake.
constexpr std::uint32_t take_interval_ms = 1000;
// Addresses remembered for take_interval_ms; more are refused until some are forgotten.
constexpr std::size_t takers_limit = 1024;
// The host's peer table beyond the other players' seats. Peers waiting for their hello stay below
// it, so a connect always finds a free slot.
constexpr std::size_t handshake_slots = 64;
constexpr std::size_t waiting_limit = handshake_slots - 1;

// A joining player asks again for its cookie when no answer came this long after its query, each
// wait twice the one before, and gives up after the last: about as long as ENet tries a connect.
constexpr std::uint32_t first_query_wait_ms = 500;
constexpr int queries = 5;

enet_uint32 prefix_of(enet_uint32 host) { return ENET_NET_TO_HOST_32(host) & 0xFFFFFF00u; }

// The connect a datagram carries, if it is one, with its data (the cookie). A datagram of a peer
// without a slot names the reserved peer id, and ENet takes nothing from it but a connect.
bool read_connect(const enet_uint8 *data, std::size_t length, enet_uint32 &connect_id, enet_uint32 &cookie) {
    enet_uint16 word = 0;
    if (length < sizeof word) return false;
    std::memcpy(&word, data, sizeof word);
    const enet_uint16 field = ENET_NET_TO_HOST_16(word);
    if (field & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;  // this host decompresses nothing: ENet drops it
    if ((field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK)) != ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return false;
    const std::size_t header =
        field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : offsetof(ENetProtocolHeader, sentTime);
    ENetProtocolConnect connect;
    if (length < header + sizeof connect) return false;
    std::memcpy(&connect, data + header, sizeof connect);
    if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
    const enet_uint32 channels = ENET_NET_TO_HOST_32(connect.channelCount);
    if (channels < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT || channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT) return false;
    connect_id = connect.connectID;  // as sent: ENet keeps its copy unconverted too
    cookie = ENET_NET_TO_HOST_32(connect.data);
    return true;
}

// The host being pumped on this thread: ENet's intercept callback has no room for a pointer of ours.
thread_local session::state *pumping = nullptr;

}  // namespace

struct session::state {
    ENetHost *host = nullptr;
    ENetPeer *server = nullptr;  // a joining player's link to the host, made once its cookie came
    bool hosting = false, joined = false, joining = false;
    // A joining player before its connect: where the host is, the number its queries carry, the
    // cookie the host answered with, and when it asks again (real time, as ENet's repeats).
    ENetAddress server_address{};
    std::uint32_t nonce = 0;
    bool proven = false;
    std::uint32_t cookie = 0;
    int queries_sent = 0;
    std::chrono::steady_clock::time_point next_query{};
    address_proof proof;  // a host's key for its cookies
    int join_result = session_no_connection;
    std::uint32_t local = 0;
    std::string name;
    std::map<std::uint32_t, std::string> players;  // every known player, this one included
    struct peer_state {
        std::uint32_t player = 0;      // 0 until the peer's hello
        std::uint32_t since = 0;       // the clock when the peer took its slot
        std::uint64_t arrival = 0;     // the order of the connects
        enet_uint32 connect_id = 0;    // tells a slot's new peer from the one before
        bool leaving = false;          // refused at its hello: it goes once the refusal is delivered
        std::uint32_t refused_at = 0;  // the clock then
        // Holding a slot without a seat: silent, in its handshake, or refused and not yet gone.
        bool waiting() const { return !player; }
    };
    std::map<ENetPeer *, peer_state> peers;  // the host's peers, from the connect that gave the slot
    std::map<enet_uint32, std::uint32_t> takers;  // address -> the clock when it last took a slot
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
        if (packet.type == wire_packet::hello && found->second.waiting() && !found->second.leaving) {
            if (static_cast<int>(players.size()) >= session_max_players) {
                send(peer, wire_packet{wire_packet::refused});
                enet_peer_disconnect_later(peer, 0);
                found->second.leaving = true;
                found->second.refused_at = tick_count();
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

    void send_away(std::map<ENetPeer *, peer_state>::iterator entry) {
        enet_peer_disconnect_now(entry->first, 0);
        peers.erase(entry);
    }

    // Brings the peers up to the host's table: a peer that took a slot since the last look waits
    // from now; one whose slot is free again is gone (ENet ends a handshake that timed out without
    // an event). A player leaves by its disconnect event.
    void note_peers() {
        const std::uint32_t now = tick_count();
        for (ENetPeer *p = host->peers; p < host->peers + host->peerCount; ++p) {
            auto found = peers.find(p);
            if (p->state == ENET_PEER_STATE_DISCONNECTED) {
                if (found != peers.end() && !found->second.player) peers.erase(found);
            } else if (found == peers.end() || (!found->second.player && found->second.connect_id != p->connectID)) {
                peers[p] = peer_state{0, now, arrivals++, p->connectID, false};
            }
        }
    }

    // A peer in ENet's handshake that began less than handshake_grace_ms ago: it may be a player
    // whose hello is on its way. Or one refused less than handshake_grace_ms ago whose refusal is
    // not yet acknowledged: sent away now, it would never hear that the session is full.
    bool in_grace(const ENetPeer *p, const peer_state &w, std::uint32_t now) const {
        if (w.leaving) return p->state == ENET_PEER_STATE_DISCONNECT_LATER && now - w.refused_at < handshake_grace_ms;
        return p->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && now - w.since < handshake_grace_ms;
    }

    // Whether a connect from `from` may take a slot; called before ENet gives it one. Below
    // waiting_limit it may. At the limit it takes the slot of the oldest waiting peer it may
    // replace, if its address has not taken one within take_interval_ms; else it is refused, and
    // the peer's ENet sends it again later. It may replace one of its own address's peers when the
    // address holds its share, else one of its prefix's when the prefix holds its share, else any
    // peer; but not a handshake in its grace, unless that peer's address holds more than its share,
    // or its prefix does and the connect comes from another prefix. A repeat of a connect that
    // holds a slot passes: ENet ignores it.
    bool admit_connect(const ENetAddress &from, enet_uint32 connect_id) {
        note_peers();
        std::size_t occupied = 0;
        std::map<enet_uint32, std::size_t> by_address, by_prefix;
        for (const auto &entry : peers) {
            const ENetPeer *p = entry.first;
            if (p->address.host == from.host && p->address.port == from.port && p->connectID == connect_id) return true;
            if (!entry.second.waiting()) continue;
            ++occupied;
            ++by_address[p->address.host];
            ++by_prefix[prefix_of(p->address.host)];
        }
        if (occupied < waiting_limit) return true;
        const std::uint32_t now = tick_count();
        for (auto it = takers.begin(); it != takers.end();)
            it = now - it->second >= take_interval_ms ? takers.erase(it) : std::next(it);
        if (takers.count(from.host) || takers.size() >= takers_limit || occupied > waiting_limit) return false;
        const enet_uint32 own_prefix = prefix_of(from.host);
        const bool address_full = by_address[from.host] >= handshakes_per_address;
        const bool prefix_full = by_prefix[own_prefix] >= handshakes_per_prefix;
        auto chosen = peers.end();
        for (auto it = peers.begin(); it != peers.end(); ++it) {
            const ENetPeer *p = it->first;
            const peer_state &w = it->second;
            if (!w.waiting()) continue;
            const enet_uint32 prefix = prefix_of(p->address.host);
            if (address_full ? p->address.host != from.host : prefix_full && prefix != own_prefix) continue;
            const bool over_share = by_address[p->address.host] > handshakes_per_address ||
                                    (prefix != own_prefix && by_prefix[prefix] > handshakes_per_prefix);
            if (in_grace(p, w, now) && !over_share) continue;
            if (chosen == peers.end() || w.arrival < chosen->second.arrival) chosen = it;
        }
        if (chosen == peers.end()) return false;
        send_away(chosen);
        takers[from.host] = now;
        return true;
    }

    // Sends away the peers that have held a slot without a seat for hello_wait_ms (silent, or
    // refused and never gone), and of each address's waiting peers the oldest beyond its share but
    // those in their grace (a player from a crowd's own address may have connected before the
    // crowd's latest). Run once a pump has taken every hello that had come.
    void shed_silent_peers() {
        note_peers();
        const std::uint32_t now = tick_count();
        std::vector<std::map<ENetPeer *, peer_state>::iterator> waiting;
        for (auto it = peers.begin(); it != peers.end();) {
            if (!it->second.waiting()) {
                ++it;
            } else if (now - it->second.since >= hello_wait_ms) {
                send_away(it++);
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
            if (run > handshakes_per_address && !in_grace(entry->first, entry->second, now)) send_away(entry);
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

    // Sends the host a query for a cookie from this player's ENet socket.
    void ask_for_cookie() {
        const std::vector<std::uint8_t> query = encode_address_query(nonce);
        ENetBuffer buffer;
        buffer.data = const_cast<std::uint8_t *>(query.data());
        buffer.dataLength = query.size();
        enet_socket_send(host->socket, &server_address, &buffer, 1);
        const auto now = std::chrono::steady_clock::now();
        next_query = now + std::chrono::milliseconds(first_query_wait_ms << queries_sent);
        ++queries_sent;
    }

    // A joining player's step before its connect: connects once the cookie came, asks again when
    // its wait ran out, gives up after the last query.
    void prove_address() {
        if (!joining || server) return;
        if (proven) {
            server = enet_host_connect(host, &server_address, 1, cookie);
            if (!server) {
                joining = false;
                join_result = session_generic;
            }
        } else if (std::chrono::steady_clock::now() >= next_query) {
            if (queries_sent < queries) ask_for_cookie();
            else lost_host();
        }
    }

    // A datagram as it arrives, before ENet reads it; true drops it. The proof's own datagrams go
    // no further: the host answers a query, a joining player takes the answer to its own query
    // from the host. A host drops a connect without a good cookie, and one that finds no slot.
    bool screen(const ENetAddress &from, const enet_uint8 *data, std::size_t length) {
        if (is_proof_datagram(data, length)) {
            std::uint32_t number = 0;
            if (hosting && decode_address_query(data, length, number)) {
                const auto answer = encode_address_answer(number, proof.cookie(from, tick_count()));
                ENetBuffer buffer;
                buffer.data = const_cast<std::uint8_t *>(answer.data());
                buffer.dataLength = answer.size();
                enet_socket_send(host->socket, &from, &buffer, 1);
            } else if (!hosting && joining && !server && from.host == server_address.host &&
                       from.port == server_address.port && decode_address_answer(data, length, nonce, number)) {
                cookie = number;
                proven = true;
            }
            return true;
        }
        enet_uint32 connect_id = 0, carried = 0;
        if (!hosting || !read_connect(data, length, connect_id, carried)) return false;
        if (!proof.valid(from, carried, tick_count())) return true;
        return !admit_connect(from, connect_id);
    }

    void pump() {
        if (!host) return;
        session::state *const outer = pumping;
        pumping = this;
        ENetEvent e;
        while (host && enet_host_service(host, &e, 0) > 0) {
            switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (hosting) {
                    note_peers();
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
        else if (host) prove_address();
        if (host) enet_host_flush(host);
        pumping = outer;
    }
};

namespace {

// Every datagram a session's ENet host receives, before ENet reads it (1 drops it).
int ENET_CALLBACK screen_datagram(ENetHost *host, ENetEvent *) {
    if (!pumping || pumping->host != host) return 0;
    return pumping->screen(host->receivedAddress, host->receivedData, host->receivedDataLength) ? 1 : 0;
}

}  // namespace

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
    s.host->intercept = screen_datagram;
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
    s.host->intercept = screen_datagram;
    s.server_address = address;
    s.nonce = random_u32();
    s.name = cut_name(player_name);
    s.joining = true;
    s.join_result = session_searching;
    s.ask_for_cookie();  // the connect follows the host's answer, in poll_join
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
