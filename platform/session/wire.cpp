// The packets between players: a type byte, then the type's fields. Numbers are 32-bit
// little-endian, names end in a NUL.
#include <cstdio>
#include <cstring>

#include "vxplatform/session.h"

namespace vxp {

namespace {

// Shifting the value rather than copying its memory fixes the byte order on any host: 0x01020304
// goes out as 04 03 02 01.
void put_u32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_name(std::vector<std::uint8_t> &out, const std::string &name) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

// A cursor over bytes it doesn't own, so the buffer must outlive it. The two fields move together,
// and a read that fails moves neither.
struct reader {
    const std::uint8_t *at;
    std::size_t left;

    bool u32(std::uint32_t &v) {
        if (left < 4) return false;
        // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more doesn't
        // run into the sign bit of an int.
        v = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
            static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
        at += 4;
        left -= 4;
        return true;
    }
    bool name(std::string &out) {
        // The search covers only the bytes left, so a name without its NUL is refused instead of
        // being read past the packet.
        const void *end = std::memchr(at, 0, left);
        if (!end) return false;
        const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t *>(end) - at);
        if (n > session_max_name) return false;
        out.assign(reinterpret_cast<const char *>(at), n);
        // The NUL is stepped over too: "Bob" takes 4 bytes.
        at += n + 1;
        left -= n + 1;
        return true;
    }
};

}  // namespace

std::vector<std::uint8_t> encode_wire(const wire_packet &p) {
    std::vector<std::uint8_t> out;
    out.push_back(p.type);
    switch (p.type) {
    case wire_packet::hello: put_name(out, p.name); break;
    case wire_packet::welcome:
        put_u32(out, p.player);
        // The count goes ahead of the id and name pairs because decode_wire needs it to know how
        // many to read.
        put_u32(out, static_cast<std::uint32_t>(p.players.size()));
        for (const auto &other : p.players) {
            put_u32(out, other.first);
            put_name(out, other.second);
        }
        break;
    case wire_packet::refused: break;
    case wire_packet::joined:
        put_u32(out, p.player);
        put_name(out, p.name);
        break;
    case wire_packet::left: put_u32(out, p.player); break;
    case wire_packet::data:
        put_u32(out, p.player);
        // The payload has no length field: it runs from the player id to the end of the packet, so
        // no field can follow it.
        out.insert(out.end(), p.payload.begin(), p.payload.end());
        break;
    }
    return out;
}

// Returns true only when the type is known and its fields fit the bytes. Null or empty input
// leaves p untouched; otherwise p is cleared and filled as fields are read, so after false it may
// hold part of a packet.
bool decode_wire(const std::uint8_t *bytes, std::size_t length, wire_packet &p) {
    if (!bytes || length < 1) return false;
    reader r{bytes + 1, length - 1};
    p = wire_packet{};
    switch (bytes[0]) {
    case wire_packet::hello:
        p.type = wire_packet::hello;
        return r.name(p.name) && r.left == 0;
    case wire_packet::welcome: {
        p.type = wire_packet::welcome;
        std::uint32_t count = 0;
        // The list may hold at most session_max_players - 1 entries, and checking this first keeps
        // a huge count from driving the loop.
        if (!r.u32(p.player) || !r.u32(count) || count >= static_cast<std::uint32_t>(session_max_players)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::pair<std::uint32_t, std::string> other;
            if (!r.u32(other.first) || !r.name(other.second)) return false;
            p.players.push_back(std::move(other));
        }
        return r.left == 0;
    }
    case wire_packet::refused:
        p.type = wire_packet::refused;
        return r.left == 0;
    case wire_packet::joined:
        p.type = wire_packet::joined;
        return r.u32(p.player) && r.name(p.name) && r.left == 0;
    case wire_packet::left:
        p.type = wire_packet::left;
        return r.u32(p.player) && r.left == 0;
    case wire_packet::data:
        p.type = wire_packet::data;
        // An empty payload is accepted; one longer than session_max_message is not.
        if (!r.u32(p.player) || r.left > session_max_message) return false;
        p.payload.assign(r.at, r.at + r.left);
        return true;
    default: return false;
    }
}

std::string session_error_name(int result) {
    switch (result) {
    case session_ok: return "DP_OK";
    case session_no_messages: return "DPERR_NOMESSAGES";
    case session_searching: return "DPERR_CONNECTING";
    case session_invalid_params: return "DPERR_INVALIDPARAMS";
    case session_no_connection: return "DPERR_NOCONNECTION";
    case session_cannot_create: return "DPERR_CANNOTCREATESERVER";
    case session_no_sessions: return "DPERR_NOSESSIONS";
    case session_session_full: return "DPERR_NONEWPLAYERS";
    case session_connection_lost: return "DPERR_CONNECTIONLOST";
    case session_send_too_big: return "DPERR_SENDTOOBIG";
    case session_already_connected: return "DPERR_ALREADYINITIALIZED";
    case session_generic: return "DPERR_GENERIC";
    default: {
        // Ten characters and the NUL fit here; -1 comes out as 0xFFFFFFFF.
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
        return text;
    }
    }
}

}  // namespace vxp
