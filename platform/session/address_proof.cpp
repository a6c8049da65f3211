/*
 * Makes and checks address cookies, and packs and unpacks the datagrams that carry them. A session
 * host decodes a query, computes the cookie for its sender and encodes the answer; the joining
 * player decodes that against its own nonce and sends the cookie as its connect data, which the
 * host passes to valid. The key is filled at construction and no method changes it, so a cookie
 * must be checked with the key that made it.
 */
#include "address_proof.h"

#include <sys/random.h>

#include <cstring>
#include <random>

#include "vxplatform/session.h"

namespace vxp {

namespace {

// SipHash-2-4: a keyed hash made for short inputs, whose output cannot be told without the key.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Starts at the highest byte so that p[0] ends lowest, whatever the machine's byte order: bytes 01
// 02 followed by six zeros give 0x0201.
std::uint64_t read_le64(const std::uint8_t *p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::uint64_t siphash24(const std::array<std::uint8_t, 16> &key, const std::uint8_t *in, std::size_t length) {
    const std::uint64_t k0 = read_le64(key.data()), k1 = read_le64(key.data() + 8);
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0, v1 = 0x646f72616e646f6dULL ^ k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0, v3 = 0x7465646279746573ULL ^ k1;
    auto round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    // Two rounds for each 8-byte block and four at the end are the 2 and 4 of the hash's name.
    auto absorb = [&](std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    };
    const std::size_t whole = length - length % 8;
    for (std::size_t i = 0; i < whole; i += 8) absorb(read_le64(in + i));
    // The top byte holds the length, so inputs that differ only by trailing zeros get different
    // last blocks. At most 7 bytes remain, so they cannot reach it: for the 10-byte cookie input,
    // bytes 8 and 9 fill the two lowest places and 10 the top.
    std::uint64_t last = static_cast<std::uint64_t>(length & 0xFF) << 56;
    for (std::size_t i = whole; i < length; ++i) last |= static_cast<std::uint64_t>(in[i]) << (8 * (i - whole));
    absorb(last);
    v2 ^= 0xFF;
    for (int i = 0; i < 4; ++i) round();
    return v0 ^ v1 ^ v2 ^ v3;
}

void put_u32(std::uint8_t *at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t *at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The header field of a compressed datagram to the reserved peer id, in network order: no ENet host
// of ours compresses, so no datagram of theirs begins so.
constexpr std::uint8_t proof_header[2] = {0x4F, 0xFF};
// Queries and answers share one layout; the tag alone keeps one from being read as the other.
constexpr std::uint8_t query_tag[4] = {'v', 'x', 'Q', '1'};
constexpr std::uint8_t answer_tag[4] = {'v', 'x', 'A', '1'};

std::array<std::uint8_t, proof_datagram_size> proof_datagram(const std::uint8_t (&tag)[4], std::uint32_t nonce,
                                                             std::uint32_t cookie) {
    // Header at 0, tag at 2, nonce at 6 and cookie at 10, which makes 14 bytes; read_proof reads
    // the same offsets, so both must change together.
    std::array<std::uint8_t, proof_datagram_size> out{};
    std::memcpy(out.data(), proof_header, 2);
    std::memcpy(out.data() + 2, tag, 4);
    put_u32(out.data() + 6, nonce);
    put_u32(out.data() + 10, cookie);
    return out;
}

// The nonce of a whole datagram with this tag.
bool read_proof(const std::uint8_t *bytes, std::size_t length, const std::uint8_t (&tag)[4], std::uint32_t &nonce,
                std::uint32_t &cookie) {
    // The length is tested first, which keeps the tag comparison and the reads below inside the
    // datagram. On failure nonce and cookie stay as they were.
    if (length != proof_datagram_size || !is_proof_datagram(bytes, length) || std::memcmp(bytes + 2, tag, 4) != 0)
        return false;
    nonce = get_u32(bytes + 6);
    cookie = get_u32(bytes + 10);
    return true;
}

}  // namespace

std::uint32_t random_u32() {
    std::uint32_t v = 0;
    // A failed or short read falls back to the standard library's random device.
    if (getrandom(&v, sizeof v, 0) == static_cast<ssize_t>(sizeof v)) return v;
    return std::random_device{}();
}

address_proof::address_proof() {
    // The same fallback for the key, filled four bytes at a time.
    if (getrandom(key_.data(), key_.size(), 0) != static_cast<ssize_t>(key_.size()))
        for (std::size_t i = 0; i < key_.size(); i += 4) put_u32(key_.data() + i, std::random_device{}());
}

std::uint32_t address_proof::cookie_at(const ENetAddress &from, std::uint32_t step) const {
    // Four bytes of address, two of port and four of step; a change in any of them changes the
    // hash input. Only the low 32 bits of the hash are kept, to fit a connect's data field.
    std::uint8_t in[10];
    std::memcpy(in, &from.host, 4);  // as it came, in network order
    in[4] = static_cast<std::uint8_t>(from.port);
    in[5] = static_cast<std::uint8_t>(from.port >> 8);
    put_u32(in + 6, step);
    return static_cast<std::uint32_t>(siphash24(key_, in, sizeof in));
}

std::uint32_t address_proof::cookie(const ENetAddress &from, std::uint32_t now) const {
    return cookie_at(from, now / cookie_step_ms);
}

bool address_proof::valid(const ENetAddress &from, std::uint32_t cookie, std::uint32_t now) const {
    const std::uint32_t step = now / cookie_step_ms;
    // The step before is tried too, so a cookie does not expire in the middle of a handshake: one
    // made at 19000 ms (step 1) passes until 29999 (step 2) and fails from 30000.
    return cookie == cookie_at(from, step) || cookie == cookie_at(from, step - 1);
}

bool is_proof_datagram(const std::uint8_t *bytes, std::size_t length) {
    return length >= 2 && bytes[0] == proof_header[0] && bytes[1] == proof_header[1];
}

bool decode_address_query(const std::uint8_t *bytes, std::size_t length, std::uint32_t &nonce) {
    // A query's cookie field just fills the datagram to size, so its value is read and ignored.
    std::uint32_t padding = 0;
    return read_proof(bytes, length, query_tag, nonce, padding);
}

std::array<std::uint8_t, proof_datagram_size> encode_address_answer(std::uint32_t nonce, std::uint32_t cookie) {
    return proof_datagram(answer_tag, nonce, cookie);
}

std::vector<std::uint8_t> encode_address_query(std::uint32_t nonce) {
    const auto bytes = proof_datagram(query_tag, nonce, 0);
    return {bytes.begin(), bytes.end()};
}

bool decode_address_answer(const std::uint8_t *bytes, std::size_t length, std::uint32_t nonce, std::uint32_t &cookie) {
    std::uint32_t said = 0;
    // The nonce ties the answer to this player's own query. The cookie is written before that
    // comparison, so callers may use it only when the result is true.
    return read_proof(bytes, length, answer_tag, said, cookie) && said == nonce;
}

}  // namespace vxp
