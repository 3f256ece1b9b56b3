#pragma once

#include <memory>

#include "level/Boosters.h"
#include "platform/Bitmap.h"
#include "platform/Clip.h"

namespace kolvaro {

class Main;

// One reel of the pre-level draw: its scrolling strip, the picture of the kind it
// drew, its question mark and its draw button with the tier's price. The reel counts
// frames, not time: a spin takes 35 frames whatever the frame rate.
//
// The strip is drawn through the reel's window: a picture of the strip art is made
// once and each frame the part of it the window shows is copied into the window's
// picture, so the strip never spills over the rest of the window.
class BoosterReel {
public:
    static constexpr int kStartSpeed = 50;
    static constexpr int kStopSpeed = 15;
    static constexpr int kWrapY = 650;
    static constexpr double kPictureFromY = -140;
    static constexpr int kBronzePrice = 15, kSilverPrice = 25, kGoldPrice = 50;

    enum class Step { Still, Rolled, Knocked, Stopped };

    BoosterReel(Main& root, BoosterTier tier, ClipPtr reel, ClipPtr button);

    // The reel as the draw stage opens, with the kind already waiting in its slot (0: none).
    void setUp(BoosterKind waiting);
    // A draw begins: the strip runs from where it stood, the button pulses, bronze turns paid.
    void start();
    // One frame of a started reel; Stopped in the frame it comes to rest.
    Step step();
    // The picture of a kind: dropped in from above, or standing at rest.
    void showKind(BoosterKind kind, bool drop);

    BoosterTier tier() const { return tier_; }
    int price() const { return price_; }
    int speed() const { return speed_; }
    bool spinning() const { return speed_ > 0; }
    bool started() const { return started_; }
    double stripY() const { return stripY_; }
    bool stripShown() const { return view_ && view_->visible; }
    const ClipPtr& reel() const { return reel_; }
    const ClipPtr& button() const { return button_; }
    // Identifies this reel's purchase in the queue; it outlives the window while one waits.
    const std::shared_ptr<int>& control() const { return control_; }

private:
    void makeStripView();
    void drawStrip();
    void showStrip(bool shown);
    void showPriceFace();
    void showLabelFace(const std::string& label);
    ClipPtr picture() const;

    Main& root_;
    BoosterTier tier_;
    ClipPtr reel_, button_;
    double buttonScale_ = 1;
    int price_ = 0;
    int speed_ = 0;
    bool started_ = false;
    double stripY_ = kPictureFromY;
    BitmapDataPtr strip_;           // the strip art, drawn once
    double stripTop_ = 0, stripLeft_ = 0;
    std::shared_ptr<Bitmap> view_;  // what the reel's window shows of the strip
    std::shared_ptr<int> control_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
