#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/ArtLibrary.h"
#include "platform/Clip.h"
#include "state/SpriteCache.h"

using namespace kolvaro;
using kolvaro::test::Root;

TEST(BitmapCaches, EntryCountsFollowTheArt) {
    Root r;
    Main& m = r.start();
    ArtLibrary& art = *r.platform->art;
    const std::vector<BitmapDataPtr>* men[] = {&m.sprites.manSpriteArray_01, &m.sprites.manSpriteArray_02,
                                               &m.sprites.manSpriteArray_03, &m.sprites.manSpriteArray_04,
                                               &m.sprites.manSpriteArray_05};
    for (int k = 0; k < 5; ++k) {
        auto man = art.create("ManMC_0" + std::to_string(k + 1));
        auto body = man->clip("body");
        ASSERT_TRUE(body) << k;
        EXPECT_EQ(body->totalFrames(), 5);
        EXPECT_EQ(men[k]->size(), 6u) << "five walking frames and the knocked-down figure";
        for (const auto& b : *men[k]) EXPECT_TRUE(b);
        // The last entry's box is the figure's at 0.8 scale, the figure itself drawn at natural size.
        man->gotoAndStop(3);
        EXPECT_EQ(men[k]->back()->width(), static_cast<int>(man->width() * 0.8));
    }
    struct Car {
        const char* symbol;
        const std::vector<BitmapDataPtr>* list;
        int frames;
    };
    const Car cars[] = {
        {"CarMC", &m.sprites.carSpriteArray_01, 14},         {"CarMediumMC", &m.sprites.carSpriteArray_02, 14},
        {"CarBigMC", &m.sprites.carSpriteArray_03, 6},       {"CarPoliceMC", &m.sprites.carSpriteArray_04, 1},
        {"CarAmbulanceMC", &m.sprites.carSpriteArray_05, 1}, {"CarFireMC", &m.sprites.carSpriteArray_06, 1}};
    for (const auto& c : cars) {
        auto clip = art.create(c.symbol);
        EXPECT_EQ(static_cast<int>(c.list->size()), clip->totalFrames()) << c.symbol;
        EXPECT_EQ(static_cast<int>(c.list->size()), c.frames) << c.symbol;
    }
    EXPECT_EQ(m.sprites.trafficatorsArray.size(), 3u);
    EXPECT_EQ(m.sprites.shadowSpriteArray.size(), 3u);
    EXPECT_TRUE(m.sprites.starBitmap);
    // Shadows grow with the car size.
    EXPECT_LT(m.sprites.shadowSpriteArray[0]->width() * m.sprites.shadowSpriteArray[0]->height(),
              m.sprites.shadowSpriteArray[2]->width() * m.sprites.shadowSpriteArray[2]->height());
}

TEST(BitmapCaches, CarBodiesAreDrawnWithoutLamps) {
    Root r;
    Main& m = r.start();
    auto car = r.platform->art->create("CarMC");
    ASSERT_TRUE(car->clip("stopLights"));
    // The cached body is no larger than the car without its lamps.
    for (const char* lamp : {"stopLights", "leftTrafficators", "rightTrafficators"})
        if (auto c = car->clip(lamp)) c->removeFromParent();
    EXPECT_EQ(m.sprites.carSpriteArray_01[0]->width(), static_cast<int>(car->width()));
    EXPECT_EQ(m.sprites.carSpriteArray_01[0]->height(), static_cast<int>(car->height()));
}

// A clip 60.6 x 40.2 gives a 60 x 40 bitmap with the clip's origin at (30.3, 20.1).
TEST(BitmapCaches, ClipOriginLandsInTheBitmapCentre) {
    Root r;
    r.make();
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:k="urn:kolvaro:art">)"
        R"(<rect x="-30.3" y="-20.1" width="60.6" height="40.2" fill="#0000ff"/>)"
        R"(<rect x="0" y="0" width="2" height="2" fill="#ff0000"/></svg>)";
    std::string error;
    auto symbol = ArtLibrary::parse(svg, "Probe", "probe.svg", 1.0, &error);
    ASSERT_TRUE(symbol) << error;
    auto clip = std::make_shared<Clip>(symbol, r.platform->art.get());
    clip->x = 300;  // the clip's own place does not matter
    auto bmp = SpriteCache::picture(r.platform->renderer.get(), *clip);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width(), 60);
    EXPECT_EQ(bmp->height(), 40);
    EXPECT_EQ(bmp->pixel(31, 21), 0xffff0000u);  // the marker just right of and below the origin
    EXPECT_EQ(bmp->pixel(29, 19), 0xff0000ffu);  // left of and above the origin: the body only
    EXPECT_EQ(bmp->pixel(59, 39), 0xff0000ffu);  // the body reaches 60.6 x 40.2: the last pixels are full
}
