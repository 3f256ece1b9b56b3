#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/PictureService.h"

namespace kolvaro {

class EventQueue;

// Pictures a test scripts: files by address (PNG or JPEG bytes, decoded as the device
// decodes them), every load and decode recorded; an unknown address fails. Held
// answers wait until the test releases them.
class ScriptedPictures : public PictureService {
public:
    explicit ScriptedPictures(EventQueue& events) : events_(events) {}
    void load(const std::string& address, Done done) override;
    void decode(std::string bytes, Done done) override;

    std::map<std::string, std::string> files;
    std::vector<std::string> loads;
    int decodes = 0;
    bool hold = false;
    size_t held() const { return held_.size(); }
    void releaseAll();

    // A PNG of the given size in one colour (straight ARGB).
    static std::string png(int width, int height, uint32_t argb);

private:
    void answer(std::string bytes, Done done);
    EventQueue& events_;
    std::vector<std::pair<std::string, Done>> held_;
};

}  // namespace kolvaro
