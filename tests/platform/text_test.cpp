#include <gtest/gtest.h>

#include "platform/FontLibrary.h"
#include "platform/MediaSession.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "platform/TextField.h"
#include "platform/TextRuns.h"

using namespace kolvaro;

TEST(Utf8, InvalidSequencesAreReplaced) {
    struct Case {
        std::string in, out;
        bool valid;
    };
    const Case cases[] = {
        {"Level 1", "Level 1", true},
        {"\xD0\x97\xD0\xBD\xD0\xB0\xD1\x87\xD0\xBA\xD0\xB8", "\xD0\x97\xD0\xBD\xD0\xB0\xD1\x87\xD0\xBA\xD0\xB8", true},
        {"a\xFFz", "a\xEF\xBF\xBDz", false},                  // a byte that never starts a character
        {"\xC3", "\xEF\xBF\xBD", false},                       // cut short at the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},       // overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},  // a surrogate
        {"\xF0\x9F\x9A\x97", "\xF0\x9F\x9A\x97", true},        // a car, four bytes
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EXPECT_EQ(sanitizeUtf8(s), c.valid);
        EXPECT_EQ(s, c.out);
    }
}

TEST(TextFields, BadTextAndAMissingFontNeverCrash) {
    auto platform = Platform::forTests(200, 100);
    Log::setEcho(false);
    Log::startCapture();
    auto field = std::make_shared<TextField>(150, 30);
    field->name = "scoreTxt";
    field->setText("12\xFF" "34");
    EXPECT_TRUE(Log::capturedContains("invalid UTF-8 in text field 'scoreTxt'"));
    EXPECT_GT(field->textWidth(), 0);
    platform->stage->addChild(field);
    platform->renderer->renderFrame(*platform->stage);

    FontLibrary::instance().setFontDir("/nonexistent-fonts");
    auto other = std::make_shared<TextField>(150, 30);
    other->fontSize = 13;  // a size not opened before
    other->setText("Score");
    EXPECT_EQ(other->textWidth(), 0);
    platform->stage->addChild(other);
    platform->renderer->renderFrame(*platform->stage);
    EXPECT_TRUE(Log::capturedContains("FONT ERROR: cannot open /nonexistent-fonts/DejaVuSans.ttf"));
    FontLibrary::instance().setFontDir("/usr/share/fonts/truetype/dejavu");
    Log::stopCapture();
    Log::setEcho(true);
}

TEST(TextFields, MultilineWrapsToTheFieldWidth) {
    auto platform = Platform::forTests(200, 100);
    TextField one(400, 100), wrapped(120, 100);
    one.fontSize = wrapped.fontSize = 16;
    wrapped.multiline = true;
    one.setText("Tap a car to stop it");
    wrapped.setText("Tap a car to stop it");
    EXPECT_GT(wrapped.textHeight(), 1.5 * one.textHeight());
    EXPECT_LE(wrapped.textWidth(), 120);
    // A word longer than the box is drawn smaller, not cut at both ends.
    TextField word(60, 100);
    word.multiline = true;
    word.setText("Tap a carriageway");
    EXPECT_LE(word.textWidth(), 56);
}

// A one-line label too long for its button shrinks to fit it, down to half its size; a
// text that fits keeps its size.
TEST(TextFields, OneLineTextShrinksToFitItsBox) {
    auto platform = Platform::forTests(200, 100);
    struct Case {
        const char* text;
        double width;
        bool fits, shrunk;
    };
    const Case cases[] = {
        {"Ask friends", 240, true, false},
        {"\xD0\x9F\xD0\xBE\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81\xD0\xB8\xD1\x82\xD1\x8C \xD0\xB4\xD1\x80\xD1\x83\xD0\xB7\xD0\xB5\xD0\xB9",
         240, true, true},
        {"Collect and send back", 40, false, true},  // beyond half the size: clipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextField natural(2000, 60);
        auto field = std::make_shared<TextField>(c.width, 60);
        natural.fontSize = field->fontSize = 26;
        natural.bold = field->bold = true;
        natural.setText(c.text);
        field->setText(c.text);
        EXPECT_EQ(field->textWidth() <= c.width - 4, c.fits);
        EXPECT_EQ(field->textWidth() < natural.textWidth(), c.shrunk);
        EXPECT_DOUBLE_EQ(field->textHeight(), natural.textHeight()) << "the line keeps its height";
        platform->stage->addChild(field);
    }
    platform->renderer->renderFrame(*platform->stage);
}

// The end of the media libraries closes the open fonts first: after the font
// library quits they could no longer be closed (and would leak).
TEST(MediaSessionEnd, ClosesFontsBeforeTheFontLibraryQuits) {
    auto media = MediaSession::start(MediaSession::Drivers::Dummy);
    ASSERT_TRUE(media);
    ASSERT_TRUE(FontLibrary::instance().font(18, true));
    EXPECT_GT(FontLibrary::instance().openFonts(), 0u);
    media.reset();
    EXPECT_EQ(FontLibrary::instance().openFonts(), 0u);
}

namespace {
const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", kSalam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
}  // namespace

TEST(TextRuns, RightToLeftLinesRunFromTheRight) {
    struct Run {
        std::string text;
        bool rightToLeft;
        std::string script;
    };
    struct Case {
        const char* what;
        std::string line;
        std::vector<Run> runs;  // left to right as drawn
    };
    const Case cases[] = {
        {"left to right", "Anna 12", {{"Anna 12", false, "Zzzz"}}},
        {"Hebrew", kShalom, {{kShalom, true, "Hebr"}}},
        {"a number after Hebrew stands on its left", kShalom + " 12", {{"12", false, "Zzzz"}, {kShalom + " ", true, "Hebr"}}},
        {"Arabic after a Latin word", "Anna " + kSalam, {{"Anna ", false, "Zzzz"}, {kSalam, true, "Arab"}}},
        {"a Latin word inside Arabic",
         kSalam + " Anna " + kSalam + "...",
         {{" " + kSalam + "...", true, "Arab"}, {"Anna", false, "Zzzz"}, {kSalam + " ", true, "Arab"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto runs = visualRuns(c.line);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << i;
            EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << i;
            EXPECT_EQ(std::string(runs[i].script), c.runs[i].script) << i;
        }
    }
}

namespace {
// The columns of a field drawn alone that hold ink, left to right.
std::vector<bool> inkColumns(Platform& platform, const std::string& text) {
    auto field = std::make_shared<TextField>(180, 50);
    field->fontSize = 36;
    field->setText(text);
    platform.stage->removeChildren();
    platform.stage->addChild(field);
    platform.renderer->renderFrame(*platform.stage);
    StraightPixels shot = platform.renderer->readScreen();
    std::vector<bool> ink(size_t(shot.width), false);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if ((shot.at(x, y) & 0xffffff) > 0x404040) ink[size_t(x)] = true;
    return ink;
}
int firstInkRun(const std::vector<bool>& ink) {
    size_t x = 0;
    while (x < ink.size() && !ink[x]) ++x;
    size_t from = x;
    while (x < ink.size() && ink[x]) ++x;
    return int(x - from);
}
}  // namespace

// Control characters have no glyph: a name laid out shows the letters around them only.
TEST(TextFields, ControlCharactersInANameAreDropped) {
    auto platform = Platform::forTests(200, 60);
    TextField clean(200, 40), dirty(200, 40);
    clean.setText("Bob Lee");
    dirty.setText("\x07" "Bob\t Lee\x1F\x7F\xC2\x85\xE2\x80\x8F");
    EXPECT_DOUBLE_EQ(dirty.textWidth(), clean.textWidth());
    EXPECT_EQ(inkColumns(*platform, "\x01" "Bob\x02" " Lee"), inkColumns(*platform, "Bob Lee"));
}

// A Hebrew name reads from the right: alef then vav is drawn with the narrow vav on
// the left; Arabic letters are joined (lam and alef make one narrower sign).
TEST(TextFields, RightToLeftNamesAreShapedAndRunFromTheRight) {
    auto platform = Platform::forTests(200, 60);
    const std::string alef = "\xD7\x90", vav = "\xD7\x95";
    int alefWidth = firstInkRun(inkColumns(*platform, alef)), vavWidth = firstInkRun(inkColumns(*platform, vav));
    ASSERT_GT(alefWidth, 2 * vavWidth);
    EXPECT_EQ(firstInkRun(inkColumns(*platform, alef + vav)), vavWidth);
    TextField lam(200, 40), alefArabic(200, 40), joined(200, 40);
    lam.setText("\xD9\x84");
    alefArabic.setText("\xD8\xA7");
    joined.setText("\xD9\x84\xD8\xA7");
    EXPECT_LT(joined.textWidth(), lam.textWidth() + alefArabic.textWidth());
}
