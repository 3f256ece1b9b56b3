// The desktop advertising stand-in.
#include <gtest/gtest.h>

#include "platform/Adverts.h"
#include "platform/Log.h"

namespace kolvaro {
namespace {

TEST(DesktopAdverts, KeysAreLoggedShortened) {
    // Echo and capture belong to Log itself, not to this test, so both are put back at the end.
    Log::setEcho(false);
    Log::startCapture();
    DesktopAdService ads("desktop");
    ads.start("5f1e2d3c4b5a69788796a5b4", "0123456789abcdef0123456789abcdef01234567");
    DesktopOfferWall wall;
    wall.connect("wallkey-0123456789");
    EXPECT_TRUE(Log::capturedContains("ADS START: 5f1e... 0123..."));
    EXPECT_FALSE(Log::capturedContains("5f1e2d3c4b5a69788796a5b4")) << "the application id is not logged whole";
    // Looks for just the first 16 characters, so a signature cut too late fails as well as a whole
    // one.
    EXPECT_FALSE(Log::capturedContains("0123456789abcdef")) << "nor the signature";
    EXPECT_TRUE(Log::capturedContains("OFFER WALL CONNECT: wall..."));
    Log::stopCapture();
    Log::setEcho(true);
}

}  // namespace
}  // namespace kolvaro
