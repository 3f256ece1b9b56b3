#pragma once

#include <memory>

#include "level/Boosters.h"
#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;

// One reel of the pre-level draw: its scrolling strip, the picture of the kind it
// drew, its question mark and its draw button with the tier's price. The reel counts
// frames, not time: a spin takes 35 frames whatever the frame rate.
//
// The strip and the picture stand in a holder that clips them to the reel's window,
// so neither spills over the rest of the pre-level window.
class BoosterReel {
public:
    static constexpr int kStartSpeed = 50;
    static constexpr int kStopSpeed = 15;
    static constexpr int kWrapY = 650;
    static constexpr double kPictureFromY = -140;
    static constexpr int kBronzePrice = 15, kSilverPrice = 25, kGoldPrice = 50;

    enum class Step { Still, Rolled, Knocked, Stopped };

    BoosterReel(UiContext& root, BoosterTier tier, ClipPtr reel, ClipPtr button);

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
    bool stripShown() const;
    const ClipPtr& reel() const { return reel_; }
    const ClipPtr& button() const { return button_; }
    // The strip art and the picture of the kind drawn, in the reel's window.
    ClipPtr strip() const;
    ClipPtr picture() const;
    // Identifies this reel's purchase in the queue; it outlives the window while one waits.
    const std::shared_ptr<int>& control() const { return control_; }

private:
    void placeInWindow();
    void drawStrip();
    void showStrip(bool shown);
    void showPriceFace();
    void showLabelFace(const std::string& label);

    UiContext& root_;
    BoosterTier tier_;
    ClipPtr reel_, button_;
    double buttonScale_ = 1;
    int price_ = 0;
    int speed_ = 0;
    bool started_ = false;
    double stripY_ = kPictureFromY;
    DisplayObject::Ptr window_;  // clips the strip and the picture
    double stripRestY_ = 0;      // the strip art's own place in the reel
    std::shared_ptr<int> control_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
