/*
 * Checks the small services that keep their data in a storage and the Base64 code. Storage is held
 * in memory, and persistence is tested by building a second service object over the same storage.
 * Damaged files are planted directly in that storage, and the services must carry on with a new id
 * or with the entries that are still good. Device id answers go through an event queue, so they
 * arrive only when the test runs the pending events.
 */
#include <gtest/gtest.h>

#include "platform/DeviceId.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Storage.h"
#include "state/Base64.h"
#include "support/TestDoubles.h"

using namespace kolvaro;

TEST(DeviceIdLayer, MadeOnceKeptAndAnsweredOnlyBetweenFrames) {
    MemoryStorage storage;
    EventQueue events;
    std::string first, second;
    {
        StoredDeviceId ids(storage, events);
        ids.requestId([&](std::string id) { first = std::move(id); });
        EXPECT_EQ(first, "") << "never inside the call";
        events.runPending();
    }
    ASSERT_EQ(first.size(), 32u);
    // The first object is gone, so an equal id can only have come from the storage.
    StoredDeviceId again(storage, events);
    again.requestId([&](std::string id) { second = std::move(id); });
    events.runPending();
    EXPECT_EQ(second, first);
    EXPECT_EQ(again.keptId(), first);
}

TEST(DeviceIdLayer, DamagedFileGivesANewWellFormedId) {
    Log::setEcho(false);
    // The row of z letters contains no hex digit, so the characters have to be checked and not
    // just the length. Whatever the file held, none of it may end up in the id.
    for (const char* bad : {"", "short", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "../../etc/passwd"}) {
        MemoryStorage storage;
        EventQueue events;
        storage.files[StoredDeviceId::kFileName] = bad;
        StoredDeviceId ids(storage, events);
        std::string id = ids.keptId();
        EXPECT_EQ(id.size(), 32u) << bad;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << bad;
        // The new id is written back at once, followed by a line end. Reading has to drop that
        // line end again, or a kept id would come back one character too long.
        EXPECT_EQ(storage.files[StoredDeviceId::kFileName], id + "\n");
    }
    Log::setEcho(true);
}

TEST(NotificationLayer, KeepsPendingNotificationsInTheDataDirectory) {
    Log::setEcho(false);
    MemoryStorage storage;
    {
        FileNotifications notes(storage);
        notes.schedule({"1001", "Kolvaro", "Life is restored!", 5000});
        notes.schedule({"1002", "Kolvaro", "All back", 9000});
        notes.schedule({"1001", "Kolvaro", "Life is restored!", 7000});  // same id replaces
    }
    FileNotifications reopened(storage);
    auto pending = reopened.pending();
    ASSERT_EQ(pending.size(), 2u);
    // Replacing 1001 moves it behind 1002. The list is in scheduling order and not sorted by time,
    // since 7000 stands after 9000.
    EXPECT_EQ(pending[0].id, "1002");
    EXPECT_EQ(pending[1].id, "1001");
    EXPECT_EQ(pending[1].fireTimeMs, 7000);
    reopened.cancelAll();
    EXPECT_TRUE(reopened.pending().empty());

    // A file that cannot be parsed counts as an empty list, and the next schedule starts a new
    // one.
    storage.files[FileNotifications::kFileName] = "{not json";
    EXPECT_TRUE(reopened.pending().empty());
    reopened.schedule({"1002", "Kolvaro", "x", 1});
    EXPECT_EQ(reopened.pending().size(), 1u);
    Log::setEcho(true);
}

// A damaged entry is dropped; the well-formed ones around it stay and scheduling goes on.
TEST(NotificationLayer, EntriesOfTheWrongShapeAreDropped) {
    Log::setEcho(false);
    // Sound and icon type may be missing, as in the good entry below, but a wrong type there drops
    // the entry. 1e300 is a valid JSON number that no 64-bit integer can hold, so it has to be
    // refused before it is converted.
    const char* bad[] = {
        R"({"id": 1001, "body": "b", "fireTimeMs": 5})",
        R"({"id": "1001", "body": ["b"], "fireTimeMs": 5})",
        R"({"id": "1001", "body": "b", "fireTimeMs": "soon"})",
        R"({"id": "1001", "body": "b", "fireTimeMs": 5, "sound": "yes"})",
        R"({"id": "1001", "body": "b", "fireTimeMs": 5, "iconType": null})",
        R"({"id": "1001", "body": "b", "fireTimeMs": 1e300})",
        R"(7)",
    };
    for (const char* entry : bad) {
        MemoryStorage storage;
        storage.files[FileNotifications::kFileName] =
            std::string(R"([{"id": "1002", "title": "Kolvaro", "body": "ok", "fireTimeMs": 9000}, )") + entry + "]";
        FileNotifications notes(storage);
        std::vector<LocalNotification> pending;
        ASSERT_NO_THROW(pending = notes.pending()) << entry;
        ASSERT_EQ(pending.size(), 1u) << entry;
        EXPECT_EQ(pending[0].id, "1002");
        EXPECT_EQ(pending[0].fireTimeMs, 9000);
        // Uses the id that most of the bad entries carry; the result is the kept 1002 plus this
        // one.
        ASSERT_NO_THROW(notes.schedule({"1001", "Kolvaro", "Life is restored!", 5000})) << entry;
        EXPECT_EQ(notes.pending().size(), 2u) << entry;
    }
    Log::setEcho(true);
}

TEST(Base64, RoundTripsAndRejectsWhatIsNotBase64) {
    // Lengths 0 to 6 reach every padding case: "f" ends in two signs, "fo" in one and "foo" in
    // none.
    for (std::string text : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        auto decoded = base64Decode(base64Encode(bytes));
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, bytes);
    }
    EXPECT_EQ(base64Encode({'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // In order: one padding sign short, a character outside the alphabet, two lengths that leave a
    // single character over, a space inside, and padding at the front.
    for (const char* bad : {"Zm9vYg=", "Zm9v!g==", "Z", "Zm9vY", "Zm 9v", "==Zm"}) EXPECT_FALSE(base64Decode(bad)) << bad;
}
