// The screen's fast paths (pictures hidden under an opaque one skipped, opaque
// runs copied, translucent pictures scaled by their alpha once) change no pixel:
// frames of real levels equal the same tree drawn picture by picture into a bitmap.
#include "ShellFixture.h"
#include "level/Level.h"
#include "platform/Renderer.h"

namespace kolvaro::test {
namespace {

struct Case {
    int level;
    int frames;
    bool shaking;
};

TEST(FramePixels, FastPathsDrawWhatThePlainPathDraws) {
    const Case cases[] = {{1, 30, false}, {9, 600, false}, {24, 900, false}, {24, 905, true}, {40, 600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", frame " + std::to_string(c.frames));
        Root r;
        Main& m = r.start();
        r.frame();  // the text file arrives
        m.addLevel(c.level, "start");
        m.startPlayAtOnce();
        for (int i = 0; i < c.frames; ++i) {
            if (c.shaking && i + 3 >= c.frames) m.open.level->quakeTimer = 10;
            r.frame();
        }
        Renderer& renderer = *r.platform->renderer;
        renderer.renderFrame(*r.platform->stage, 0x000000);
        StraightPixels fast = renderer.readScreen();

        auto plain = renderer.createBitmap(fast.width, fast.height);
        plain->pixels().fill(0xff000000u);
        renderer.drawNode(*plain, *r.platform->stage, Matrix{});
        StraightPixels reference = Renderer::readPixels(plain->pixels());

        ASSERT_EQ(fast.argb.size(), reference.argb.size());
        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < fast.argb.size(); ++i) {
            for (int shift : {0, 8, 16, 24}) {
                int d = std::abs(int((fast.argb[i] >> shift) & 0xff) - int((reference.argb[i] >> shift) & 0xff));
                worst = std::max(worst, d);
                differing += d > 1;
            }
        }
        EXPECT_LE(worst, 1) << differing << " channels differ by more than one level";
        m.removeLevel();
    }
}

}  // namespace
}  // namespace kolvaro::test
