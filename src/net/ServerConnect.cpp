/*
 * Turns the game's requests into framed messages on a socket, and the frames that come back into
 * named events for listeners. Result and payment reports wait in reports_ until the server answers
 * them, across connections if need be, while other requests are written at once or dropped when
 * there is no connection. Arriving bytes pass through reader_ into frames_, and a single loop
 * hands them on one by one. Reports go out only while the login flag in root_ is set; this code
 * clears that flag but does not set it. The pointers and callbacks in root_ are optional and
 * tested before use.
 */
#include "net/ServerConnect.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Socket.h"
#include "protocol/Currency.h"
#include "protocol/TransportDecoder.h"
#include "protocol/kolvaro.pb.h"

namespace kolvaro {

namespace {

using protocol::Transport;

// Milliseconds since the epoch from decimal text; nothing for any other text.
std::optional<uint64_t> parseMs(const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test turns away trailing text: "12ab" parses as 12 but stops at the a. A minus sign,
    // a leading space or a value beyond 64 bits already fails inside from_chars.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Transport envelope(Transport::Command command) {
    Transport t;
    t.set_command(command);
    // Marks the data part as present even for a command that adds nothing to it, such as the
    // balance request.
    t.mutable_data();
    return t;
}

protocol::Platform platformValue(const std::string* text) {
    protocol::Platform value = protocol::OTHER;
    // A failed parse leaves the value alone, so unknown text ends up as OTHER, just as a null
    // pointer does.
    if (text) protocol::Platform_Parse(*text, &value);
    return value;
}

}  // namespace

ServerConnect::ServerConnect(Socket& socket, Clock& clock, ServerRoot root)
    : socket_(socket), clock_(clock), root_(std::move(root)) {
    // The socket's news may still be queued when this connection is gone.
    std::weak_ptr<int> alive = alive_;
    // Handlers that use this object first lock alive, which fails once the object is destroyed.
    // The error handler captures nothing, needs no such test and only logs.
    socket_.setListener({
        .connected =
            [this, alive] {
                if (alive.lock()) emit({ServerEvent::CONNECTED, nlohmann::json::object()});
            },
        .closedByPeer =
            [this, alive] {
                if (alive.lock()) onClosedByPeer();
            },
        .received =
            [this, alive](const std::vector<uint8_t>& bytes) {
                if (alive.lock()) received(bytes);
            },
        .ioError = [](const std::string& why) { Log::write("ioErrorHandler: " + why); },
    });
}

// Destroying alive_ with the other members is what silences the socket's handlers. The socket is
// borrowed and is not closed here.
ServerConnect::~ServerConnect() = default;

// ---------------------------------------------------------------- connection

void ServerConnect::connect(const std::string& address, int port) {
    Log::write("CONNECT: " + address + ":" + std::to_string(port));
    // Ending the old session first puts its unanswered reports back in the queue. That path also
    // calls onReset, so the callback runs twice when a live session is replaced.
    if (socket_.connected() || socket_.connecting()) endSession();
    reader_.clear();
    loginPending_ = false;
    if (root_.onReset) root_.onReset();
    socket_.connect(address, port);
}

void ServerConnect::socketClose() {
    endSession();
}

bool ServerConnect::socketConnect() const { return socket_.connected(); }
bool ServerConnect::connecting() const { return socket_.connecting(); }
void ServerConnect::poll() { socket_.poll(); }

// A close from this side: nothing is announced, and the session's state goes with it.
void ServerConnect::endSession() {
    socket_.close();
    reader_.clear();
    loginPending_ = false;
    // The answer to a written report can no longer arrive once its connection is gone, so the
    // report becomes unsent and goes out again on a later connection.
    for (auto& report : reports_) report.sent = false;
    if (root_.login) *root_.login = false;
    if (root_.stamps) root_.stamps->clear();
    if (root_.onReset) root_.onReset();
}

// Unlike endSession, this announces the loss through onDisconnect and leaves the login flag and
// the stamps untouched.
void ServerConnect::onClosedByPeer() {
    Log::write("DISCONNECTED");
    Log::write("false");
    // Half a frame left from the old stream would be joined to the first bytes of the next one and
    // spoil every frame after it.
    reader_.clear();
    loginPending_ = false;
    for (auto& report : reports_) report.sent = false;
    if (root_.onDisconnect) root_.onDisconnect();
    if (root_.onReset) root_.onReset();
}

// ---------------------------------------------------------------- requests

bool ServerConnect::stamp(int64_t RequestStamps::*kind) {
    // The member pointer lets one line serve every request kind. A repeated request overwrites the
    // earlier time.
    if (root_.stamps) root_.stamps->*kind = clock_.wallMs();
    return true;
}

void ServerConnect::login(const std::string& socialId, const std::string& deviceId) {
    Log::write("SERVER - SOCIAL ID: " + socialId);
    Transport t = envelope(Transport::C_LOGIN_USER);
    auto* m = t.mutable_data()->MutableExtension(protocol::LoginUserMessage::login_user);
    m->set_device_id(deviceId);
    // The id "device" stands for no social account: the field stays unset and the device id alone
    // identifies the player.
    if (socialId != "device") m->set_social_id(socialId);
    m->set_platform(platformValue(root_.platform));
    send(t);
    // handleInfoUser accepts a login answer only while this is set, so a login dropped for want of
    // a connection must not set it.
    loginPending_ = socket_.connected();
}

void ServerConnect::syncUser(const std::vector<LevelStat>& levelStats) {
    stamp(&RequestStamps::sync);
    Transport t = envelope(Transport::C_SYNC);
    auto* user = t.mutable_data()->MutableExtension(protocol::SyncMessage::sync)->mutable_user();
    for (const auto& s : levelStats) {
        auto* stat = user->add_level_stats();
        stat->set_level(s.level);
        stat->set_score(s.score);
        stat->set_stars(s.stars);
    }
    // The balance goes out as zero; the figure that reaches listeners is the one in the server's
    // answer.
    user->set_sheriff_stars(0);
    send(t);
}

void ServerConnect::saveStat(int level, int score, int stars, int sheriffStarsGot, int, const std::string& timestamp) {
    // Parsed before anything else, so a refused report leaves neither a stamp nor a queue entry.
    // The unnamed fifth argument is not sent.
    auto ms = parseMs(timestamp);
    if (!ms) {
        Log::write("SAVE STAT REFUSED: THE TIME IS NOT A NUMBER");
        return;
    }
    // This is the time of queueing; flushReports stamps again when the frame is written.
    stamp(&RequestStamps::saveStat);
    Transport t = envelope(Transport::C_SAVE_STAT);
    auto* m = t.mutable_data()->MutableExtension(protocol::SaveStatMessage::save_stat);
    m->set_level(level);
    m->set_score(score);
    m->set_stars(stars);
    m->set_timestamp(*ms);
    m->set_sheriff_stars_got(static_cast<uint32_t>(sheriffStarsGot));
    queueReport(t);
}

void ServerConnect::getFriendStats(const std::vector<std::string>& friendsIds) {
    stamp(&RequestStamps::getFriendsStats);
    Transport t = envelope(Transport::C_GET_FRIENDS_STATS);
    auto* m = t.mutable_data()->MutableExtension(protocol::GetFriendsStatsMessage::get_friends_stats);
    for (const auto& id : friendsIds) m->add_social_ids(id);
    // Answer rows are passed on without an id, so position is their only link to the friends asked
    // for. The count is kept for handleFriendsStats to compare.
    friendsAsked_ = friendsIds.size();
    send(t);
}

void ServerConnect::getGlobalStats(int levelNumber) {
    stamp(&RequestStamps::getGlobalStats);
    Transport t = envelope(Transport::C_GET_GLOBAL_STATS);
    t.mutable_data()->MutableExtension(protocol::GetGlobalStatsMessage::get_global_stats)->set_level(levelNumber);
    send(t);
}

void ServerConnect::paymentMessage(int sheriffStarsGot, double amount, const std::string& currency,
                                   const std::string& packageId, const std::string& orderId, const std::string&,
                                   const std::string& timestamp) {
    auto ms = parseMs(timestamp);
    if (!ms) {
        Log::write("PAYMENT REFUSED: THE TIME IS NOT A NUMBER");
        return;
    }
    stamp(&RequestStamps::payment);
    Transport t = envelope(Transport::C_PAYMENT);
    auto* m = t.mutable_data()->MutableExtension(protocol::PaymentMessage::payment);
    m->set_sheriff_stars(sheriffStarsGot);
    // Narrowed to float, so a price of 4.99 is carried as about 4.98999977, and readPayment takes
    // the report's amount from this same message.
    m->set_amount(static_cast<float>(amount));
    m->set_currency(static_cast<protocol::Currency>(currencyValue(currency)));
    m->set_timestamp(*ms);
    m->set_order_id(orderId);
    m->set_package_id(packageId);
    queueReport(t);
}

void ServerConnect::purchaseMessage(int sheriffStarsSpent, int lifesGot, int level, const std::string& timestamp) {
    auto ms = parseMs(timestamp);
    if (!ms) {
        Log::write("PURCHASE REFUSED: THE TIME IS NOT A NUMBER");
        return;
    }
    stamp(&RequestStamps::purchase);
    Transport t = envelope(Transport::C_PURCHASE);
    auto* m = t.mutable_data()->MutableExtension(protocol::PurchaseMessage::purchase);
    m->set_timestamp(*ms);
    m->set_sheriff_stars_spent(static_cast<uint32_t>(sheriffStarsSpent));
    m->set_lifes_got(static_cast<uint32_t>(lifesGot));
    m->set_level(level);
    // A purchase is not kept for later: without a connection send drops it, unlike result and
    // payment reports.
    send(t);
}

void ServerConnect::getCurrentMoney() {
    stamp(&RequestStamps::currentMoney);
    send(envelope(Transport::C_GET_CURRENT_MONEY));
}

// ---------------------------------------------------------------- sending and the offline queue

void ServerConnect::send(const Transport& transport) {
    if (!socket_.connected()) return;  // only reports wait; they are queued apart
    // Waiting reports are written first, so the server receives them ahead of the request that
    // follows.
    if (root_.login && *root_.login) flushReports();
    socket_.write(encodeFrame(transport));
}

void ServerConnect::queueReport(const Transport& transport) {
    QueuedReport report;
    report.command = transport.command();
    report.frame = encodeFrame(transport);
    if (report.command == Transport::C_PAYMENT) readPayment(transport, report);
    reports_.push_back(std::move(report));
    // The bytes are rebuilt before any sending, so collectBytes holds the report both while it
    // waits and while it is in flight.
    rebuildCollectBytes();
    if (mayFlush()) flushReports();
}

// Answers carry no request id, so one report of each kind is in flight at a time: the next
// goes out once the one before is answered, or has gone back to the queue with its connection.
// A kind answered in the arrival being handled waits for the arrival's end, so that a copy of
// that answer behind it finds nothing in flight.
void ServerConnect::flushReports() {
    // With results A and B and payment P waiting, A is written, B is skipped because A is in
    // flight, and P is written as the other kind. B follows after A's answer.
    for (auto& report : reports_) {
        if (report.sent || inFlight(report.command) || held(report.command)) continue;
        socket_.write(report.frame);
        // Set right after the write, so that inFlight already sees it for the next report in this
        // loop.
        report.sent = true;
        stamp(report.command == Transport::C_PAYMENT ? &RequestStamps::payment : &RequestStamps::saveStat);
    }
}

bool ServerConnect::inFlight(int command) const {
    return std::any_of(reports_.begin(), reports_.end(),
                       [command](const QueuedReport& r) { return r.command == command && r.sent; });
}

// The list fills only while received is dispatching and is emptied after its loop, so outside an
// arrival nothing is held back.
bool ServerConnect::held(int command) const {
    return std::find(answeredInArrival_.begin(), answeredInArrival_.end(), command) != answeredInArrival_.end();
}

bool ServerConnect::mayFlush() const { return socket_.connected() && root_.login && *root_.login; }

// Settles the report of this kind that is in flight. Returns false, and changes nothing, when
// there is none, as with a repeated answer.
bool ServerConnect::reportAnswered(int command, std::string* orderId) {
    auto it = std::find_if(reports_.begin(), reports_.end(),
                           [command](const QueuedReport& r) { return r.command == command && r.sent; });
    if (it == reports_.end()) return false;
    // Copied out before the erase destroys the report.
    if (orderId) *orderId = it->orderId;
    reports_.erase(it);
    if (dispatching_) answeredInArrival_.push_back(command);
    // The bytes are renewed before the callback runs, so it finds a queue without the answered
    // report.
    rebuildCollectBytes();
    if (root_.onQueueAnswered) root_.onQueueAnswered();
    return true;
}

// Joins the frames in queue order, length fields included, which is the layout splitReportQueue
// reads back.
void ServerConnect::rebuildCollectBytes() {
    collectBytes.clear();
    for (const auto& report : reports_) collectBytes.insert(collectBytes.end(), report.frame.begin(), report.frame.end());
}

void ServerConnect::updateCollectBytes(const std::vector<uint8_t>& data) {
    Log::write("UPDATE COLLECT BYTES");
    std::vector<QueuedReport> restored;
    if (!splitReportQueue(data, &restored))
        Log::write("SAVED QUEUE: " + std::to_string(restored.size()) + " REPORTS KEPT, THE REST IS NOT A REPORT FRAME");
    // Restored reports go behind those already queued, and they start as unsent whatever their
    // state was when saved.
    for (auto& report : restored) reports_.push_back(std::move(report));
    rebuildCollectBytes();
    if (mayFlush()) flushReports();
}

// ---------------------------------------------------------------- receiving

void ServerConnect::received(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> frames;
    bool fits = reader_.append(bytes.data(), bytes.size(), frames);
    for (auto& f : frames) frames_.push_back(std::move(f));
    // Frames completed before the overlong one are already in frames_, so they are still handled
    // below although the session has ended.
    if (!fits) {
        Log::write("FRAME TOO LONG: CONNECTION CLOSED");
        endSession();
    }
    // A listener called from handle may cause another arrival. The inner call only adds its
    // frames, and the outer loop takes them in order.
    if (dispatching_) return;
    dispatching_ = true;
    while (!frames_.empty()) {
        // The frame is moved out and removed before it is handled, because handling may append to
        // frames_.
        std::string body = std::move(frames_.front());
        frames_.pop_front();
        handle(body);
    }
    dispatching_ = false;
    if (answeredInArrival_.empty()) return;
    // Cleared before the flush, since held would otherwise still block the kinds that were just
    // answered.
    answeredInArrival_.clear();
    if (mayFlush()) flushReports();
}

void ServerConnect::handle(const std::string& body) {
    Transport t;
    std::string error;
    // A frame that cannot be decoded is skipped and the connection stays open, because the length
    // field has already marked where the next frame starts.
    if (!decodeTransport(body.data(), body.size(), t, &error)) {
        Log::write("FRAME NOT DECODED: " + error);
        return;
    }
    if (!t.has_command()) return;
    switch (t.command()) {
    case Transport::S_PONG:
        Log::write("SERVER PONG");
        emit({ServerEvent::PONG, nlohmann::json::object()});
        break;
    case Transport::S_INFO_USER:
        handleInfoUser(t);
        break;
    case Transport::S_FRIENDS_STATS:
        handleFriendsStats(t);
        break;
    case Transport::S_GLOBAL_STATS: {
        // An answer without its payload returns before the stamp is cleared, so the request still
        // counts as waiting.
        if (!t.data().HasExtension(protocol::GlobalStatsMessage::global_stats)) return;
        const auto& m = t.data().GetExtension(protocol::GlobalStatsMessage::global_stats);
        if (root_.stamps) root_.stamps->getGlobalStats = 0;
        auto rows = nlohmann::json::array();
        for (const auto& row : m.user_stats())
            rows.push_back({{"socialId", row.social_id()}, {"score", row.score()}, {"position", row.position()}});
        emit({ServerEvent::GET_GLOBAL_STATS, {{"level", m.level()}, {"globalArray", rows}}});
        break;
    }
    case Transport::S_CURRENT_MONEY:
    case Transport::S_PURCHASE_RESULT:
    case Transport::S_PAYMENT_RESULT:
        handleBalanceAnswer(t);
        break;
    case Transport::S_SAVE_STAT_OK:
        if (!reportAnswered(Transport::C_SAVE_STAT, nullptr)) {
            Log::write("SAVE STAT OK WITH NO REPORT IN FLIGHT: IGNORED");
            break;
        }
        if (root_.stamps) root_.stamps->saveStat = 0;
        emit({ServerEvent::SAVE_STAT_OK, nlohmann::json::object()});
        break;
    default:
        break;  // the client's own commands are no answers
    }
}

void ServerConnect::handleInfoUser(const Transport& t) {
    if (!t.data().HasExtension(protocol::InfoUserMessage::info_user)) return;
    const auto& m = t.data().GetExtension(protocol::InfoUserMessage::info_user);
    // One command answers two requests: with a user it is the reply to a sync, without one the
    // reply to a login.
    if (m.has_user()) {
        if (!m.user().has_sheriff_stars()) {
            Log::write("INFO USER WITHOUT BALANCE: IGNORED");
            return;
        }
        Log::write("INFO USER");
        if (root_.stamps) root_.stamps->sync = 0;
        auto stats = nlohmann::json::array();
        for (const auto& s : m.user().level_stats())
            stats.push_back({{"level", s.level()}, {"score", s.score()}, {"stars", s.stars()}});
        emit({ServerEvent::GET_USER, {{"userArray", stats}, {"sheriffStars", m.user().sheriff_stars()}}});
        return;
    }
    if (!loginPending_) {
        Log::write("INFO SUCCESS WITHOUT A LOGIN: IGNORED");
        return;
    }
    // Cleared before the event goes out, so a listener that logs in again from its handler keeps
    // its new pending state.
    loginPending_ = false;
    Log::write("INFO SUCCESS");
    nlohmann::json data = {{"success", m.success()}};
    if (m.has_offer()) {
        data["offerId"] = m.offer().id();
        data["offerActiveTo"] = m.offer().active_to();
    }
    emit({ServerEvent::LOGGED_IN, data});
}

void ServerConnect::handleFriendsStats(const Transport& t) {
    if (!t.data().HasExtension(protocol::FriendsStatsMessage::friends_stats)) return;
    const auto& m = t.data().GetExtension(protocol::FriendsStatsMessage::friends_stats);
    if (root_.stamps) root_.stamps->getFriendsStats = 0;
    // Three friends asked and two rows returned, or one row with unequal levels and scores, drops
    // the whole answer, as the rows could no longer be matched. The stamp is cleared either way,
    // since an answer did come.
    bool fits = static_cast<size_t>(m.user_stats_size()) == friendsAsked_;
    auto friends = nlohmann::json::array();
    for (const auto& f : m.user_stats()) {
        fits = fits && f.levels_size() == f.scores_size();
        friends.push_back({{"levels", std::vector<int>(f.levels().begin(), f.levels().end())},
                           {"scores", std::vector<int>(f.scores().begin(), f.scores().end())}});
    }
    if (!fits) {
        Log::write("FRIENDS STATS OF THE WRONG LENGTH: DROPPED");
        return;
    }
    emit({ServerEvent::GET_FRIENDS_STATS, {{"friendsArray", friends}}});
}

void ServerConnect::handleBalanceAnswer(const Transport& t) {
    // A balance answer carries no success field, so success starts as true. The ok flag needs both
    // the matching payload and a balance in it.
    bool ok = false, success = true;
    uint32_t balance = 0;
    const auto& d = t.data();
    auto command = t.command();
    if (command == Transport::S_CURRENT_MONEY && d.HasExtension(protocol::CurrentMoneyMessage::current_money)) {
        const auto& m = d.GetExtension(protocol::CurrentMoneyMessage::current_money);
        ok = m.has_sheriff_stars();
        balance = m.sheriff_stars();
    } else if (command == Transport::S_PURCHASE_RESULT &&
               d.HasExtension(protocol::PurchaseResultMessage::purchase_result)) {
        const auto& m = d.GetExtension(protocol::PurchaseResultMessage::purchase_result);
        ok = m.has_sheriff_stars();
        balance = m.sheriff_stars();
        success = m.success();
    } else if (command == Transport::S_PAYMENT_RESULT && d.HasExtension(protocol::PaymentResultMessage::payment_result)) {
        const auto& m = d.GetExtension(protocol::PaymentResultMessage::payment_result);
        ok = m.has_sheriff_stars();
        balance = m.sheriff_stars();
        success = m.success();
    }
    // Returning here leaves a payment in flight, so its report stays queued and is not taken as
    // finished.
    if (!ok) {
        Log::write("BALANCE ANSWER WITHOUT ITS BALANCE: IGNORED");
        return;
    }
    if (command == Transport::S_CURRENT_MONEY) {
        if (root_.stamps) root_.stamps->currentMoney = 0;
        emit({ServerEvent::CURRENT_MONEY, {{"currentMoney", balance}}});
        return;
    }
    Log::write(std::string("PURCHASE RESULT ") + (success ? "true" : "false"));
    nlohmann::json data = {{"success", success}, {"currentMoney", balance}};
    if (command == Transport::S_PURCHASE_RESULT) {
        if (root_.stamps) root_.stamps->purchase = 0;
        emit({ServerEvent::PURCHASE_RESULT, data});
        return;
    }
    // The answered report's order id, so the store purchase behind it can be finished. An
    // answer with no payment in flight finishes nothing; its balance is still the server's.
    std::string orderId;
    // A refusal is an answer too: the report leaves the queue even when success is false, and
    // listeners get its order id with that result.
    if (reportAnswered(Transport::C_PAYMENT, &orderId)) {
        if (root_.stamps) root_.stamps->payment = 0;
        data["orderId"] = orderId;
    } else {
        Log::write("PAYMENT ANSWER WITH NO PAYMENT IN FLIGHT: NOTHING FINISHED");
    }
    emit({ServerEvent::PAYMENT_RESULT, data});
}

// ---------------------------------------------------------------- notifications

int ServerConnect::addEventListener(const std::string& type, Listener listener) {
    listeners_.push_back({nextId_, type, std::move(listener)});
    // Returns the id just stored and then advances, so ids are not reused after a removal.
    return nextId_++;
}

void ServerConnect::removeEventListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

size_t ServerConnect::listeners(const std::string& type) const {
    size_t n = 0;
    for (const auto& e : listeners_) n += e.type == type;
    return n;
}

void ServerConnect::emit(const ServerEvent& event) {
    // Listeners may add or remove others while they run, so the loop walks a copy. One added
    // during the event does not hear it.
    auto snapshot = listeners_;
    for (const auto& e : snapshot) {
        if (e.type != event.type) continue;
        // Looks the id up in the live list again, so a listener removed by an earlier one in this
        // same event is not called.
        bool alive = false;
        for (const auto& l : listeners_) alive |= l.id == e.id;
        if (alive) e.fn(event);
    }
}

}  // namespace kolvaro
