#pragma once
// A joining player proves its address before its connect may take a slot of the host's table: it
// asks the host for a cookie with a small datagram of its own, on its ENet socket, and its connect
// carries the cookie the host sent back to that address and port. The cookie is a keyed hash of
// the address, the port and the time in steps of cookie_step_ms, the key random per host, so the
// host keeps nothing per query. A connect from a forged source address has no cookie.
#include <enet/enet.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vxp {

// A cookie is good in the step it was made in and the next one: 10 to 20 s.
constexpr std::uint32_t cookie_step_ms = 10000;

class address_proof {
public:
    address_proof();  // a new random key

    std::uint32_t cookie(const ENetAddress &from, std::uint32_t now) const;
    bool valid(const ENetAddress &from, std::uint32_t cookie, std::uint32_t now) const;

private:
    std::uint32_t cookie_at(const ENetAddress &from, std::uint32_t step) const;
    std::array<std::uint8_t, 16> key_{};
};

// The datagrams of the proof. Both are of one size, so an answer is never larger than the query
// that a forged source may have sent, and both begin with a header no datagram of our ENet hosts
// has (the compressed flag and the reserved peer id), so ENet would drop them unread.
constexpr std::size_t proof_datagram_size = 14;
// Whether the bytes are a datagram of the proof (a query, an answer or a broken one of either).
bool is_proof_datagram(const std::uint8_t *bytes, std::size_t length);
bool decode_address_query(const std::uint8_t *bytes, std::size_t length, std::uint32_t &nonce);
std::array<std::uint8_t, proof_datagram_size> encode_address_answer(std::uint32_t nonce, std::uint32_t cookie);
// A random 32-bit number from the system's source.
std::uint32_t random_u32();

}  // namespace vxp
