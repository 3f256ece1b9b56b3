#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/PixelBuffer.h"

namespace kolvaro {

class Renderer;

// A still picture made once at the screen's own pixels: square tiles of device
// pixels, only those that hold something, laid on the screen's grid of tiles.
// Drawn at the scale it was made for, its tiles land on whole pixels (the
// node's origin rounded to the pixel that keeps the phase it was made with) and
// are copied; opaque tiles hide what lies under them. Drawn any other way, each
// tile is filtered like any picture.
class TiledPicture : public DisplayObject {
public:
    static constexpr int kTile = 128;  // device pixels a side

    // Where the picture's tiles go: `scale` device pixels a unit of the node, the
    // node's origin at device point `origin`, and the device pixels
    // [x0, x1) x [y0, y1) the picture may show on.
    struct View {
        double scale = 1;
        Point origin;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Draws a band of the picture: the node's content through `contentToBand`
    // (node units -> the band's design units) into `band`.
    using DrawBand = std::function<void(BitmapData& band, const Matrix& contentToBand)>;
    // Makes the picture of the node-unit rectangle `content` as `view` shows it: a
    // band of tile rows at a time composed at the renderer's art scale and filtered
    // once into the tiles, so the work can be spread over frames.
    class Composer {
    public:
        Composer(Renderer& renderer, const Rect& content, const View& view, DrawBand draw);
        // The picture, its tiles added band by band.
        const std::shared_ptr<TiledPicture>& picture() const { return picture_; }
        bool done() const { return nextRow_ >= row1_; }
        // Composes the next band; false when none was left.
        bool composeBand();

    private:
        Renderer& renderer_;
        View view_;
        DrawBand draw_;
        std::shared_ptr<TiledPicture> picture_ = std::make_shared<TiledPicture>();
        Point whole_;  // the origin's device pixel
        int column0_ = 0, column1_ = 0, nextRow_ = 0, row1_ = 0;
        double left_ = 0;     // the band's left edge, node units
        BitmapDataPtr band_;  // kept while bands remain
    };
    // The whole picture at once.
    static std::shared_ptr<TiledPicture> compose(Renderer& renderer, const Rect& content, const View& view,
                                                 const DrawBand& draw);

    struct Tile {
        int x = 0, y = 0;  // device pixels from the made origin's whole pixel
        PixelBuffer pixels;
    };
    const std::vector<Tile>& tiles() const { return tiles_; }
    double scale() const { return scale_; }
    // Colour at a node-unit point, as 0xAARRGGBB with straight alpha (0 where no tile holds it).
    uint32_t pixel(double x, double y) const;
    // Device pixels the tiles hold.
    size_t heldPixels() const;

    bool interactive() const override { return false; }
    Rect contentBounds() const override { return bounds_; }
    void renderContent(Renderer& renderer, const Matrix& world, double alpha) override;

private:
    double scale_ = 1;
    Point phase_;  // the made origin's place within its device pixel, [0, 1) each way
    Rect bounds_;
    std::vector<Tile> tiles_;
};

}  // namespace kolvaro
