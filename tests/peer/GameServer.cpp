/*
 * Plays the game's server over real TCP on the loopback address and can be told to misbehave. Each
 * accepted connection becomes a Session, which splits the input into frames, decodes them and
 * passes each request to a handler. The handler changes the shared ServerState under the mutex,
 * releases it and hands its answer to send(), which adds the misbehaviour still due and queues the
 * bytes for writing. Network work runs on one I/O thread, while the test's thread reads the state
 * and changes the settings under the same mutex. start() binds and launches that thread, and
 * stop() closes the sockets and joins it.
 */
#include "GameServer.h"

#include <asio.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>

#include "protocol/FrameReader.h"
#include "protocol/TransportDecoder.h"
#include "protocol/kolvaro.pb.h"

namespace kolvaro::peer {

using protocol::Transport;
using asio::ip::tcp;

struct Session;

struct GameServer::Impl {
    // This must stay ahead of the acceptor, because members are built in order of declaration and
    // the acceptor needs a live io_context.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    mutable std::mutex mutex;  // guards everything below
    Misbehaviour bad;
    ServerState state;
    uint32_t offerId = 0;
    uint64_t offerActiveTo = 0;
    bool verbose = false;
    // Weak pointers keep the list from holding finished sessions alive. Entries are not removed,
    // so each user has to lock() them and skip the empty ones. The list is touched from handlers
    // on the I/O thread.
    std::vector<std::weak_ptr<Session>> sessions;

    // Some callers hold the mutex and others do not, so this must not lock it: std::mutex cannot
    // be taken twice by one thread.
    void say(const std::string& line) {
        if (verbose) std::cout << "PEER: " << line << std::endl;
    }
    void accept();
};

namespace {

// Shortens an id for the log: "abcdef" becomes "abcd...", while an id of four characters or fewer
// is shown whole.
std::string shortId(const std::string& id) { return id.size() <= 4 ? id : id.substr(0, 4) + "..."; }

Transport answer(Transport::Command command) {
    Transport t;
    t.set_command(command);
    // Touching the data marks it as present even when nothing is put in, so each answer carries a
    // data field.
    t.mutable_data();
    return t;
}

// Whether a request carries the payload its command needs; the commands without one do.
bool hasPayload(const Transport& t) {
    // If the request has no data, protobuf returns an empty default message here, so the checks
    // below simply come out false.
    const auto& d = t.data();
    switch (t.command()) {
    case Transport::C_LOGIN_USER:
        return d.HasExtension(protocol::LoginUserMessage::login_user);
    case Transport::C_SYNC:
        return d.HasExtension(protocol::SyncMessage::sync);
    case Transport::C_SAVE_STAT:
        return d.HasExtension(protocol::SaveStatMessage::save_stat);
    case Transport::C_PAYMENT:
        return d.HasExtension(protocol::PaymentMessage::payment);
    case Transport::C_PURCHASE:
        return d.HasExtension(protocol::PurchaseMessage::purchase);
    case Transport::C_GET_FRIENDS_STATS:
        return d.HasExtension(protocol::GetFriendsStatsMessage::get_friends_stats);
    case Transport::C_GET_GLOBAL_STATS:
        return d.HasExtension(protocol::GetGlobalStatsMessage::get_global_stats);
    // Ping and the balance request land here, and so do unknown commands, which handle() later
    // leaves unanswered.
    default:
        return true;
    }
}

}  // namespace

// One game's connection.
struct Session : std::enable_shared_from_this<Session> {
    // Takes the mutex to read the settings, so it must not be called with the mutex held. Only the
    // first connection gets a byte budget, which lets the game succeed when it reconnects.
    Session(GameServer::Impl& server, tcp::socket socket, bool firstConnection)
        : server(server), socket(std::move(socket)) {
        std::lock_guard lock(server.mutex);
        if (firstConnection) byteBudget = server.bad.dropAfterBytes;
    }

    GameServer::Impl& server;
    tcp::socket socket;
    FrameReader reader;
    // One buffer is enough because the next read starts only after the bytes of the last one have
    // been handled.
    std::array<uint8_t, 16 * 1024> inbox{};
    // The front piece is lent to the running write and must stay where it is. A deque allows
    // pieces to be added at the back without moving it.
    std::deque<std::vector<uint8_t>> outbox;
    bool writing = false, closing = false;
    long byteBudget = -1;  // bytes left before the cut; -1: no cut
    // Empty until a login is accepted, and emptied again by a refused one. handle() uses it to
    // tell whether requests may be answered.
    std::string player;    // who logged in on this connection

    // This is kept out of the constructor because read() calls shared_from_this(), which works
    // only once a shared_ptr owns the session.
    void run() {
        asio::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        read();
    }

    // Can run more than once, since a pending read or write ends with an error after the close and
    // calls it again. The errors of a socket already closed are ignored for that reason.
    void close() {
        closing = true;
        asio::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    void read() {
        // The captured pointer keeps the session alive while the read is pending. Once no
        // operation holds it any more, the session is destroyed.
        socket.async_read_some(asio::buffer(inbox), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
            if (ec) return self->close();
            std::vector<std::string> bodies;
            // A false result means that a length went over the reader's limit. The session closes
            // at once, and frames finished in the same arrival are not handled.
            if (!self->reader.append(self->inbox.data(), n, bodies)) {
                self->server.say("a frame too long from the game; connection closed");
                return self->close();
            }
            for (const auto& body : bodies) self->handle(body);
            // A handler may have closed the session, and then no new read is started.
            if (!self->closing) self->read();
        });
    }

    // Writes bytes; a cut connection gets only its budget's worth and then closes.
    void write(std::vector<uint8_t> bytes, bool oneByOne) {
        if (closing) return;
        bool cut = false;
        // With a budget of 12, a 12-byte frame goes out whole and the cut follows it. With a
        // budget of 5, the same frame is shortened to 5 bytes first. With a budget of 100 it
        // passes untouched and leaves 88 for the next write.
        if (byteBudget >= 0 && static_cast<long>(bytes.size()) >= byteBudget) {
            bytes.resize(static_cast<size_t>(byteBudget));
            cut = true;
        }
        if (byteBudget >= 0) byteBudget -= static_cast<long>(bytes.size());
        // Single bytes become pieces of their own, each sent by a separate write. An empty buffer
        // is not queued in either branch, because an empty piece has a meaning of its own.
        if (oneByOne)
            for (uint8_t b : bytes) outbox.push_back({b});
        else if (!bytes.empty())
            outbox.push_back(std::move(bytes));
        if (cut) outbox.push_back({});  // the empty piece marks the cut
        // Asio allows one async_write at a time on a stream. If one is running, its completion
        // picks up the new pieces.
        if (!writing) writeNext();
    }

    void writeNext() {
        if (outbox.empty()) {
            writing = false;
            return;
        }
        writing = true;
        // The cut waits its turn in the queue, so the bytes allowed by the budget are written
        // before the socket closes.
        if (outbox.front().empty()) {
            server.say("connection cut as told");
            return close();
        }
        asio::async_write(socket, asio::buffer(outbox.front()), [self = shared_from_this()](const asio::error_code& ec, size_t) {
            if (ec) return self->close();
            // The piece is removed only now because asio was reading from its memory until the
            // write completed.
            self->outbox.pop_front();
            self->writeNext();
        });
    }

    // Sends an answer with whatever misbehaviour is still due.
    void send(const Transport& t, bool holdable = true) {
        std::vector<uint8_t> frame = encodeFrame(t);
        bool oneByOne, garbage = false, oversized = false, twice = false;
        // Here -1 means the answer is not held back, 0 that it is never sent, and a positive
        // number that it is sent after that many milliseconds.
        int stallMs = -1;
        {
            // The counters are used up under the mutex, which is released before anything is
            // written. An answer that is held back still uses up a turn of the other counters,
            // though it is sent without their effects.
            std::lock_guard lock(server.mutex);
            auto& bad = server.bad;
            oneByOne = bad.singleBytes;
            if (holdable && bad.stallAnswers > 0) {
                --bad.stallAnswers;
                stallMs = bad.stallMs;
            }
            // The old value is compared and then lowered, so a count of 3 spoils three answers and
            // stops at 0.
            if (bad.garbageFrames > 0) garbage = bad.garbageFrames-- > 0;
            if (bad.oversizedFrames > 0) oversized = bad.oversizedFrames-- > 0;
            if (bad.duplicateAnswers > 0) twice = bad.duplicateAnswers-- > 0;
        }
        if (stallMs == 0) {
            server.say("answer " + std::to_string(t.command()) + " held back for good");
            return;
        }
        if (stallMs > 0) {
            auto timer = std::make_shared<asio::steady_timer>(server.io, std::chrono::milliseconds(stallMs));
            // The handler holds the timer, which would otherwise be destroyed at the end of this
            // block and cancel the wait. Answers to later requests may overtake this one, and if
            // the session has closed meanwhile, write() drops it.
            timer->async_wait([self = shared_from_this(), timer, frame, oneByOne](const asio::error_code&) {
                self->write(frame, oneByOne);
            });
            return;
        }
        // The length of 5 is true and only the body is senseless, so the game can skip this frame
        // and still find the start of the real answer.
        if (garbage) write({0, 0, 0, 5, 0xff, 0xff, 0xff, 0xff, 0xff}, oneByOne);
        // The length field reads 0x00200000, which is 2 MiB, with just 2 bytes behind it. The game
        // has to act on the length and cannot wait for the body.
        if (oversized) write({0x00, 0x20, 0x00, 0x00, 0x08, 0x02}, oneByOne);
        // Both copies in one write, as a server that repeats itself would send them.
        if (twice) {
            // The copy is needed because a vector must not be given its own range to insert, as
            // growing it would make those iterators invalid.
            std::vector<uint8_t> copy = frame;
            frame.insert(frame.end(), copy.begin(), copy.end());
        }
        write(frame, oneByOne);
    }

    // An undecodable frame closes the connection, while a request that merely cannot be served is
    // logged and left unanswered. Ping is answered before the login check, and any other command
    // except the login itself needs a player.
    void handle(const std::string& body) {
        Transport t;
        std::string error;
        if (!decodeTransport(body.data(), body.size(), t, &error)) {
            server.say("an undecodable frame from the game: " + error);
            return close();
        }
        std::string command = std::to_string(t.command());
        if (!t.has_command()) return server.say("a frame without a command: no answer");
        if (!hasPayload(t)) return server.say("command " + command + " without its data: no answer");
        if (t.command() == Transport::C_PING) return send(answer(Transport::S_PONG));
        const auto& d = t.data();
        if (t.command() == Transport::C_LOGIN_USER) return login(d.GetExtension(protocol::LoginUserMessage::login_user));
        if (player.empty()) return server.say("command " + command + " before a login: no answer");
        switch (t.command()) {
        case Transport::C_SYNC:
            return sync(d.GetExtension(protocol::SyncMessage::sync));
        case Transport::C_SAVE_STAT:
            return saveStat(d.GetExtension(protocol::SaveStatMessage::save_stat));
        case Transport::C_PAYMENT:
            return payment(d.GetExtension(protocol::PaymentMessage::payment));
        case Transport::C_PURCHASE:
            return purchase(d.GetExtension(protocol::PurchaseMessage::purchase));
        case Transport::C_GET_CURRENT_MONEY: {
            Transport a = answer(Transport::S_CURRENT_MONEY);
            // balance() locks the mutex itself, so it is called here where the mutex is not held.
            a.mutable_data()->MutableExtension(protocol::CurrentMoneyMessage::current_money)->set_sheriff_stars(balance());
            return send(a);
        }
        case Transport::C_GET_FRIENDS_STATS:
            return friends(d.GetExtension(protocol::GetFriendsStatsMessage::get_friends_stats));
        case Transport::C_GET_GLOBAL_STATS:
            return world(d.GetExtension(protocol::GetGlobalStatsMessage::get_global_stats).level());
        default:
            server.say("no answer to command " + command);
        }
    }

    // Looking up a missing player creates one with the default values. This is how login()
    // registers somebody new.
    Player& me() { return server.state.players[player]; }  // the mutex is held

    uint32_t balance() {
        std::lock_guard lock(server.mutex);
        return me().balance;
    }

    void login(const protocol::LoginUserMessage& m) {
        Transport a = answer(Transport::S_INFO_USER);
        auto* info = a.mutable_data()->MutableExtension(protocol::InfoUserMessage::info_user);
        {
            // The block ends before send(), which locks the same mutex. The other handlers are
            // built the same way.
            std::lock_guard lock(server.mutex);
            ++server.state.logins;
            bool refuse = server.bad.refuseLogins > 0;
            if (refuse) --server.bad.refuseLogins;
            info->set_success(!refuse);
            // A social id is used as it stands and a device id gets the prefix "device:", by which
            // world() later recognises players without a social id. A refusal leaves the name
            // empty, so later requests on this connection go unanswered.
            player = refuse ? "" : m.has_social_id() ? m.social_id() : "device:" + m.device_id();
            // Called for its side effect alone, so that the player exists before the first sync or
            // report.
            if (!refuse) me();
            // An offer id of 0 means that there is none. A refused login gets the offer as well.
            if (server.offerId) {
                info->mutable_offer()->set_id(server.offerId);
                info->mutable_offer()->set_active_to(server.offerActiveTo);
            }
            server.say(std::string(refuse ? "login refused: " : "login: ") +
                       (m.has_social_id() ? m.social_id() : "device " + shortId(m.device_id())));
        }
        // The login answer is never held back, so a stall always hits an answer that comes after
        // it.
        send(a, false);
    }

    void sync(const protocol::SyncMessage& m) {
        Transport a = answer(Transport::S_INFO_USER);
        auto* user = a.mutable_data()->MutableExtension(protocol::InfoUserMessage::info_user)->mutable_user();
        {
            std::lock_guard lock(server.mutex);
            ++server.state.syncs;
            Player& p = me();
            // The server keeps the better of what it holds and what the game sends.
            for (const auto& s : m.user().level_stats()) {
                // Score and stars are compared separately. If the server holds 900 with 2 stars
                // and the game sends 700 with 3, the result is 900 with 3.
                auto& r = p.results[s.level()];
                r.score = std::max(r.score, s.score());
                r.stars = std::max(r.stars, s.stars());
            }
            // The answer lists all the player's results, including levels the game did not send.
            for (const auto& [level, r] : p.results) {
                auto* stat = user->add_level_stats();
                stat->set_level(level);
                stat->set_score(r.score);
                stat->set_stars(r.stars);
            }
            user->set_sheriff_stars(p.balance);
        }
        send(a);
    }

    void saveStat(const protocol::SaveStatMessage& m) {
        {
            std::lock_guard lock(server.mutex);
            // Each arrival is recorded here, copies included, so this list can be longer than the
            // count of credited reports.
            server.state.reports.push_back({player, m.level(), m.score(), m.stars(), m.sheriff_stars_got(), m.timestamp()});
            // The key is the player and the whole message, timestamp included. A re-sent report
            // gives the same key, while the same score made at another time gives a new one.
            std::string key = player + "/" + m.SerializeAsString();
            // The insert comes first so that the key is noted even when every copy is to be
            // credited.
            bool fresh = server.state.creditedResults.insert(key).second || server.bad.creditEveryCopy;
            if (fresh) credit(m);
            server.say("result: level " + std::to_string(m.level()) + " score " + std::to_string(m.score()) +
                       (fresh ? "" : ", already credited"));
        }
        // A copy is answered like the first report, because the game keeps a report until an
        // answer comes.
        send(answer(Transport::S_SAVE_STAT_OK));
    }

    void credit(const protocol::SaveStatMessage& m) {  // the mutex is held
        ++server.state.creditedReports;
        Player& p = me();
        // A level of 0 or less changes no result, but its badges are still added to the balance
        // below.
        if (m.level() > 0) {
            auto& r = p.results[static_cast<uint32_t>(m.level())];
            // The negative part is cut off before the conversion, since -5 as an unsigned number
            // would be huge and would win every later comparison. Stars are held between 0 and 3
            // likewise.
            r.score = std::max<uint32_t>(r.score, static_cast<uint32_t>(std::max(0, m.score())));
            r.stars = std::max<uint32_t>(r.stars, static_cast<uint32_t>(std::clamp(m.stars(), 0, 3)));
        }
        p.balance += m.sheriff_stars_got();
    }

    // A payment that credits nothing (no order id, no stars) is refused; a re-sent order id
    // is answered with success and the balance it already brought.
    void payment(const protocol::PaymentMessage& m) {
        Transport a = answer(Transport::S_PAYMENT_RESULT);
        auto* result = a.mutable_data()->MutableExtension(protocol::PaymentResultMessage::payment_result);
        {
            std::lock_guard lock(server.mutex);
            ++server.state.payments;
            Player& p = me();
            bool valid = !m.order_id().empty() && m.sheriff_stars() > 0;
            // An invalid payment stops at the first test, so its order id is not noted. The set is
            // shared by all players, so an order id counts once whoever sends it.
            bool fresh = valid && (server.state.creditedOrders.insert(m.order_id()).second || server.bad.creditEveryCopy);
            if (fresh) {
                p.balance += static_cast<uint32_t>(m.sheriff_stars());
                ++server.state.creditedPayments;
            }
            // Success follows validity and not whether the stars were new. With 250 in hand, an
            // order for 600 is answered with success and 850, and its copy with success and 850
            // again.
            result->set_success(valid);
            result->set_sheriff_stars(p.balance);
            server.say("payment: " + m.package_id() + (!valid ? " refused" : fresh ? " credited" : " already credited"));
        }
        send(a);
    }

    void purchase(const protocol::PurchaseMessage& m) {
        Transport a = answer(Transport::S_PURCHASE_RESULT);
        auto* result = a.mutable_data()->MutableExtension(protocol::PurchaseResultMessage::purchase_result);
        {
            std::lock_guard lock(server.mutex);
            ++server.state.purchases;
            Player& p = me();
            // The test has to come before the subtraction, because an unsigned balance would wrap
            // round instead of going below 0. With 250 and a price of 15 the answer is 235, and
            // with 10 it is a refusal that still names 10.
            bool ok = p.balance >= m.sheriff_stars_spent();
            if (ok) p.balance -= m.sheriff_stars_spent();
            result->set_success(ok);
            result->set_sheriff_stars(p.balance);
        }
        send(a);
    }

    void friends(const protocol::GetFriendsStatsMessage& m) {
        Transport a = answer(Transport::S_FRIENDS_STATS);
        auto* list = a.mutable_data()->MutableExtension(protocol::FriendsStatsMessage::friends_stats);
        {
            std::lock_guard lock(server.mutex);
            for (const auto& id : m.social_ids()) {
                // The entry is added before the player is looked up, so an unknown id gives an
                // empty one. The list stays as long as the request and in its order, which the
                // game needs to match entries to friends.
                auto* entry = list->add_user_stats();
                auto found = server.state.players.find(id);
                if (found == server.state.players.end()) continue;
                for (const auto& [level, r] : found->second.results) {
                    entry->add_levels(static_cast<int32_t>(level));
                    entry->add_scores(static_cast<int32_t>(r.score));
                }
            }
        }
        send(a);
    }

    void world(int level) {
        Transport a = answer(Transport::S_GLOBAL_STATS);
        auto* list = a.mutable_data()->MutableExtension(protocol::GlobalStatsMessage::global_stats);
        list->set_level(level);
        {
            std::lock_guard lock(server.mutex);
            std::vector<std::pair<uint32_t, std::string>> rows;
            for (const auto& [id, p] : server.state.players) {
                auto r = p.results.find(static_cast<uint32_t>(level));
                // Only players with a result on this level and a social id are listed. rfind with
                // position 0 tests whether the id starts with the prefix.
                if (r != p.results.end() && id.rfind("device:", 0) != 0) rows.push_back({r->second.score, id});
            }
            // Pairs are compared by score and then by id, both downwards, so two players with 500
            // come in reverse order of their ids.
            std::sort(rows.begin(), rows.end(), std::greater<>());
            for (size_t i = 0; i < rows.size(); ++i) {
                auto* row = list->add_user_stats();
                row->set_social_id(rows[i].second);
                row->set_score(static_cast<int32_t>(rows[i].first));
                // Positions count from 0, so the best score has position 0.
                row->set_position(static_cast<int32_t>(i));
            }
        }
        send(a);
    }
};

void GameServer::Impl::accept() {
    acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        // Closing the acceptor ends the pending accept with an error, and returning here without a
        // new one ends the chain.
        if (ec) return;
        bool first;
        {
            std::lock_guard lock(mutex);
            // The old count is compared, so this is true for the first connection alone. The block
            // then releases the mutex, which the Session constructor needs.
            first = state.connections++ == 0;
        }
        auto session = std::make_shared<Session>(*this, std::move(socket), first);
        sessions.push_back(session);
        say("a game connected");
        session->run();
        // Each accept serves one connection, so the next one has to be asked for here.
        accept();
    });
}

GameServer::GameServer(Misbehaviour misbehaviour, bool verbose) : impl_(std::make_unique<Impl>()) {
    impl_->bad = misbehaviour;
    impl_->verbose = verbose;
}

// The thread uses impl_ and must end before it goes. Destroying a std::thread that is still
// joinable would also terminate the program.
GameServer::~GameServer() { stop(); }

int GameServer::start(int port) {
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    // With port 0 the system picks a free port, so the real number is read back from the bound
    // socket.
    port_ = impl_->acceptor.local_endpoint().port();
    // The first accept must be pending before the thread starts, because run() returns at once
    // when there is no work.
    impl_->accept();
    thread_ = std::thread([this] { impl_->io.run(); });
    return port_;
}

void GameServer::stop() {
    // Makes a second call, or a call without start(), do nothing.
    if (!thread_.joinable()) return;
    // The closing is posted so that it happens on the I/O thread, which is the one using the
    // sockets and the session list. stop() ends run() even if a delayed answer is still waiting on
    // its timer.
    asio::post(impl_->io, [this] {
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock()) s->close();
        impl_->io.stop();
    });
    thread_.join();
}

ServerState GameServer::state() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy made under the mutex, so the caller can look through it while the server goes
    // on working.
    return impl_->state;
}

void GameServer::setMisbehaviour(const Misbehaviour& m) {
    std::lock_guard lock(impl_->mutex);
    // Replaces all counters, including what was left of the old ones. The byte budget is read when
    // the first connection is made, so changing it later does not affect that connection.
    impl_->bad = m;
}

void GameServer::setOffer(uint32_t id, uint64_t activeTo) {
    std::lock_guard lock(impl_->mutex);
    // Takes effect with the next login, and an id of 0 withdraws the offer.
    impl_->offerId = id;
    impl_->offerActiveTo = activeTo;
}

void GameServer::dropConnections() {
    // Only posts the work, so the connections may still be open when this returns. The acceptor
    // stays open and the game can connect again.
    asio::post(impl_->io, [this] {
        for (auto& weak : impl_->sessions)
            if (auto s = weak.lock()) s->close();
    });
}

}  // namespace kolvaro::peer
