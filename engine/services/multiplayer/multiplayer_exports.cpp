// The multiplayer exports: messages are written and read field by field; the session does the rest.
#include <cstring>

#include "core/log/report.h"
#include "services/multiplayer/multiplayer.h"
#include "vornix_impl_multiplayer.h"

namespace {

// Another name for the shared record. Binding it reads nothing, so the order in which the files'
// globals are constructed does not matter.
multiplayer_record &m = multiplayer;

// Fields go in as bare bytes with no type or length, so the receiver must read them in the order
// and sizes they were written.
int append(const void *bytes, std::size_t n) {
    if (!m.connected) return -1;
    const auto *b = static_cast<const std::uint8_t *>(bytes);
    m.outgoing.insert(m.outgoing.end(), b, b + n);
    return 0;
}

// The next n bytes of the message received, or NULL (nothing moves) when they are not there.
const std::uint8_t *take(std::size_t n) {
    // All or nothing: with 3 bytes left, reading a long fails, and the 3 bytes can still be read
    // one at a time.
    if (!m.connected || !m.received_any || m.bytes_left < n) return nullptr;
    // Points into incoming, so it holds only until the next message or the close.
    const std::uint8_t *at = m.incoming.data() + m.read_position;
    m.read_position += n;
    m.bytes_left -= n;
    return at;
}

std::uint32_t little_endian(const std::uint8_t *b) {
    // Each byte is widened before its shift; as a plain int, a high last byte would be shifted
    // into the sign bit. 01 56 00 00 gives 0x5601.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

namespace vornix_impl {

int VORNIX_multiplayer_connect(const char *, int, const char *player_name, const char *server, int host) {
    return multiplayer_connect(player_name, server, host);
}

int VORNIX_multiplayer_close(const char *) { return multiplayer_close(); }

int VORNIX_multiplayer_is_host(const char *) { return m.is_host; }

void VORNIX_multiplayer_message_create(const char *) {
    if (!m.connected) return;
    m.outgoing.clear();
    m.outgoing_created = true;
}

int VORNIX_multiplayer_message_write_double(const char *, double value) {
    // A double travels as a 4-byte float, so the reader gets float precision: 0.1 arrives as about
    // 0.100000001.
    const float f = static_cast<float>(value);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &f, 4);  // little-endian on every machine this runs on
    return append(bytes, 4);
}

int VORNIX_multiplayer_message_write_long(const char *, int value) {
    // The shifts work on the unsigned bit pattern, so -2 is written as FE FF FF FF and reads back
    // as -2.
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return append(bytes, 4);
}

int VORNIX_multiplayer_message_write_byte(const char *, int value) {
    // Only the low 8 bits go out: 300 is written as 44.
    const auto b = static_cast<std::uint8_t>(value);
    return append(&b, 1);
}

int VORNIX_multiplayer_message_write_string(const char *, const char *text) {
    if (!text) return -1;
    // The NUL is sent too, since the reader finds the end of the text by it. "Hi" takes 3 bytes.
    return append(text, std::strlen(text) + 1);
}

int VORNIX_multiplayer_message_write_buffer(const char *, const void *data, int length) {
    // Tested ahead of the arguments, so a call without a connection fails without the log line.
    // The length itself is not written; the receiver has to know it.
    if (!m.connected) return -1;
    if (!data || length <= 0) {
        reportf("\nMultiplayer: error in message_write_buffer");
        return -1;
    }
    return append(data, static_cast<std::size_t>(length));
}

int VORNIX_multiplayer_message_send(const char *) {
    if (!m.connected || m.outgoing.empty()) return -1;
    // The bytes stay in outgoing after the send; sending again repeats them, and further writes
    // add to them until a new message is created.
    if (m.session->send_to_all(m.outgoing.data(), m.outgoing.size()) != vxp::session_ok) {
        reportf("\nDirect Play::Send failed");
        return -1;
    }
    return 0;
}

int VORNIX_multiplayer_message_get(const char *, char *sender_name) { return multiplayer_receive(sender_name); }

int VORNIX_multiplayer_message_read_double(const char *, double *value) {
    if (!value) return -1;
    const std::uint8_t *b = take(4);
    if (!b) return -1;
    float f;
    std::memcpy(&f, b, 4);
    *value = f;
    return 0;
}

int VORNIX_multiplayer_message_read_long(const char *, int *value) {
    if (!value) return -1;
    const std::uint8_t *b = take(4);
    if (!b) return -1;
    *value = static_cast<int>(little_endian(b));
    return 0;
}

int VORNIX_multiplayer_message_read_byte(const char *, char *value) {
    if (!value) return -1;
    const std::uint8_t *b = take(1);
    if (!b) return -1;
    *value = static_cast<char>(*b);
    return 0;
}

int VORNIX_multiplayer_message_read_string(const char *, char *text) {
    if (!text || !m.connected || !m.received_any) return -1;
    // Searches the unread bytes only. Without a NUL among them the read fails and the position
    // stays where it was.
    const void *end = std::memchr(m.incoming.data() + m.read_position, 0, m.bytes_left);
    if (!end) return -1;
    const std::size_t n = static_cast<std::size_t>(static_cast<const std::uint8_t *>(end) -
                                                   (m.incoming.data() + m.read_position)) + 1;
    // take cannot return NULL here: its conditions were tested above and n is at most bytes_left.
    // The caller's buffer must have room for n bytes, NUL included.
    std::memcpy(text, take(n), n);
    return 0;
}

const unsigned char *VORNIX_multiplayer_message_read_buffer(const char *) {
    // The start of the message, whatever has been read of it, and the read position does not move.
    return m.received_any ? m.incoming.data() : nullptr;
}

int VORNIX_multiplayer_message_system_read(const char *) {
    // Looks at the first word of any message, a player's too, so only the 6 returned by the
    // receive tells that it is a system message.
    if (!m.received_any || m.incoming.size() < 4) return 0;
    return static_cast<int>(little_endian(m.incoming.data()));
}

const char *VORNIX_multiplayer_get_computer_ip(const char *) {
    // Kept in the record so that the returned pointer outlives this call; the next call overwrites
    // the text.
    m.computer_ip = multiplayer_computer_address();
    return m.computer_ip.c_str();
}

}  // namespace vornix_impl
