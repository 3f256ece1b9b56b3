// Arbitrary bytes from the server: reassembled into frames, decoded and dispatched, and
// read as a restored offline queue. Nothing may crash, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/OfflineQueue.h"
#include "net/ServerConnect.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "support/ScriptedSocket.h"

using namespace kolvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::setEcho(false), true);
    (void)quiet;
    EventQueue events;
    ManualClock clock;
    ScriptedSocket socket(events);
    bool login = false;
    RequestStamps stamps;
    std::string platform = "ANDROID";
    ServerConnect server(socket, clock, ServerRoot{&login, &stamps, &platform, [&] { login = false; }});
    server.addEventListener(ServerEvent::LOGGED_IN, [&](const ServerEvent& e) {
        login = e.data.value("success", false);
        server.syncUser({});
    });
    server.connect("127.0.0.1", 1);
    socket.accept();
    events.runPending();
    server.login("device", "fuzz");
    server.getFriendStats({"1", "2"});
    server.saveStat(1, 2, 3, 4, 5, "6");

    // The first byte picks the split of the rest into arrivals.
    size_t step = size ? 1 + data[0] % 64 : 1;
    for (size_t at = size ? 1 : 0; at < size; at += step)
        server.received(std::vector<uint8_t>(data + at, data + std::min(size, at + step)));
    splitReportQueue(std::vector<uint8_t>(data, data + size));
    return 0;
}
