/*
 * Turns scripted bytes into decoded pictures and hands them over through the event queue. Loads
 * and decodes meet in one answering step, which either posts the result or keeps it until the test
 * releases it.
 */
#include "support/ScriptedPictures.h"

#include "platform/EventQueue.h"

namespace kolvaro {

void ScriptedPictures::load(const std::string& address, Done done) {
    loads.push_back(address);
    auto it = files.find(address);
    answer(it != files.end() ? it->second : std::string(), std::move(done));
}

void ScriptedPictures::decode(std::string bytes, Done done) {
    ++decodes;
    answer(std::move(bytes), std::move(done));
}

void ScriptedPictures::answer(std::string bytes, Done done) {
    if (hold) {
        held_.emplace_back(std::move(bytes), std::move(done));
        return;
    }
    events_.post([bytes = std::move(bytes), done = std::move(done)] {
        // Empty bytes stand for an unknown address, and like undecodable ones they reach the
        // callback as a null picture.
        auto pixels = bytes.empty() ? std::nullopt : decodePicture(bytes);
        done(pixels ? std::make_shared<const PixelBuffer>(std::move(*pixels)) : nullptr);
    });
}

void ScriptedPictures::releaseAll() {
    auto answers = std::move(held_);
    held_.clear();
    // The hold must end before the loop, or each answer would go straight back into the held list.
    hold = false;
    for (auto& [bytes, done] : answers) answer(std::move(bytes), std::move(done));
}

std::string ScriptedPictures::png(int width, int height, uint32_t argb) {
    PixelBuffer pixels(width, height);
    std::vector<uint32_t> row(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    pixels.loadStraight(row.data(), width * 4);
    return encodePng(pixels);
}

}  // namespace kolvaro
