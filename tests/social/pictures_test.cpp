// People's pictures: fetched once, cached as PNG, drawn on white at the box's size.
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/EventQueue.h"
#include "social/FriendPictures.h"
#include "support/ScriptedPictures.h"

namespace kolvaro::test {
namespace {

// Ends in a slash because the id is joined straight onto it. The service finds its files by full
// address, so addressOf and the pictures under test must start from the same host.
const std::string kHost = "https://graph.test/";

// Nothing arrives until a test calls events.runPending(), which lets it look at the state between
// a request and its answer. The order of the members matters: the service is built on the queue
// and the pictures on the service, so each must exist before the next and outlive it.
struct Pictures : ::testing::Test {
    EventQueue events;
    ScriptedPictures service{events};
    FriendPictures pictures{&service, kHost};

    // The size asked for is 150 by 150 even when the box is 60, so one stored picture serves every
    // box.
    static std::string addressOf(const std::string& id) { return kHost + id + "/picture?width=150&height=150"; }
    static DisplayObject::Ptr box() { return std::make_shared<DisplayObject>(); }
    // Null when the box is empty or when its first child is not a bitmap.
    static std::shared_ptr<Bitmap> pictureIn(const DisplayObject::Ptr& box) {
        return box->numChildren() ? std::dynamic_pointer_cast<Bitmap>(box->childAt(0)) : nullptr;
    }
};

TEST_F(Pictures, FetchedOnceThenDrawnFromTheCacheAtEachBoxSize) {
    service.files[addressOf("11")] = ScriptedPictures::png(150, 150, 0xFF2060A0);
    auto a = box(), b = box();
    // The second call finds nothing in the cache yet, so it starts a load of its own. That is why
    // two loads and two entries are expected for one id.
    pictures.show("11", a, 60, 60);  // two rows of one screen, before either arrived
    pictures.show("11", b, 60, 60);
    events.runPending();
    EXPECT_EQ(service.loads.size(), 2u);
    EXPECT_EQ(pictures.entries().size(), 2u) << "both loads are stored; the first entry wins";

    auto gift = box();
    pictures.show("11", gift, 150, 150);
    EXPECT_EQ(service.loads.size(), 2u) << "a cached picture costs no network";
    // The one decode counted is that of the cached PNG for the gift box.
    EXPECT_EQ(service.decodes, 1);
    EXPECT_TRUE(pictureIn(gift) == nullptr) << "decoding from the cache is asynchronous too";
    events.runPending();
    EXPECT_EQ(pictures.entries().size(), 2u) << "a picture from the cache is not stored again";

    struct Case {
        DisplayObject::Ptr box;
        double size;
    } cases[] = {{a, 60}, {b, 60}, {gift, 150}};
    // The picture is centred on the box's origin: a box of 60 puts its corner at -30 and one of
    // 150 at -75. The size is checked as pixels times scale, so the test holds whether the bitmap
    // itself or its scale is fitted to the box.
    for (const Case& c : cases) {
        auto bitmap = pictureIn(c.box);
        ASSERT_TRUE(bitmap);
        EXPECT_DOUBLE_EQ(bitmap->x, -c.size / 2);
        EXPECT_DOUBLE_EQ(bitmap->y, -c.size / 2);
        EXPECT_DOUBLE_EQ(bitmap->bitmapData->width() * bitmap->scaleX, c.size);
        EXPECT_DOUBLE_EQ(bitmap->bitmapData->height() * bitmap->scaleY, c.size);
    }
}

TEST_F(Pictures, APictureOfAnotherSizeIsStillDrawnAtTheBoxSizeOnWhite) {
    // Twice as wide as high, yet both sides must come out at 150: the box decides the size, not
    // the picture's proportions.
    service.files[addressOf("12")] = ScriptedPictures::png(200, 100, 0x00000000);  // wholly transparent
    auto photo = box();
    pictures.show("12", photo, 150, 150);
    events.runPending();
    auto bitmap = pictureIn(photo);
    ASSERT_TRUE(bitmap);
    EXPECT_DOUBLE_EQ(bitmap->bitmapData->width() * bitmap->scaleX, 150);
    EXPECT_DOUBLE_EQ(bitmap->bitmapData->height() * bitmap->scaleY, 150);
    EXPECT_EQ(bitmap->bitmapData->pixel(10, 10), 0xFFFFFFFFu) << "transparency shows white";
}

TEST_F(Pictures, RefusedPicturesAndHostileIdsLeaveTheBoxAsItWas) {
    // The limit is 1024 for either side. 21 is one too wide and 22 one too high, while 24 with a
    // side of exactly 1024 is still drawn.
    service.files[addressOf("21")] = ScriptedPictures::png(1025, 8, 0xFF000000);
    service.files[addressOf("22")] = ScriptedPictures::png(8, 1025, 0xFF000000);
    service.files[addressOf("23")] = "not a picture";
    service.files[addressOf("24")] = ScriptedPictures::png(1024, 1, 0xFF000000);
    std::string huge = ScriptedPictures::png(16, 16, 0xFF000000);
    // The front of the data remains a good picture of 16 by 16. The padding makes it one byte
    // longer than allowed, so the byte limit alone is put to the test.
    huge.resize(PictureService::kMaxBytes + 1, '\0');
    service.files[addressOf("25")] = huge;
    struct Case {
        const char* id;
        bool drawn;
    } cases[] = {{"21", false}, {"22", false}, {"23", false}, {"24", true}, {"25", false}, {"404", false}};
    // The service has no file for "404", so that load fails. A refused picture leaves its box
    // without a child.
    for (const Case& c : cases) {
        auto photo = box();
        pictures.show(c.id, photo, 60, 60);
        events.runPending();
        EXPECT_EQ(pictureIn(photo) != nullptr, c.drawn) << c.id;
    }
    // That one entry is 24; a failed load or a refused picture must not take a place in the cache.
    EXPECT_EQ(pictures.entries().size(), 1u) << "only the picture shown is kept";

    // Earlier loads are forgotten, so that an empty list proves that none of these ids reached the
    // network.
    service.loads.clear();
    for (const char* hostile : {"me", "me/friends", "1?x", "../2", "4444444444444444444444444444444444444444", ""})
        pictures.show(hostile, box(), 60, 60);
    EXPECT_TRUE(service.loads.empty()) << "no address is made of an id that is not 1 to 32 digits";
    // A refused id gives an empty address.
    EXPECT_EQ(pictures.address("1?x"), "");
}

TEST_F(Pictures, AScreenThatWentFirstGetsNothingAndNothingIsKept) {
    service.files[addressOf("31")] = ScriptedPictures::png(150, 150, 0xFF103050);
    auto owner = std::make_shared<int>(0);
    auto photo = box();
    // The last argument ties the load to its owner. It must not keep the owner alive, or the reset
    // below would change nothing.
    pictures.show("31", photo, 60, 60, owner);
    owner.reset();  // the panel or the map has gone
    // The answer comes only now, after the owner has gone. It is dropped whole: the box is still
    // there but gets no picture, and the cache stays empty.
    events.runPending();
    EXPECT_EQ(pictureIn(photo), nullptr);
    EXPECT_TRUE(pictures.entries().empty());

    // A gift window's loads are kept after it has closed.
    auto closedWindowBox = box();
    // Without an owner, the load isn't bound to any screen. The box is gone when the picture
    // arrives, but the picture is stored and can be shown later without the network.
    pictures.show("31", closedWindowBox, 150, 150);
    closedWindowBox.reset();
    events.runPending();
    EXPECT_EQ(pictures.entries().size(), 1u);
}

}  // namespace
}  // namespace kolvaro::test
