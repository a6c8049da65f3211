// The other player of the engine's multiplayer tests, in a process of its own:
//   session_peer host <port> <name>      hosts on 127.0.0.1
//   session_peer join <port> <name>      joins 127.0.0.1:<port>
// It answers the first message of another player with two messages: 64 bytes of 0xEE, then the
// message it got. A joined peer then leaves; a host waits (bounded) for that player to leave.
// Then it exits 0; any step that does not happen within its time exits non-zero.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "vxplatform/session.h"

namespace {

using clock_type = std::chrono::steady_clock;

bool before(clock_type::time_point deadline) { return clock_type::now() < deadline; }
void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    vxp::session s;
    if (mode == "host") {
        if (s.host("127.0.0.1", port, argv[3]) != vxp::session_ok) return 3;
    } else {
        if (s.begin_join("127.0.0.1", port, argv[3]) != vxp::session_ok) return 3;
        const auto deadline = clock_type::now() + std::chrono::seconds(10);
        int r = vxp::session_searching;
        while (before(deadline) && (r = s.poll_join()) == vxp::session_searching) nap();
        if (r != vxp::session_ok) return 4;
    }
    const auto deadline = clock_type::now() + std::chrono::seconds(20);
    bool answered = false;
    while (before(deadline)) {
        vxp::session_event e;
        const int r = s.receive(e);
        if (r == vxp::session_no_messages) {
            nap();
            continue;
        }
        if (r != vxp::session_ok) return answered ? 0 : 5;  // the host ended the session
        if (e.kind == vxp::session_event::message && !answered) {
            const std::vector<std::uint8_t> filler(64, 0xEE);
            s.send_to_all(filler.data(), filler.size());
            s.send_to_all(e.data.data(), e.data.size());
            answered = true;
            if (mode != "host") {
                s.close();
                return 0;
            }
        } else if (e.kind == vxp::session_event::player_left && answered) {
            s.close();
            return 0;
        }
    }
    return 6;
}
