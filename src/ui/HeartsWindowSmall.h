#pragma once

#include "ui/MenuWindow.h"

namespace kolvaro {

// The one-life window: sells one life for sheriff stars through the server purchase,
// with a rising "+1" on success. It stays open so that lives can be bought one after
// another; Buy takes no press while its purchase waits or its "+1" rises, and takes
// presses again after a refusal, a failed gate or a lost connection.
class HeartsWindowSmall : public MenuWindow {
public:
    static constexpr int kHeartPrice = 100;  // sheriff stars per life
    static constexpr int kHeartsNumber = 1;  // lives per purchase

    explicit HeartsWindowSmall(UiContext& root);

    // A purchase of this window waits for its answer, or its "+1" still rises.
    bool busy() const;
    // A one-message dialog stands over the window: its own close button then gives way
    // to the dialog's.
    void dialogOver(bool covered);

private:
    bool isOpen() const override;
    void buy();
    void riseBadge();
    void badgeDone();

    bool badgeRising_ = false;
};

}  // namespace kolvaro
