#include <gtest/gtest.h>

#include "platform/FontLibrary.h"
#include "platform/MediaSession.h"
#include "platform/Log.h"
#include "support/TestDoubles.h"
#include "platform/TextField.h"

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
