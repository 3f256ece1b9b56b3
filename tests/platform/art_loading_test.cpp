#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ArtFolder.h"
#include "platform/ArtLibrary.h"
#include "support/ArtPictures.h"
#include "platform/Clip.h"

using namespace kolvaro;

namespace {

// Art drawn as a picture (a lone rectangle would be kept as a colour).
const char* kRedDot = "<circle cx='5' cy='5' r='5' fill='#ff0000'/>\n";
const char* kBlueDot = "<circle cx='5' cy='5' r='4' fill='#0000ff'/>\n";
const char* kPlacesLeaf = "<g k:name='leaf' k:symbol='Leaf' transform='translate(5,0)'/>\n";

void waitForTheWorker(ArtLibrary& library) {
    for (int i = 0; i < 5000 && !library.adoptLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct Residence : ::testing::Test {
    ArtFolder folder;
    ArtLibrary library{folder.dir, 1.0};
    Residence() {
        folder.write("Red", kRedDot);
        folder.write("Blue", kBlueDot);
        folder.write("Leaf", kRedDot);
        folder.write("Holder", kPlacesLeaf);
        folder.write("Unasked", kBlueDot);
    }
    ~Residence() override { library.clearCache(); }
};

}  // namespace

// A released symbol is forgotten at once; its picture goes when the last clip showing it does.
TEST_F(Residence, AReleasedSymbolsPictureGoesWithTheLastClipShowingIt) {
    library.load({"Red", "Blue"});
    std::weak_ptr<const Image> red = firstPictureOf(library, "Red"), blue = firstPictureOf(library, "Blue");
    ASSERT_FALSE(red.expired());
    auto shown = library.create("Red");
    library.release({"Red"});
    EXPECT_FALSE(library.loaded("Red"));
    EXPECT_TRUE(library.loaded("Blue"));
    EXPECT_FALSE(red.expired()) << "a clip still shows it";
    shown.reset();
    library.release({});
    EXPECT_TRUE(red.expired());
    EXPECT_FALSE(blue.expired());
    // Asked for again, it is made anew.
    EXPECT_FALSE(firstPictureOf(library, "Red").expired());
}

// What a symbol that stays places stays with it; released together, both go.
TEST_F(Residence, ASymbolPlacedByOneThatStaysStays) {
    library.load({"Holder"});
    EXPECT_TRUE(library.loaded("Leaf"));
    library.release({"Leaf"});
    EXPECT_TRUE(library.loaded("Leaf"));
    library.release({"Holder", "Leaf"});
    EXPECT_FALSE(library.loaded("Holder"));
    EXPECT_FALSE(library.loaded("Leaf"));
}

// The worker loads what it is asked for and what that places; what is asked while it
// works is loaded after, and nothing else.
TEST_F(Residence, TheWorkerLoadsWhatItIsAskedAndWhatThatPlaces) {
    library.loadInBackground({"Holder"});
    library.loadInBackground({"Red"});
    waitForTheWorker(library);
    EXPECT_FALSE(library.loading());
    for (const char* name : {"Holder", "Leaf", "Red"}) EXPECT_TRUE(library.loaded(name)) << name;
    for (const char* name : {"Blue", "Unasked"}) EXPECT_FALSE(library.loaded(name)) << name;
    EXPECT_NEAR(library.create("Holder")->localBounds().width, 10, 1e-9);
}

// Loading a symbol while the worker runs waits only for that symbol: what was released
// meanwhile is not taken in, and what else the worker was asked for is still made, on a worker.
TEST_F(Residence, LoadingWhileTheWorkerRunsTakesNothingReleasedAndLeavesTheRestToTheWorker) {
    library.loadInBackground({"Red", "Blue", "Holder", "Unasked"});
    library.release({"Blue", "Unasked"});
    library.load({"Red"});
    EXPECT_TRUE(library.loaded("Red"));
    waitForTheWorker(library);
    EXPECT_FALSE(library.loading());
    for (const char* name : {"Blue", "Unasked"}) EXPECT_FALSE(library.loaded(name)) << name << " was released";
    for (const char* name : {"Holder", "Leaf"}) EXPECT_TRUE(library.loaded(name)) << name << " was still asked for";
}

// A symbol asked for while the worker runs is taken from it, made next: asked last
// of a long list (and one that places another), each is still made once.
TEST_F(Residence, WhatIsAskedForWhileTheWorkerRunsIsTakenFromIt) {
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back("Dot" + std::to_string(i));
        folder.write(many.back(), i % 2 ? kRedDot : kBlueDot);
    }
    many.push_back("Holder");
    const uint64_t before = ArtLibrary::piecesMade();
    library.loadInBackground(many);
    EXPECT_NEAR(library.create("Holder")->localBounds().width, 10, 1e-9);
    EXPECT_TRUE(library.loaded("Leaf"));
    library.load({"Dot39", "Dot38"});
    waitForTheWorker(library);
    for (const auto& name : many) EXPECT_TRUE(library.loaded(name)) << name;
    const uint64_t made = ArtLibrary::piecesMade() - before;
    library.clearCache();
    const uint64_t once = ArtLibrary::piecesMade();
    many.push_back("Leaf");
    library.load(many);
    EXPECT_EQ(made, ArtLibrary::piecesMade() - once);
}
