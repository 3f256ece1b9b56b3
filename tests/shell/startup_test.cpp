/*
 * Runs the start of Main and the splash that hands over to it, and checks the first state, the log
 * order, the fit to the screen, the text file and the saved queue. r.start() does a whole start,
 * while r.make() gives a Main that has not started, so a test can set fields first or feed
 * processXML by hand. Results that start-up asks for wait as events until r.frame() delivers them.
 * Order is checked through Root::logIndex, which gives -1 for a line that was not logged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ShellFixture.h"
#include "net/ServerConnect.h"
#include "platform/TextField.h"
#include "shell/Preloader.h"

using namespace kolvaro;
using kolvaro::test::Root;

TEST(StartUp, FirstStartWithoutSaveGivesTheFirstStartState) {
    Root r;
    Main& m = r.start();
    // heartTime counts whole seconds, so the clock's milliseconds are divided by 1000. The 1200
    // added below puts the next heart time twenty minutes ahead.
    int64_t now = r.clock().wallMs() / 1000;
    EXPECT_EQ(m.wallet.moneyCounter, 250);
    EXPECT_EQ(m.lives.heart, 5);
    EXPECT_EQ(m.lives.heartMax, 5);
    EXPECT_EQ(m.lives.heartTime, now + 1200);
    EXPECT_EQ(m.progress.starsArray[1], 2);
    for (size_t i = 0; i < 96; ++i) {
        if (i != 1) { EXPECT_EQ(m.progress.starsArray[i], 1) << i; }
        EXPECT_EQ(m.progress.boostersArray[i], (std::array<int, 3>{0, 0, 0})) << i;
        EXPECT_EQ(m.progress.survivalArray[i], 0) << i;
        // The arrays have 96 entries, but only 1 to 48 get a time. Entry 0 and entries 49 to 95
        // must not be above zero.
        bool level = i >= 1 && i <= 48;
        EXPECT_EQ(m.progress.timeArray[i] > 0, level) << i;
    }
    EXPECT_TRUE(m.sound.gameSound);
    EXPECT_TRUE(m.sound.gameMusic);
    EXPECT_EQ(m.identity.socialID, "device");
    EXPECT_EQ(m.progress.gamePlay, 1);
    EXPECT_TRUE(m.ratePrompt.rateApp);
    EXPECT_TRUE(m.wallet.saleSign);
    EXPECT_EQ(ServiceSettings::platform, "ANDROID");
    EXPECT_FALSE(ServerSession::login);
    EXPECT_TRUE(r.sound().ambient);
}

TEST(StartUp, LogsItsLinesInOrderAndCompletesNothingAsynchronouslyInside) {
    Root r;
    Main& m = r.start();
    // Nothing that start-up asked for has arrived yet: no text, no device id, no title screen.
    EXPECT_FALSE(m.mainMenuOnStage());
    EXPECT_EQ(m.identity.deviceID, "");
    EXPECT_EQ(m.texts.text("level"), "");
    EXPECT_EQ(r.platform->events.pending(), 2u);  // the text file and the device id
    long device = Root::logIndex("DEVICE ID: "), levels = Root::logIndex("LEVEL ARRAY: "),
         done = Root::logIndex("START-UP DONE");
    // This rules out -1 for the first line, and the two strict comparisons after it then prove
    // that the other lines were logged as well.
    EXPECT_GE(device, 0);
    EXPECT_LT(device, levels);
    EXPECT_LT(levels, done);
    EXPECT_EQ(Root::logIndex("LANG: "), -1);

    // One frame delivers both waiting events, so the texts, the device id and the title screen all
    // come after START-UP DONE.
    r.frame();
    EXPECT_TRUE(m.mainMenuOnStage());
    EXPECT_GT(Root::logIndex("LANG: "), done);
    EXPECT_EQ(m.texts.text("level"), "Level");
    EXPECT_EQ(m.identity.deviceID, "0123456789abcdef0123456789abcdef");
    // The menu music starts with the title screen, once.
    ASSERT_EQ(r.sound().calls.size(), 1u);
    EXPECT_EQ(r.sound().calls[0].asset, "MenuMusic");
    EXPECT_TRUE(m.faderOnStage());
}

TEST(StartUp, NeverLogsTheDeviceIdWhole) {
    Root r;
    r.start();
    r.frame();
    // Looks for the first 20 of the id's 32 characters, so a line that holds most of the id fails
    // as well as one that holds all of it.
    for (const auto& line : Log::captured()) EXPECT_EQ(line.find("0123456789abcdef0123"), std::string::npos) << line;
    // Some line does show the beginning of the id, so the loop above does not pass merely because
    // nothing was logged.
    EXPECT_GE(Root::logIndex("0123"), 0);
}

TEST(StartUp, RunsOnce) {
    Root r;
    Main& m = r.start();
    size_t handlers = r.platform->app.frameHandlers();
    // A first start sets gamePlay to 1, so 7 serves as a mark that a second run of the start would
    // overwrite.
    m.progress.gamePlay = 7;
    m.start();
    EXPECT_EQ(m.progress.gamePlay, 7);
    // An equal count shows that the second call registered no further frame handler, which would
    // otherwise do the work of a frame twice.
    EXPECT_EQ(r.platform->app.frameHandlers(), handlers);
}

TEST(StartUp, PlatformAndCanvasFitFollowTheScreen) {
    struct Case {
        const char* os;
        int w, h;
        const char* platform;
        double deltaX, deltaY, scale;
    };
    // The scale is the larger of width / 960 and height / 640, and the delta is the canvas length
    // the other axis then needs beyond its design size. For 2048x1536 the ratios are 2.13 and 2.4,
    // so the scale is 2.4, and 1536 * 960 / 2048 - 640 gives a deltaY of 80. Screens wider than
    // 3:2, such as 1920x1080, get a deltaX instead. A desktop counts as ANDROID.
    const Case cases[] = {
        {"ios", 2048, 1536, "IPAD", 0, 80, 2.4},
        {"ios", 1536, 2048, "IPAD", 0, 80, 2.4},  // sides in either order
        {"ios", 2732, 2048, "IPAD", 0, 2048.0 * 960 / 2732 - 640, 2048.0 / 640},
        {"ios", 1024, 768, "IPAD", 0, 80, 1.2},
        {"ios", 1136, 640, "IPHONE", 1136.0 * 640 / 640 - 960, 0, 1136.0 / 960},
        {"android", 2048, 1536, "ANDROID", 0, 80, 2.4},
        {"desktop", 1920, 1080, "ANDROID", 640.0 * 16 / 9 - 960, 0, 2},
        {"desktop", 960, 640, "ANDROID", 0, 0, 1},
    };
    for (const auto& c : cases) {
        Root r;
        r.platform->device.os = c.os;
        r.platform->device.screenWidth = c.w;
        r.platform->device.screenHeight = c.h;
        Main& m = r.start();
        SCOPED_TRACE(std::string(c.os) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ServiceSettings::platform, c.platform);
        // The longer side is always taken as X, so a device that reports itself upright gets the
        // same layout.
        EXPECT_EQ(m.screen.realX, std::max(c.w, c.h));
        EXPECT_EQ(m.screen.realY, std::min(c.w, c.h));
        EXPECT_NEAR(m.screen.levelDeltaX, c.deltaX, 1e-9);
        EXPECT_NEAR(m.screen.levelDeltaY, c.deltaY, 1e-9);
        EXPECT_NEAR(m.screen.levelScale, c.scale, 1e-9);
        // The centre of the 960x640 design canvas stays the same whatever the screen.
        EXPECT_EQ(m.screen.levelX, 480);
        EXPECT_EQ(m.screen.levelY, 320);
    }
}

TEST(StartUp, LanguageSectionIsChosenByThePrimarySubtag) {
    // Only the English section has the "only" text, which shows whether a lookup in the Russian
    // section falls back to English.
    const std::string file =
        "<xml><!-- texts --><en_US><level>Level</level><only>English only</only></en_US>"
        "<ru><level>Uroven</level></ru></xml>";
    struct Case {
        const char* device;
        const char* lang;
        const char* level;
        const char* only;
    };
    // The part before "-" or "_" is compared as a whole and without regard to case. "RU_ru"
    // therefore selects ru, while "rus" merely begins with the same letters and gets en_US, as do
    // unknown languages and an empty one.
    const Case cases[] = {
        {"en_US", "en_US", "Level", "English only"}, {"en", "en_US", "Level", "English only"},
        {"de", "en_US", "Level", "English only"},    {"de-DE", "en_US", "Level", "English only"},
        {"", "en_US", "Level", "English only"},      {"rus", "en_US", "Level", "English only"},
        {"ru", "ru", "Uroven", ""},                  {"ru-RU", "ru", "Uroven", ""},
        {"ru_RU", "ru", "Uroven", ""},               {"RU_ru", "ru", "Uroven", ""},
    };
    for (const auto& c : cases) {
        Root r;
        r.platform->device.language = c.device;
        // make() does not run the start, so the text file's content can be handed straight to
        // processXML.
        Main& m = r.make();
        m.processXML(true, file);
        SCOPED_TRACE(c.device);
        EXPECT_EQ(m.texts.lang, c.lang);
        EXPECT_EQ(m.texts.text("level"), c.level);
        EXPECT_EQ(m.texts.text("only"), c.only);  // no fallback to English
        EXPECT_EQ(m.texts.text("missing"), "");
    }
}

TEST(StartUp, RussianDeviceWithoutRussianSectionGetsEmptyTexts) {
    Root r;
    r.platform->device.language = "ru-RU";
    Main& m = r.make();
    // The section follows from the device's language alone, not from what the file contains, so
    // the lookup finds nothing instead of the English text. The title screen opens all the same.
    m.processXML(true, "<xml><en_US><level>Level</level></en_US></xml>");
    EXPECT_EQ(m.texts.text("level"), "");
    EXPECT_TRUE(m.mainMenuOnStage());
}

TEST(StartUp, TextsComeWithoutTheSpaceAroundThemInTheFile) {
    Root r;
    Main& m = r.make();
    // Tabs, line ends and blanks are cut from both ends of a text but kept inside it. A text of
    // blanks only ends up empty, which text() does not tell apart from an unknown key.
    m.processXML(true,
                 "<xml><en_US>\n  <play>\n    Play\n  </play>\n  <two>\tTwo words \r\n</two>\n"
                 "  <inner>Line one\nline two</inner><blank>   </blank></en_US></xml>");
    EXPECT_EQ(m.texts.text("play"), "Play");
    EXPECT_EQ(m.texts.text("two"), "Two words");
    EXPECT_EQ(m.texts.text("inner"), "Line one\nline two") << "space inside a text stays";
    EXPECT_EQ(m.texts.text("blank"), "");
}

// The splash shows a clear message when the text file is unusable, and the title screen never opens.
TEST(StartUp, UnusableTextFileIsShownOnTheSplash) {
    struct Case {
        bool ok;
        const char* text;
        const char* why;
    };
    // With ok false the text is never judged as XML. An empty file that was read well is a parse
    // error, and a well-formed file still fails if its root is not <xml>.
    const Case cases[] = {
        {false, "", "cannot be read"},
        {true, "<xml><en_US><level>Level</en_US></xml>", "is not valid XML"},
        {true, "", "is not valid XML"},
        {true, "<texts><en_US/></texts>", "has no <xml> root"},
    };
    for (const auto& c : cases) {
        Root r;
        auto splash = std::make_shared<Preloader>(*r.platform);
        r.platform->stage->addChild(splash);
        splash->start();
        // The splash makes its Main on frame 181, so main() would still be null one frame earlier.
        for (int i = 0; i < 181; ++i) r.frame();
        ASSERT_TRUE(splash->main());
        Main& m = *splash->main();
        m.processXML(c.ok, c.text);
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(m.mainMenuOnStage());
        EXPECT_GE(Root::logIndex(std::string("TEXT FILE ERROR: xml/textEng.xml ") + c.why), 0);
        bool shown = false;
        // The message can stand in any text field among the splash's children. The cast gives null
        // for children of other types, and those are skipped.
        for (const auto& child : splash->children())
            if (auto field = std::dynamic_pointer_cast<TextField>(child))
                shown |= field->text().find(c.why) != std::string::npos;
        EXPECT_TRUE(shown);
        EXPECT_EQ(m.texts.text("level"), "");
    }
}

TEST(Splash, HandsOverOnFrame181AndQuitsOnlyWhileShowing) {
    Root r;
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    for (int i = 0; i < 180; ++i) r.frame();
    EXPECT_FALSE(splash->main());
    r.frame();
    ASSERT_TRUE(splash->main());
    EXPECT_EQ(splash->main()->parent(), splash.get());
    EXPECT_TRUE(splash->main()->started());
    // The root's own space is the design canvas.
    Point centre = splash->main()->localToGlobal({480, 320});
    EXPECT_NEAR(centre.x, 480, 1e-9);
    EXPECT_NEAR(centre.y, 320, 1e-9);
    // Main has taken over by now, so the event that quits the app during the splash no longer
    // does.
    r.platform->app.dispatch(AppEvent::Background);
    EXPECT_FALSE(r.platform->device.quitRequested());
}

// The start makes no art: the splash's own is made on the worker, and its picture,
// fitted to the display, shows from the frame that takes it in.
TEST(Splash, ItsArtIsMadeOnTheWorkerAndShownWhenTakenIn) {
    Root r;
    r.platform->stage->resize(2400, 1080);
    // Art already in the cache would be at hand at once, so it is cleared to make the worker
    // produce the picture.
    r.platform->art->clearCache();
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    EXPECT_EQ(splash->numChildren(), 0u) << "the splash's art was made in the start";
    int frames = 0;
    // The worker runs in real time while frames are stepped by the test, so each round sleeps 5 ms
    // before its frame. The limit of 180 frames keeps the loop short of the handover.
    for (; splash->numChildren() == 0 && frames < 180; ++frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the worker's time
        r.frame();
    }
    ASSERT_EQ(splash->numChildren(), 1u);
    EXPECT_GE(frames, 1);
    const DisplayObject& picture = *splash->children()[0];
    // The picture is scaled to the height, 1080 / 640 = 1.6875, which makes it 1620 wide. The
    // remaining 780 of the 2400 are split evenly, so x is 390.
    EXPECT_DOUBLE_EQ(picture.scaleX, 1080.0 / 640);
    EXPECT_DOUBLE_EQ(picture.x, (2400 - 960 * 1080.0 / 640) / 2);
    EXPECT_DOUBLE_EQ(picture.y, 0);
    // Starts from the frames already run, so the total comes to 181 whatever the worker needed. If
    // the picture came after 3 frames, 178 more run here.
    for (int i = frames; i <= 180; ++i) r.frame();
    EXPECT_TRUE(splash->main());
    // After the handover the splash's art is no longer held in the cache.
    EXPECT_FALSE(r.platform->art->loaded("Splash"));
    splash.reset();
    r.platform->art->clearCache();
}

TEST(Splash, GoingToTheBackgroundDuringTheSplashQuits) {
    Root r;
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    // 100 frames are well short of the 181 the splash lasts, so it is still showing when the event
    // arrives.
    for (int i = 0; i < 100; ++i) r.frame();
    r.platform->app.dispatch(AppEvent::Background);
    EXPECT_TRUE(r.platform->device.quitRequested());
    EXPECT_FALSE(splash->main());
}

TEST(Splash, RootFollowsAResizedWindow) {
    Root r;
    auto splash = std::make_shared<Preloader>(*r.platform);
    r.platform->stage->addChild(splash);
    splash->start();
    for (int i = 0; i < 181; ++i) r.frame();
    r.platform->stage->resize(1920, 1080);
    // The new size is checked after a frame has run, and the canvas centre then lies at half of
    // 1920x1080.
    r.frame();
    Point centre = splash->main()->localToGlobal({480, 320});
    EXPECT_NEAR(centre.x, 960, 1e-9);
    EXPECT_NEAR(centre.y, 540, 1e-9);
}

TEST(StartUp, VerticalAlignCentresTheTextLine) {
    TextField empty(100, 40);
    empty.y = 5;
    Main::verticalAlignTextField(empty);
    // The field moves down from where it stands: 5 plus half of the height 40 is 25.
    EXPECT_EQ(empty.y, 25);  // no text: half the field

    TextField line(200, 40);
    line.fontSize = 16;
    line.setText("Level");
    double h = line.textHeight();
    Main::verticalAlignTextField(line);
    EXPECT_EQ(line.y, std::round(line.y));
    // The line's middle should lie at 20, half the field's height. Rounding y to a whole pixel may
    // shift it by up to half a pixel.
    EXPECT_LE(std::abs(line.y + h / 2 - 20), 0.5 + 1e-9);

    // Halves go downward on the screen: a surplus of 21 px (or -21 px) moves by 11 (or -10).
    for (double surplus : {21.0, -21.0}) {
        TextField half(200, h + surplus);
        half.fontSize = 16;
        half.setText("Level");
        ASSERT_EQ(half.textHeight(), h);
        Main::verticalAlignTextField(half);
        // This is floor(x + 0.5): 10.5 becomes 11 and -10.5 becomes -10. std::round would give -11
        // for the second, as it takes halves away from zero.
        EXPECT_EQ(half.y, surplus > 0 ? 11 : -10) << surplus;
    }
}

// The saved offline queue is restored before the first connection; a queue that is not Base64 is dropped and start-up goes on.
TEST(StartUp, SavedOfflineQueueIsRestoredBeforeTheFirstConnection) {
    struct Case {
        const char* saved;
        std::vector<uint8_t> queued;
        const char* logged;  // the line a queue that is not restored leaves
    };
    const Case cases[] = {
        // One result report: level 12, score 3450, 2 stars, 5 badges.
        {"AAAAFggOEhJyEAgMEPoaGAIggMjw1ZkqKAU=",
         {0, 0, 0, 22, 8, 14, 18, 18, 114, 16, 8, 12, 16, 250, 26, 24, 2, 32, 128, 200, 240, 213, 153, 42, 40, 5},
         nullptr},
        {"AAAABAoCCAE=", {}, "THE REST IS NOT A REPORT FRAME"},  // field 1 is no command number
        {"not base64!", {}, "SAVED QUEUE IS NOT BASE64"},
    };
    for (const auto& c : cases) {
        Root r;
        Main& m = r.make();
        // Set between make() and start(), because the start is what restores the queue from this
        // string.
        m.identity.collectBytesString = c.saved;
        m.start();
        SCOPED_TRACE(c.saved);
        ASSERT_TRUE(m.services.serverConnect);
        // For the two rows that are dropped the expected queue is empty, so no part of the
        // unusable bytes may stay behind.
        EXPECT_EQ(m.services.serverConnect->collectBytes, c.queued);
        long restored = Root::logIndex("UPDATE COLLECT BYTES"), connect = Root::logIndex("CONNECT: ");
        ASSERT_GE(connect, 0);
        if (c.queued.empty()) {
            EXPECT_GE(Root::logIndex(c.logged), 0);
        } else {
            EXPECT_GE(restored, 0);
            // A queue restored only after connecting would come too late for what is sent on that
            // first connection.
            EXPECT_LT(restored, connect);
        }
        EXPECT_TRUE(m.started());
        EXPECT_GE(Root::logIndex("START-UP DONE"), 0);
    }
}
