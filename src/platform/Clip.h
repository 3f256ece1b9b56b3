#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"
#include "platform/Symbol.h"

namespace kolvaro {

class ArtLibrary;
class TextField;

// An instance of an art symbol: 1-based frames, optional labels, named children.
// Changing the frame replaces the children that belong to the frame; children
// shown in every frame, and children added by code, stay.
class Clip : public DisplayObject {
public:
    Clip(std::shared_ptr<const SymbolDef> symbol, ArtLibrary* library);

    const std::string& symbolName() const { return symbol_->name; }
    int currentFrame() const { return frame_; }
    int totalFrames() const { return static_cast<int>(symbol_->frames.size()); }
    const std::string& currentLabel() const { return symbol_->frames[static_cast<size_t>(frame_ - 1)].label; }

    // Frame numbers outside 1..totalFrames are clamped; an unknown label changes nothing.
    void gotoAndStop(int frame);
    bool gotoAndStop(const std::string& label);
    void nextFrame();  // stays on the last frame
    void prevFrame();  // stays on the first frame

    // Named children of the current frame (or of every frame); null when absent.
    std::shared_ptr<Clip> clip(const std::string& childName) const;
    std::shared_ptr<TextField> textField(const std::string& childName) const;

private:
    DisplayObject::Ptr build(const ItemDef& item);
    void showFrame(int frame);

    std::shared_ptr<const SymbolDef> symbol_;
    ArtLibrary* library_;
    int frame_ = 0;
    std::vector<std::weak_ptr<DisplayObject>> underNodes_, frameNodes_, overNodes_;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace kolvaro
