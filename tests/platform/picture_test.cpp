// Friend pictures from the network: the header picks the decoder (PNG or JPEG only), a
// damaged file gives nothing in bounded time, and decoding runs off the frame's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "platform/EventQueue.h"
#include "platform/PictureDecoder.h"
#include "platform/PictureService.h"

namespace kolvaro::test {
namespace {

using namespace std::chrono_literals;

std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(KOLVARO_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string png(int width, int height, uint32_t argb) {
    PixelBuffer pixels(width, height);
    std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    pixels.loadStraight(rows.data(), width * 4);
    return encodePng(pixels);
}

// The decode on a thread of its own, so that a decoder that never returns fails the case
// instead of stopping the test program.
std::optional<PixelBuffer> decodeWithin(const std::string& bytes, std::chrono::seconds wait, bool& returned) {
    auto result = std::make_shared<std::promise<std::optional<PixelBuffer>>>();
    auto future = result->get_future();
    std::thread([bytes, result] { result->set_value(decodePicture(bytes)); }).detach();
    returned = future.wait_for(wait) == std::future_status::ready;
    return returned ? future.get() : std::nullopt;
}

TEST(PictureDecoding, OnlyPngAndJpegOfTheirHeadersSizeAreDecoded) {
    const std::string jpeg = dataFile("red.jpg"), progressive = dataFile("red_progressive.jpg");
    const std::string hang = dataFile("picture_png_hang.png");
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(progressive.empty());
    ASSERT_FALSE(hang.empty());
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8"><rect width="16" height="8"/></svg>)";
    const std::string good = png(16, 8, 0x80FF0000);
    // The JPEG's header up to its frame, then another kind of file.
    const std::string jpegHeadSvgBody = jpeg.substr(0, jpeg.find("\xFF\xC0") + 19) + svg;
    const std::string pngHeadSvgBody = good.substr(0, 33) + svg;
    struct Case {
        const char* what;
        std::string bytes;
        bool decoded;
        uint32_t corner;  // straight ARGB of pixel (0, 0) when decoded
    };
    const Case cases[] = {
        {"a PNG, its alpha kept", good, true, 0x80FF0000},
        {"a baseline JPEG", jpeg, true, 0},
        {"a progressive JPEG", progressive, true, 0},
        {"a PNG with damaged chunks that once never ended", hang, false, 0},
        {"a JPEG header with an SVG body", jpegHeadSvgBody, false, 0},
        {"a PNG header with an SVG body", pngHeadSvgBody, false, 0},
        {"an SVG", svg, false, 0},
        {"a GIF", std::string("GIF89a\x10\x00\x08\x00\x80\x00\x00", 13) + std::string(40, '\0'), false, 0},
        {"a BMP", "BM" + std::string(60, '\x01'), false, 0},
        {"a PNG cut short", good.substr(0, good.size() / 2), false, 0},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() - 40), false, 0},
        {"a JPEG with a damaged scan", jpeg.substr(0, jpeg.size() - 60) + std::string(30, '\x55') + "\xFF\xD9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool returned = false;
        auto pixels = decodeWithin(c.bytes, 10s, returned);
        ASSERT_TRUE(returned) << "the decoder did not return";
        ASSERT_EQ(pixels.has_value(), c.decoded);
        if (!pixels) continue;
        EXPECT_EQ(pixels->width(), 16);
        EXPECT_EQ(pixels->height(), 8);
        uint32_t corner = pixels->straight(0, 0);
        if (c.corner) {
            EXPECT_EQ(corner, c.corner);
        } else {
            EXPECT_EQ(corner >> 24, 0xFFu) << "a JPEG is opaque";
            EXPECT_GT((corner >> 16) & 0xFF, 150u) << "red";
        }
    }
}

// Answers reach the done callbacks only through the event queue, after a poll.
TEST(PictureDecoding, DecodesOffTheFrameAndAnswersThroughTheQueue) {
    EventQueue events;
    PictureDecoder decoder(events);
    std::vector<int> sides;
    decoder.decode(png(4, 3, 0xFF00FF00), [&](std::shared_ptr<const PixelBuffer> p) { sides.push_back(p ? p->width() : 0); });
    decoder.decode("not a picture", [&](std::shared_ptr<const PixelBuffer> p) { sides.push_back(p ? p->width() : 0); });
    EXPECT_TRUE(sides.empty());
    for (int i = 0; i < 1000 && decoder.waiting() > 0; ++i) {
        std::this_thread::sleep_for(5ms);
        decoder.poll();
    }
    EXPECT_TRUE(sides.empty()) << "nothing runs inside poll";
    events.runPending();
    EXPECT_EQ(sides, (std::vector<int>{4, 0}));
}

// A decode that outlives its time limit is answered with nothing, and the pictures
// behind it still come.
TEST(PictureDecoding, ADecodePastItsLimitIsGivenUpAndTheNextStillComes) {
    EventQueue events;
    auto release = std::make_shared<std::atomic<bool>>(false);
    PictureDecoder decoder(events, 20ms, [release](const std::string& bytes, PictureDeadline) {
        if (bytes == "stuck")
            while (!*release) std::this_thread::sleep_for(1ms);
        return decodePicture(bytes);
    });
    std::vector<std::string> got;
    decoder.decode("stuck", [&](std::shared_ptr<const PixelBuffer> p) { got.push_back(p ? "pixels" : "nothing"); });
    decoder.decode(png(2, 2, 0xFF0000FF), [&](std::shared_ptr<const PixelBuffer> p) { got.push_back(p ? "pixels" : "nothing"); });
    for (int i = 0; i < 2000 && decoder.waiting() > 0; ++i) {
        std::this_thread::sleep_for(2ms);
        decoder.poll();
    }
    events.runPending();
    EXPECT_EQ(got, (std::vector<std::string>{"nothing", "pixels"}));
    *release = true;  // the thread given up on ends now
}

}  // namespace
}  // namespace kolvaro::test
