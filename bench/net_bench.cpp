// The game-server client's costs: decoding and dispatching answers, reassembling a
// frame from single bytes, and the per-frame poll of an idle connection.
#include <benchmark/benchmark.h>

#include <asio.hpp>

#include "net/ServerConnect.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/Socket.h"
#include "protocol/FrameReader.h"
#include "protocol/kolvaro.pb.h"
#include "support/TestDoubles.h"

using namespace kolvaro;
using protocol::Transport;

namespace {

// Builds one encoded answer: the command is set, fill writes into the data part, and encodeFrame
// turns the message into bytes. mutable_data creates that part even when fill does nothing, so the
// two answers with empty lambdas still carry a data field, just an empty one.
std::vector<uint8_t> frameOf(Transport::Command command, const std::function<void(protocol::Data&)>& fill) {
    Transport t;
    t.set_command(command);
    fill(*t.mutable_data());
    return encodeFrame(t);
}

// Ten thousand answers of seven kinds, the sync answer with all 48 levels among them.
std::vector<uint8_t> mixedStream(size_t frames) {
    // Each kind is encoded once here and only its bytes are copied below, so a long stream costs
    // seven encodings.
    std::vector<std::vector<uint8_t>> kinds = {
        frameOf(Transport::S_PONG, [](protocol::Data&) {}),
        frameOf(Transport::S_SAVE_STAT_OK, [](protocol::Data&) {}),
        frameOf(Transport::S_CURRENT_MONEY,
                [](protocol::Data& d) { d.MutableExtension(protocol::CurrentMoneyMessage::current_money)->set_sheriff_stars(1234); }),
        frameOf(Transport::S_PURCHASE_RESULT,
                [](protocol::Data& d) {
                    auto* m = d.MutableExtension(protocol::PurchaseResultMessage::purchase_result);
                    m->set_success(true);
                    m->set_sheriff_stars(99);
                }),
        frameOf(Transport::S_INFO_USER,
                [](protocol::Data& d) {
                    auto* user = d.MutableExtension(protocol::InfoUserMessage::info_user)->mutable_user();
                    // The stars cycle 1, 2, 3, 0 with the level, so zero-star entries occur too:
                    // level 48 gets 48000 points and 0 stars.
                    for (uint32_t level = 1; level <= 48; ++level) {
                        auto* s = user->add_level_stats();
                        s->set_level(level);
                        s->set_score(1000 * level);
                        s->set_stars(level % 4);
                    }
                    user->set_sheriff_stars(500);
                }),
        frameOf(Transport::S_GLOBAL_STATS,
                [](protocol::Data& d) {
                    auto* m = d.MutableExtension(protocol::GlobalStatsMessage::global_stats);
                    m->set_level(3);
                    for (int i = 0; i < 10; ++i) {
                        auto* row = m->add_user_stats();
                        row->set_social_id("10000000000000" + std::to_string(i));
                        row->set_score(9000 - i);
                        row->set_position(i);
                    }
                }),
        frameOf(Transport::S_FRIENDS_STATS,
                [](protocol::Data& d) {
                    // One friend with two parallel lists, paired by index: the twentieth entries
                    // are level 20 and score 14000.
                    auto* f = d.MutableExtension(protocol::FriendsStatsMessage::friends_stats)->add_user_stats();
                    for (int level = 1; level <= 20; ++level) {
                        f->add_levels(level);
                        f->add_scores(level * 700);
                    }
                }),
    };
    std::vector<uint8_t> stream;
    // The kinds take turns, so 10000 frames make 1428 full rounds of seven and four more: the
    // first four kinds occur 1429 times, the last three 1428.
    for (size_t i = 0; i < frames; ++i) stream.insert(stream.end(), kinds[i % kinds.size()].begin(), kinds[i % kinds.size()].end());
    return stream;
}

void BM_DecodeAndDispatch10000MixedFrames(benchmark::State& state) {
    Log::setEcho(false);
    EventQueue events;
    ManualClock clock;
    ScriptedSocket socket(events);
    bool login = true;
    RequestStamps stamps;
    std::string platform = "ANDROID";
    // The server gets pointers to login, stamps and platform; these locals are declared before it
    // and so outlive it.
    ServerConnect server(socket, clock, ServerRoot{&login, &stamps, &platform});
    server.getFriendStats({"1"});
    size_t heard = 0;
    // One listener for each kind in mixedStream, all raising the same counter. A kind added there
    // needs its event here, or the count checked after the loop falls short.
    for (const char* type : {ServerEvent::PONG, ServerEvent::SAVE_STAT_OK, ServerEvent::CURRENT_MONEY,
                             ServerEvent::PURCHASE_RESULT, ServerEvent::GET_USER, ServerEvent::GET_GLOBAL_STATS,
                             ServerEvent::GET_FRIENDS_STATS})
        server.addEventListener(type, [&](const ServerEvent&) { ++heard; });
    const size_t frames = 10000;
    auto stream = mixedStream(frames);
    // Arrivals the size a socket read hands over.
    std::vector<std::vector<uint8_t>> arrivals;
    // The cuts ignore frame borders, so a frame may begin in one arrival and end in the next. The
    // last piece is shortened to what remains, and since the stream ends on a whole frame, every
    // pass starts at a frame border.
    for (size_t at = 0; at < stream.size(); at += 64 * 1024)
        arrivals.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + 64 * 1024)));
    for (auto _ : state) {
        for (const auto& a : arrivals) server.received(a);
    }
    // The counter runs on over all passes, so three passes must give 30000. No event queue is run
    // before this check: the listeners have to be called within received itself.
    if (heard != frames * state.iterations()) state.SkipWithError("not every frame was dispatched");
    state.SetItemsProcessed(static_cast<int64_t>(frames * state.iterations()));
    // Seconds per frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames * state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeAndDispatch10000MixedFrames)->Unit(benchmark::kMillisecond);

void BM_ReassembleOneMebibyteFrameFromSingleBytes(benchmark::State& state) {
    const uint32_t n = FrameReader::kMaxFrameLength;
    // Four bytes of length, highest byte first, then n zero bytes of body. A length of 0x00100000
    // would be written as 00 10 00 00.
    std::vector<uint8_t> frame(4 + n, 0);
    frame[0] = static_cast<uint8_t>(n >> 24);
    frame[1] = static_cast<uint8_t>(n >> 16);
    frame[2] = static_cast<uint8_t>(n >> 8);
    frame[3] = static_cast<uint8_t>(n);
    for (auto _ : state) {
        // A fresh reader and list for each pass, so exactly one frame is expected and nothing
        // carries over.
        FrameReader reader;
        std::vector<std::string> frames;
        // The frame is complete only at the very last of the 4 + n calls, so this shows what
        // append costs while a long frame is still partial.
        for (uint8_t byte : frame) reader.append(&byte, 1, frames);
        if (frames.size() != 1) state.SkipWithError("the frame did not come together");
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<int64_t>(frame.size() * state.iterations()));
}
BENCHMARK(BM_ReassembleOneMebibyteFrameFromSingleBytes)->Unit(benchmark::kMillisecond);

// The poll every frame makes of an open connection that has nothing to say.
void BM_IdleConnectionPoll(benchmark::State& state) {
    Log::setEcho(false);
    asio::io_context io;
    // Port 0 lets the system choose a free port, which connect reads back from the acceptor below.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    asio::ip::tcp::socket peer(io);
    // The accept completes only when io.poll runs. peer then holds the far end open, silent, until
    // the benchmark returns.
    acceptor.async_accept(peer, [](const asio::error_code&) {});
    EventQueue events;
    ManualClock clock;
    auto socket = makeAsioSocket(events);
    bool login = true;
    RequestStamps stamps;
    std::string platform = "ANDROID";
    ServerConnect server(*socket, clock, ServerRoot{&login, &stamps, &platform});
    server.connect("127.0.0.1", acceptor.local_endpoint().port());
    // Both ends live on this one thread, so each turn moves the accepting side, the client and the
    // queued events in that order. The bound of 10000 turns ends the wait if the connection never
    // opens.
    for (int i = 0; i < 10000 && !server.socketConnect(); ++i) {
        io.poll();
        server.poll();
        events.runPending();
    }
    if (!server.socketConnect()) state.SkipWithError("the connection did not open");
    // Only the poll is timed; neither io nor the event queue runs here. A poll of 2 microseconds
    // would give a share of 0.000002 x 60 = 0.00012.
    for (auto _ : state) server.poll();
    // The share of a 60 fps frame's 16.7 ms that one poll takes (seconds per poll x 60).
    state.counters["share_of_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleConnectionPoll);

}  // namespace
