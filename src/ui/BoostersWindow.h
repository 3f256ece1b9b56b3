#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "level/Boosters.h"
#include "platform/Clip.h"

namespace kolvaro {

struct UiContext;
class SoundManager;

// The booster catalogue: every kind of one tier as a grid of pictures, and what the
// picture tapped gives. Tabs switch between the gold, silver and bronze grids; Close
// goes back to the pre-level window's draw stage. It changes no game state.
class BoostersWindow {
public:
    // Grid cells: seven to a row, 95 px apart, the first centred at (-285, -90).
    static constexpr int kColumns = 7;
    static constexpr double kLeft = -285, kTop = -90, kPitch = 95;
    // A press counts for a picture whose centre is nearer than this on both axes.
    static constexpr double kReach = 40;

    explicit BoostersWindow(UiContext& root);
    ~BoostersWindow();
    BoostersWindow(const BoostersWindow&) = delete;
    BoostersWindow& operator=(const BoostersWindow&) = delete;

    ClipPtr graphics;

    // The grid layer of a tier ("goldenList", "silverList", "bronzeList") and its
    // picture buttons, kind k at index k - 1.
    const DisplayObject::Ptr& list(BoosterTier tier) const { return lists_[static_cast<size_t>(tier)]; }
    const std::vector<ClipPtr>& buttons(BoosterTier tier) const { return arrays_[static_cast<size_t>(tier)]; }

private:
    void makeGrid(BoosterTier tier);
    void attachTab(const char* name, BoosterTier tier);
    void attachClose();
    void gridPressed(BoosterTier tier, PointerEvent& event);
    void showTier(BoosterTier tier);
    void showHint(BoosterTier tier, BoosterKind kind);
    void close();
    void setMessage(const std::string& text);
    bool isOpen() const;
    void feedback(const DisplayObject::Ptr& control, std::function<void()> action);

    UiContext* root_;
    double messageTop_ = std::nan("");  // the message field's place in the art
    std::array<DisplayObject::Ptr, 3> lists_;       // by tier
    std::array<std::vector<ClipPtr>, 3> arrays_;   // by tier
    std::vector<std::pair<ClipPtr, int>> tabs_;  // each tab with its listener
    std::unique_ptr<SoundManager> soundManager_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
