// The frames and the message schema: byte-exact requests, the decoding rules, reassembly.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "protocol/Currency.h"
#include "protocol/TransportDecoder.h"

namespace kolvaro::test {
namespace {

using protocol::Transport;

// Checks the wire format from both ends. Requests go through ServerConnect and are compared byte
// for byte with what reaches the socket; server frames go through decodeTransport and, where they
// are well formed, back through encodeFrame. A frame is a 4-byte big-endian length followed by a
// Transport message, which holds the command and a Data whose extension carries the payload.
// FrameReader cuts the incoming stream into such frames before any decoding, so its tests work on
// split and oversized input. The currency list is tested here too, because payments send a
// currency as its place in that list.
TEST(Frames, RequestsAreWrittenByteForByte) {
    struct Case {
        const char* name;
        std::string platform;
        std::function<void(ServerConnect&)> request;
        const char* bytes;
    };
    // The login without a social id reads: 00 00 00 0d, 13 bytes follow; 08 0a, command 10; 12 09,
    // Data of 9 bytes; 52 07, extension 10 of 7 bytes; 0a 03 61 62 63, device id "abc"; 18 01,
    // platform 1. In each request with a payload the extension number equals the command. The
    // result report's time is passed as text but written as a varint, and its fifth argument is
    // not written at all.
    const Case cases[] = {
        {"balance request, empty Data", "ANDROID", [](ServerConnect& s) { s.getCurrentMoney(); },
         "00 00 00 04 08 15 12 00"},
        {"login without a social id", "ANDROID", [](ServerConnect& s) { s.login("device", "abc"); },
         "00 00 00 0d 08 0a 12 09 52 07 0a 03 61 62 63 18 01"},
        {"login with a social id", "IPHONE", [](ServerConnect& s) { s.login("1234", "abc"); },
         "00 00 00 13 08 0a 12 0f 52 0d 0a 03 61 62 63 12 04 31 32 33 34 18 02"},
        {"result report", "ANDROID", [](ServerConnect& s) { s.saveStat(12, 3450, 2, 5, 1, "1450000000000"); },
         "00 00 00 16 08 0e 12 12 72 10 08 0c 10 fa 1a 18 02 20 80 c8 f0 d5 99 2a 28 05"},
        {"result report of a negative level: 10-byte varint", "ANDROID",
         [](ServerConnect& s) { s.saveStat(-1, 0, 0, 0, 0, "0"); },
         "00 00 00 19 08 0e 12 15 72 13 08 ff ff ff ff ff ff ff ff ff 01 10 00 18 00 20 00 28 00"},
        {"sync without results", "ANDROID", [](ServerConnect& s) { s.syncUser({}); },
         "00 00 00 0a 08 0f 12 06 7a 04 0a 02 10 00"},
        {"sync of one level", "ANDROID", [](ServerConnect& s) { s.syncUser({{7, 950, 3}}); },
         "00 00 00 13 08 0f 12 0f 7a 0d 0a 0b 0a 07 08 07 10 b6 07 18 03 10 00"},
        {"payment: two-byte extension tag, float amount, USD 147", "ANDROID",
         [](ServerConnect& s) {
             // Amount 2500 is c4 13 and 4.99 is the little-endian float 14 ae 9f 40. USD is 147,
             // or 93 01. Extension 18 needs a tag of two bytes, 92 01, because numbers from 16 on
             // no longer fit into one. The developer payload has no field in the frame.
             s.paymentMessage(2500, 4.99, "USD", "sheriffstars_2500", "ord-7", "payload", "1450000000000");
         },
         "00 00 00 33 08 12 12 2f 92 01 2c 08 c4 13 15 14 ae 9f 40 18 93 01 20 80 c8 f0 d5 99 2a 2a 05 6f 72 64 2d 37 "
         "32 11 73 68 65 72 69 66 66 73 74 61 72 73 5f 32 35 30 30"},
        {"payment in an unknown currency sends 0", "ANDROID",
         [](ServerConnect& s) { s.paymentMessage(600, 0, "XYZ", "p", "o", "", "1"); },
         "00 00 00 19 08 12 12 15 92 01 12 08 d8 04 15 00 00 00 00 18 00 20 01 2a 01 6f 32 01 70"},
        {"purchase", "ANDROID", [](ServerConnect& s) { s.purchaseMessage(100, 1, 7, "1450000000000"); },
         "00 00 00 14 08 18 12 10 c2 01 0d 08 80 c8 f0 d5 99 2a 10 64 18 01 20 07"},
        {"world list", "ANDROID", [](ServerConnect& s) { s.getGlobalStats(5); },
         "00 00 00 09 08 10 12 05 82 01 02 08 05"},
        {"friends' results", "ANDROID", [](ServerConnect& s) { s.getFriendStats({"12", "345"}); },
         "00 00 00 0f 08 0c 12 0b 62 09 0a 02 31 32 0a 03 33 34 35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.platform = c.platform;
        // Opening and logging in must leave nothing in the written bytes, as the comparison below
        // expects the request alone. The platform is set beforehand because the login sends it: 1
        // for ANDROID, 2 for IPHONE.
        conn.openLoggedIn();
        c.request(conn.server);
        EXPECT_EQ(hexOf(conn.socket.written), hexOf(hex(c.bytes)));
    }
}

TEST(Frames, ServerFramesDecodeAsWritten) {
    struct Case {
        const char* name;
        const char* frame;
        std::function<void(const Transport&)> check;
    };
    const Case cases[] = {
        {"login answer with an offer", "00 00 00 12 08 0b 12 0e 5a 0c 08 01 1a 08 08 01 10 90 99 b5 b3 05",
         [](const Transport& t) {
             const auto& m = t.data().GetExtension(protocol::InfoUserMessage::info_user);
             EXPECT_TRUE(m.success());
             EXPECT_EQ(m.offer().id(), 1u);
             EXPECT_EQ(m.offer().active_to(), 1450003600u);
             EXPECT_FALSE(m.has_user());
         }},
        {"result acknowledged, empty Data", "00 00 00 04 08 17 12 00",
         [](const Transport& t) {
             EXPECT_EQ(t.command(), Transport::S_SAVE_STAT_OK);
             // An empty Data and an absent one are different: the first is written back as 12 00,
             // the second not at all, so the presence flag has to survive decoding.
             EXPECT_TRUE(t.has_data());
         }},
        {"result acknowledged without Data", "00 00 00 02 08 17",
         [](const Transport& t) {
             EXPECT_EQ(t.command(), Transport::S_SAVE_STAT_OK);
             EXPECT_FALSE(t.has_data());
         }},
        {"empty frame: no command, no data", "00 00 00 00",
         [](const Transport& t) {
             EXPECT_FALSE(t.has_command());
             EXPECT_FALSE(t.has_data());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = hex(c.frame);
        Transport t;
        // The decoder takes the bare message; the 4 length bytes belong to the frame and are
        // skipped.
        ASSERT_TRUE(decodeTransport(bytes.data() + 4, bytes.size() - 4, t));
        c.check(t);
        // What decodes also encodes back to the same bytes.
        EXPECT_EQ(hexOf(encodeFrame(t)), hexOf(bytes));
    }
}

TEST(Decoding, RulesBeyondPlainProto2) {
    struct Case {
        const char* name;
        const char* body;
        bool decodes;
        std::function<void(const Transport&)> check = nullptr;
        // An empty text is found in every string, so rows that leave it out check only that
        // decoding fails, not why.
        const char* error = "";
    };
    using protocol::Data;
    // The decoder is stricter than proto2 in one way and looser in another: a singular field that
    // comes twice is an error instead of the last one winning, while a missing required field is
    // accepted with its default. Command 99 (63 in hex) is not in the enum, so it is left unset
    // and the message still decodes.
    const Case cases[] = {
        {"a singular field twice", "08 0b 08 0b", false, nullptr, "Transport.command cannot be set twice"},
        {"a singular field twice inside a payload", "08 16 12 07 b2 01 04 08 01 08 02", false, nullptr,
         "CurrentMoneyMessage.sheriffStars cannot be set twice"},
        {"wire type 3", "08 17 1b", false},
        {"wire type 4", "08 17 1c", false},
        {"wire type 6", "08 17 1e", false},
        {"wire type 7", "08 17 1f", false},
        {"field number 0", "08 17 00", false},
        {"field number 0 with a length", "08 17 02 00", false},
        {"a varint of 11 bytes", "08 ff ff ff ff ff ff ff ff ff ff 01", false},
        {"the bytes end inside a field", "08 0b 12 04 5a 02 08", false},
        {"the bytes end after a tag", "08 0b 12 03 5a 01 18", false},
        {"a length past its message", "08 0b 12 10 5a 00", false},
        {"a record longer than its holder", "08 0b 12 03 5a 03 08", false},
        {"a packed list that does not end at its length", "08 0d 12 07 6a 05 0a 03 0a 01 ff", false},
        {"a missing required field keeps its default", "08 0b 12 02 5a 00", true,
         [](const Transport& t) { EXPECT_TRUE(t.data().GetExtension(protocol::InfoUserMessage::info_user).success()); }},
        {"an unknown field is skipped", "08 17 28 05 3a 02 aa bb", true,
         [](const Transport& t) { EXPECT_EQ(t.command(), Transport::S_SAVE_STAT_OK); }},
        {"an unknown field inside a payload is skipped", "08 0b 12 0c 5a 0a 08 00 3a 02 aa bb 1a 02 08 02", true,
         [](const Transport& t) {
             // The payload is 08 00, then field 7 with two bytes, then the offer. Reading the
             // offer's id 2 shows that the skip ended exactly where the unknown field did.
             const auto& m = t.data().GetExtension(protocol::InfoUserMessage::info_user);
             EXPECT_FALSE(m.success());
             EXPECT_EQ(m.offer().id(), 2u);
         }},
        {"an unregistered extension is skipped", "08 16 12 08 a2 03 00 b2 01 02 08 2a", true,
         [](const Transport& t) {
             // a2 03 00 is extension 52 with length 0. Decoding must step over it and still find
             // extension 22 behind it, with 2a, or 42, stars.
             EXPECT_EQ(t.data().GetExtension(protocol::CurrentMoneyMessage::current_money).sheriff_stars(), 42u);
         }},
        {"a known extension number that is not length-delimited is skipped", "08 16 12 03 b0 01 05", true,
         [](const Transport& t) { EXPECT_FALSE(t.data().HasExtension(protocol::CurrentMoneyMessage::current_money)); }},
        {"a payload twice: the later replaces the earlier", "08 0d 12 0c 6a 04 0a 02 08 01 6a 04 0a 02 08 02", true,
         [](const Transport& t) {
             // Plain protobuf would merge the two payloads and give two user entries. Here the
             // second takes the place of the first, so one entry with level 2 is left.
             const auto& m = t.data().GetExtension(protocol::FriendsStatsMessage::friends_stats);
             ASSERT_EQ(m.user_stats_size(), 1);
             ASSERT_EQ(m.user_stats(0).levels_size(), 1);
             EXPECT_EQ(m.user_stats(0).levels(0), 2);
         }},
        {"packed levels", "08 0d 12 09 6a 07 0a 05 0a 03 01 02 03", true,
         [](const Transport& t) {
             // The three levels share one tag and one length, 0a 03 01 02 03. The next row gives
             // each its own tag, and the reader must accept both forms for the same field.
             const auto& f = t.data().GetExtension(protocol::FriendsStatsMessage::friends_stats).user_stats(0);
             EXPECT_EQ(std::vector<int>(f.levels().begin(), f.levels().end()), (std::vector<int>{1, 2, 3}));
         }},
        {"levels one by one", "08 0d 12 0a 6a 08 0a 06 08 01 08 02 08 03", true,
         [](const Transport& t) {
             const auto& f = t.data().GetExtension(protocol::FriendsStatsMessage::friends_stats).user_stats(0);
             EXPECT_EQ(std::vector<int>(f.levels().begin(), f.levels().end()), (std::vector<int>{1, 2, 3}));
         }},
        {"a negative int32 reads back from its 10 bytes",
         "08 11 12 14 8a 01 11 08 01 12 0d 0a 00 10 ff ff ff ff ff ff ff ff ff 01", true,
         [](const Transport& t) {
             // A negative int32 is sign-extended to 64 bits before it is written, hence ten bytes;
             // reading keeps the low 32 bits, which are -1 again.
             EXPECT_EQ(t.data().GetExtension(protocol::GlobalStatsMessage::global_stats).user_stats(0).score(), -1);
         }},
        {"an unknown command", "08 63", true, [](const Transport& t) { EXPECT_FALSE(t.has_command()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = hex(c.body);
        Transport t;
        std::string error;
        EXPECT_EQ(decodeTransport(body.data(), body.size(), t, &error), c.decodes) << error;
        if (c.decodes && c.check) c.check(t);
        if (!c.decodes) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(Reassembly, EverySplitPointGivesTheSameFrames) {
    // Three answers and an empty frame between them, back to back.
    std::vector<uint8_t> stream;
    for (const auto& part : {hex("00 00 00 04 08 17 12 00"), hex("00 00 00 00"),
                             hex("00 00 00 12 08 0b 12 0e 5a 0c 08 01 1a 08 08 01 10 90 99 b5 b3 05"),
                             hex("00 00 00 02 08 02")})
        stream.insert(stream.end(), part.begin(), part.end());
    std::vector<std::string> whole;
    // The whole stream in one call is the reference for the splits below. The empty frame counts
    // as one too, which makes four.
    ASSERT_TRUE(FrameReader().append(stream.data(), stream.size(), whole));
    ASSERT_EQ(whole.size(), 4u);
    // The stream has 40 bytes, so the two loops try 861 pairs of cuts, including those inside a
    // length field, such as 2 and 3. Where a is 0, a equals b or b is the end, a piece is empty
    // and must change nothing.
    for (size_t a = 0; a <= stream.size(); ++a) {
        for (size_t b = a; b <= stream.size(); ++b) {
            // A fresh reader each time, since it carries unfinished bytes from one append to the
            // next.
            FrameReader reader;
            std::vector<std::string> got;
            reader.append(stream.data(), a, got);
            reader.append(stream.data() + a, b - a, got);
            reader.append(stream.data() + b, stream.size() - b, got);
            ASSERT_EQ(got, whole) << "split at " << a << " and " << b;
            EXPECT_EQ(reader.buffered(), 0u);
        }
    }
}

TEST(Reassembly, LengthAboveOneMebibyteEmptiesTheBuffer) {
    struct Case {
        const char* header;
        bool fits;
    };
    // 00 10 00 00 is 1048576, exactly 1 MiB and still allowed; one more is refused. ff ff ff ff
    // would be -1 as a signed number and slip under the limit, so the length has to be compared
    // unsigned.
    for (const auto& c : {Case{"00 10 00 00", true}, Case{"00 10 00 01", false}, Case{"ff ff ff ff", false}}) {
        SCOPED_TRACE(c.header);
        FrameReader reader;
        std::vector<std::string> frames;
        auto stream = hex(std::string("00 00 00 02 08 02 ") + c.header + " 01 02");
        EXPECT_EQ(reader.append(stream.data(), stream.size(), frames), c.fits);
        EXPECT_EQ(frames.size(), 1u) << "the frame ahead is still taken";
        // An allowed length leaves its 4 bytes and the 2 that follow waiting for the rest of the
        // frame. After a refused one, nothing tells where the next frame would begin, so the
        // buffer is dropped.
        EXPECT_EQ(reader.buffered(), c.fits ? 6u : 0u);
    }
}

TEST(Currency, PlacesInTheAlphabeticalList) {
    struct Case {
        const char* code;
        int value;
    };
    // Values count from 1, and 0 stands for no match. The code must match whole and in capitals:
    // "usd" and the beginning "US" both give 0.
    for (const auto& c : {Case{"AED", 1}, Case{"AFN", 2}, Case{"EUR", 44}, Case{"RUB", 118}, Case{"USD", 147},
                          Case{"ZWD", 162}, Case{"usd", 0}, Case{"", 0}, Case{"XYZ", 0}, Case{"NO_CURRENCY", 0},
                          Case{"US", 0}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(currencyValue(c.code), c.value);
        // Only real places are turned back into a code, since many different texts share the 0.
        if (c.value) {
            EXPECT_EQ(currencyCode(c.value), c.code);
        }
    }
    EXPECT_EQ(currencyCode(0), "");
    // ZWD at 162 is the last entry, so 163 is the first value past the list and must give an empty
    // code instead of reading beyond it.
    EXPECT_EQ(currencyCode(163), "");
}

}  // namespace
}  // namespace kolvaro::test
