#pragma once

#include "platform/Clip.h"
#include "platform/DisplayObject.h"

namespace kolvaro {

struct Platform;

// The rising number of a gain or a fine: a BonusScoreMC or FineScoreMC whose digit
// clips `hundred`, `ten` and `one` show a digit d on frame d + 1 and whose `sign`
// shows the sign on frame 11. The clip is drawn once into a bitmap, and the bitmap
// is what rises.
class ScorePopup {
public:
    static constexpr int kSignFrame = 11;
    static constexpr double kMaxShown = 999;  // three digit clips

    // Digit frames of a shown amount (its absolute value, whole, at most 999):
    // the first clip holds the leading digit, unused clips are hidden (frame 0).
    struct Digits {
        int hundred = 0, ten = 0, one = 0;
    };
    static Digits digitsOf(double amount);

    // The popup clip of an amount, its digits set and, for a badge pickup, the badge icon.
    static ClipPtr build(Platform& platform, double amount, bool gain, bool badgeIcon);
    // The clip drawn into a bitmap, in a holder whose origin is the clip's origin.
    static DisplayObject::Ptr flatten(Platform& platform, Clip& popup);
};

}  // namespace kolvaro
