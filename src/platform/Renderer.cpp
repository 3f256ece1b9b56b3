/*
 * Draws a tree of display objects into a pixel buffer in software and, when there is a window,
 * shows the result through an SDL texture. During renderFrame the draw calls only record commands;
 * drawBands then drops the rows that opaque drawing above them hides and replays the rest, split
 * into horizontal bands among this thread and the workers. Drawing into a bitmap goes through
 * withTarget, which swaps the target, base matrix and clip and composites at once. Recorded
 * commands hold pointers to pictures, paints and prepared tiles, so these must stay alive and
 * unchanged until the bands are done.
 */
#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/DisplayObject.h"

namespace kolvaro {

namespace {
// Bands are at least this many rows, so small targets are drawn on one thread.
constexpr int kMinBandRows = 48;
constexpr unsigned kMaxBandThreads = 8;
}  // namespace

Renderer::Renderer(int width, int height, double artScale) : screen_(width, height), artScale_(artScale) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    startWorkers(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBandThreads));
}

// The workers read members of this object, so they are joined before anything is torn down; the
// texture goes before the SDL renderer it belongs to.
Renderer::~Renderer() {
    stopWorkers();
    if (frame_) SDL_DestroyTexture(frame_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height, double artScale) {
    return std::unique_ptr<Renderer>(new Renderer(width, height, artScale));
}

// Tries an accelerated renderer with vsync first and falls back to SDL's software one. On failure
// it returns null and, if `error` is given, says why.
std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, double artScale, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        if (error) *error = std::string("cannot create a renderer: ") + (window ? SDL_GetError() : "no window");
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    auto renderer = std::unique_ptr<Renderer>(new Renderer(w, h, artScale));
    renderer->sdl_ = r;
    // The size is already right, so the screen buffer stays; this call is what creates the
    // streaming texture, since the constructor ran before sdl_ was set.
    renderer->resize(w, h);
    return renderer;
}

// With a window, a size that is not positive means asking SDL for the output size. The buffer is
// replaced only when the size differs, but the texture is made anew on each call.
void Renderer::resize(int width, int height) {
    if (sdl_ && (width <= 0 || height <= 0)) SDL_GetRendererOutputSize(sdl_, &width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != screen_.width() || height != screen_.height()) screen_ = PixelBuffer(width, height);
    if (!sdl_) return;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

// The count includes the calling thread: 1 leaves no workers, 4 starts three.
void Renderer::setBandThreads(int threads) {
    stopWorkers();
    startWorkers(static_cast<unsigned>(std::clamp(threads, 1, int(kMaxBandThreads))));
}

void Renderer::stopWorkers() {
    {
        // The flag is set under the mutex so that a worker about to sleep cannot miss it between
        // its check and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    // Cleared only after the joins, so that workers started later do not quit at once.
    stopping_ = false;
}

void Renderer::startWorkers(unsigned n) {
    for (unsigned i = 1; i < n; ++i) {
        // `seen` is copied here and not read inside the thread, so a frame published before the
        // thread gets going still counts as new to it.
        workers_.emplace_back([this, i, n, seen = generation_]() mutable {
            while (true) {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                lock.unlock();
                int rows = screen_.height();
                // Must match the split in drawBands, or rows would be drawn twice or not at all.
                // With 640 rows and 4 threads a band is 160 rows; with 100 rows it is 48, so the
                // bands are 0-48, 48-96 and 96-100, and the last thread finds y0 = 144 past y1 =
                // 100 and draws nothing.
                int band = std::max(kMinBandRows, (rows + int(n) - 1) / int(n));
                int y0 = int(i) * band, y1 = std::min(rows, y0 + band);
                for (const Command& command : commands_) draw(command, y0, y1);
                lock.lock();
                // Counted under the lock; the last worker to finish wakes drawBands.
                if (--pending_ == 0) done_.notify_one();
            }
        });
    }
}

// Draws the recorded commands: band 0 on this thread, the others on the workers.
void Renderer::drawBands() {
    int n = static_cast<int>(workers_.size()) + 1;
    int rows = screen_.height();
    int band = std::max(kMinBandRows, (rows + n - 1) / n);
    // Runs before the workers wake, because they read the row runs it writes and the clearing
    // below needs its cover.
    hideCovered();
    // The clear colour shows only where nothing opaque covers the screen.
    for (int b = 0; b < cover_.bands(); ++b)
        if (!cover_.hidesBand(b))
            for (int y = b * RowCover::kBand; y < std::min(rows, (b + 1) * RowCover::kBand); ++y)
                std::fill_n(screen_.row(y), screen_.width(), clearRgb_);
    screen_.changed();
    {
        // Taking the mutex here also publishes the commands, runs and cleared rows to the workers,
        // which read them after seeing the new generation.
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    wake_.notify_all();
    for (const Command& command : commands_) draw(command, 0, std::min(rows, band));
    std::unique_lock<std::mutex> lock(mutex_);
    // The workers iterate over commands_ without a lock, so the list may be cleared only once all
    // of them are done.
    done_.wait(lock, [&] { return pending_ == 0; });
    commands_.clear();
}

// From the top command down: the rows of a command that opaque drawing above it
// hides in all its columns are not drawn.
void Renderer::hideCovered() {
    constexpr int kBand = RowCover::kBand;
    cover_.reset(screen_.width(), screen_.height());
    runs_.clear();
    // Going from the top down, the cover holds only what lies above the command being looked at.
    for (size_t c = commands_.size(); c-- > 0;) {
        Command& command = commands_[c];
        const PixelClip area = touched(command);
        command.runBegin = runs_.size();
        // Each turn skips hidden bands, then gathers shown ones into a run. If a band were 8 rows,
        // an area of rows 3 to 30 with only band 1 hidden would give the runs [3, 8) and [16, 30).
        for (int b = area.y0 / kBand; b * kBand < area.y1;) {
            while (b * kBand < area.y1 && cover_.hides(b, area.x0, area.x1)) ++b;
            const int begin = std::max(area.y0, b * kBand);
            while (b * kBand < area.y1 && !cover_.hides(b, area.x0, area.x1)) ++b;
            const int end = std::min(area.y1, b * kBand);
            if (begin < end) runs_.push_back({begin, end});
        }
        command.runEnd = runs_.size();
        // A command with no rows left to draw is hidden already and has nothing to add to the
        // cover.
        if (command.runBegin < command.runEnd) coverWith(command, area);
    }
}

// The screen pixels a command may change.
Renderer::PixelClip Renderer::touched(const Command& command) const {
    // Pictures are mapped from their own pixel size, while fills and paints are mapped from the
    // unit square.
    const Rect unit = command.pixels ? Rect{0, 0, double(command.pixels->width()), double(command.pixels->height())}
                                     : Rect{0, 0, 1, 1};
    const Rect box = command.matrix.applyToRect(unit);
    // Converting a double that does not fit an int is undefined, so far-off edges are clamped
    // first.
    auto inside = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    PixelClip area{std::max({command.clip.x0, 0, inside(std::floor(box.x))}),
                   std::max({command.clip.y0, 0, inside(std::floor(box.y))}),
                   std::min({command.clip.x1, screen_.width(), inside(std::ceil(box.right()))}),
                   std::min({command.clip.y1, screen_.height(), inside(std::ceil(box.bottom()))})};
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return {};
    return area;
}

// What a command draws opaquely hides what lies under it: a picture copied at
// whole pixels (each row's longest opaque run), or an upright opaque fill with
// square corners.
void Renderer::coverWith(const Command& command, const PixelClip& area) {
    constexpr int kBand = RowCover::kBand;
    // Below full weight the pixels underneath show through, so nothing is hidden.
    if (alphaWeight(command.alpha) != 256) return;
    // The bands that lie wholly within rows [y0, y1).
    auto bandsWithin = [&](int y0, int y1, auto&& coverBand) {
        // Rounds the first band up and stops before a partial last one: with bands of 8 rows, rows
        // 3 to 30 would give bands 1 and 2, rows 8 to 24.
        for (int b = (y0 + kBand - 1) / kBand; (b + 1) * kBand <= y1; ++b) coverBand(b);
    };
    if (command.pixels) {
        if (!isWholePixelShift(command.matrix)) return;
        const int ox = static_cast<int>(std::lround(command.matrix.tx)), oy = static_cast<int>(std::lround(command.matrix.ty));
        const auto& spans = command.pixels->spans();
        // The box of a shift a hair off whole pixels reaches a row past the picture's.
        bandsWithin(std::max(area.y0, oy), std::min(area.y1, oy + command.pixels->height()), [&](int b) {
            // A band counts as covered only in the columns that are opaque on each of its rows, so
            // the rows' opaque runs are intersected.
            int x0 = area.x0, x1 = area.x1;
            for (int y = b * kBand; y < (b + 1) * kBand; ++y) {
                // The row limits given to bandsWithin keep y - oy inside the picture's span list.
                const PixelBuffer::RowSpan& span = spans[static_cast<size_t>(y - oy)];
                x0 = std::max(x0, span.opaqueBegin + ox);
                x1 = std::min(x1, span.opaqueEnd + ox);
            }
            cover_.add(b, x0, x1);
        });
        return;
    }
    const Matrix& m = command.matrix;
    const PlainPaint* paint = command.paint;
    const bool opaque = paint ? !paint->hasAlpha() && paint->rx == 0 && paint->ry == 0 : (command.color >> 24) == 255;
    if (!opaque || std::fabs(m.b) > 1e-12 || std::fabs(m.c) > 1e-12) return;
    const Rect box = m.applyToRect({0, 0, 1, 1});
    // Rounds inward, because edge pixels are covered only in part: a box from 10.25 to 50.75 hides
    // columns 11 up to, not including, 50.
    const int x0 = std::max(area.x0, static_cast<int>(std::ceil(box.x))), x1 = std::min(area.x1, static_cast<int>(std::floor(box.right())));
    const int y0 = std::max(area.y0, static_cast<int>(std::ceil(box.y))), y1 = std::min(area.y1, static_cast<int>(std::floor(box.bottom())));
    bandsWithin(y0, y1, [&](int b) { cover_.add(b, x0, x1); });
}

void Renderer::draw(const Command& command, int rowBegin, int rowEnd) {
    const PixelClip& clip = command.clip;
    for (size_t r = command.runBegin; r < command.runEnd; ++r) {
        // Draws only where the command's visible runs and the caller's band overlap, so threads
        // working on different bands write different rows.
        const int y0 = std::max(rowBegin, runs_[r].begin), y1 = std::min(rowEnd, runs_[r].end);
        if (y0 >= y1) continue;
        if (command.pixels)
            composite(screen_, *command.pixels, command.matrix, command.alpha, y0, y1, clip.x0, clip.x1);
        else if (command.paint)
            fillPaint(screen_, *command.paint, command.matrix, command.alpha, y0, y1, clip.x0, clip.x1);
        else
            fillSolid(screen_, command.color, command.matrix, command.alpha, y0, y1, clip.x0, clip.x1);
    }
}

void Renderer::renderFrame(DisplayObject& root, uint32_t clearRgb) {
    // The alpha byte is forced to opaque, whatever the caller passes in it.
    clearRgb_ = 0xff000000u | (clearRgb & 0xffffffu);
    target_ = &screen_;
    base_ = Matrix{};
    clip_ = {0, 0, screen_.width(), screen_.height()};
    clips_.clear();
    // From here until the tree has been walked, draw calls on the screen are stored and not
    // carried out; a bitmap drawn meanwhile through withTarget turns this off for its own
    // duration.
    recording_ = true;
    root.render(*this, Matrix{}, 1.0);
    recording_ = false;
    drawBands();
    // With no target, draw calls made outside a frame or withTarget do nothing.
    target_ = nullptr;
    // Must follow drawBands: the commands point into prepared tiles, which this call may free.
    prepared_.endFrame();
    if (sdl_ && frame_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) == 0) {
            // Copied row by row because the texture's pitch, in bytes, may be larger than the
            // width times four.
            for (int y = 0; y < screen_.height(); ++y)
                std::copy_n(screen_.row(y), screen_.width(),
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch));
            SDL_UnlockTexture(frame_);
        }
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
        SDL_RenderPresent(sdl_);
    }
}

BitmapDataPtr Renderer::createBitmap(double width, double height) {
    // Fractions are dropped and each side is at least 1, so 10.9 by 0 gives a bitmap of 10 by 1.
    int w = std::max(1, static_cast<int>(std::floor(std::max(0.0, width))));
    int h = std::max(1, static_cast<int>(std::floor(std::max(0.0, height))));
    return std::make_shared<BitmapData>(w, h, artScale_);
}

// Saves the drawing state, points it at the bitmap while the callback runs and then puts it back,
// so calls may be nested, even while a frame is being recorded. A disposed bitmap is left alone
// and the callback does not run.
void Renderer::withTarget(BitmapData& target, const std::function<void()>& draw) {
    if (target.disposed()) return;
    PixelBuffer* previousTarget = target_;
    Matrix previousBase = base_;
    bool previousRecording = recording_;
    PixelClip previousClip = clip_;
    // The outer clips are set aside: they are in another target's pixels, and a popClip inside the
    // callback must not reach them.
    std::vector<PixelClip> previousClips = std::move(clips_);
    target_ = &target.pixels();
    // Callers draw in design units; the bitmap's scale turns these into its pixels.
    base_ = Matrix::scaling(target.scale(), target.scale());
    clip_ = {0, 0, target_->width(), target_->height()};
    clips_.clear();
    recording_ = false;  // bitmaps are drawn at once, on this thread
    draw();
    // The drawing wrote pixels directly, so the measured spans and the version must be renewed
    // before the bitmap is used as a source.
    target.pixels().changed();
    target_ = previousTarget;
    base_ = previousBase;
    clip_ = previousClip;
    clips_ = std::move(previousClips);
    recording_ = previousRecording;
}

// Calls the node's content and children directly with the given matrix, which is why visibility is
// checked and the node's alpha passed here.
void Renderer::drawNode(BitmapData& target, DisplayObject& node, const Matrix& contentToBitmap) {
    if (!node.visible) return;
    withTarget(target, [&] {
        node.renderContent(*this, contentToBitmap, node.alpha);
        node.renderChildren(*this, contentToBitmap, node.alpha);
    });
}

// Narrows the clip to the area's extent in target pixels, so a turned area clips to its bounding
// box. Returns false, with nothing pushed, when no pixel is left; only a call that returned true
// is to be matched by popClip.
bool Renderer::pushClip(const Rect& area, const Matrix& world) {
    Rect box = (base_ * world).applyToRect(area);
    // Rounds halves upward on both sides of zero, so two areas that share an edge get the same
    // pixel boundary, with neither gap nor overlap.
    auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); };
    PixelClip clip{std::max(clip_.x0, whole(box.x)), std::max(clip_.y0, whole(box.y)),
                   std::min(clip_.x1, whole(box.right())), std::min(clip_.y1, whole(box.bottom()))};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return false;
    clips_.push_back(clip_);
    clip_ = clip;
    return true;
}

void Renderer::popClip() {
    if (clips_.empty()) return;
    clip_ = clips_.back();
    clips_.pop_back();
}

void Renderer::drawBitmapOnto(BitmapData& target, const BitmapData& source, const Matrix& sourceToTarget) {
    withTarget(target, [&] { drawBitmap(source, sourceToTarget, 1.0); });
}

BitmapDataPtr Renderer::snapshot(DisplayObject& node) {
    Rect b = node.bounds();
    auto bmp = createBitmap(b.width, b.height);
    // Puts the node's origin in the middle of the bitmap, so content centred on its origin fills
    // it.
    drawNode(*bmp, node, Matrix::translation(b.width / 2, b.height / 2));
    return bmp;
}

StraightPixels Renderer::readPixels(const PixelBuffer& pixels) {
    StraightPixels out;
    out.width = pixels.width();
    out.height = pixels.height();
    out.argb.resize(size_t(std::max(0, out.width)) * size_t(std::max(0, out.height)));
    // Rows are packed without padding, four bytes a pixel.
    if (!pixels.empty()) pixels.storeStraight(out.argb.data(), out.width * 4);
    return out;
}

bool Renderer::savePng(const PixelBuffer& pixels, const std::string& path, std::string* error) {
    if (pixels.empty()) {
        if (error) *error = "nothing to save";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixels.width(), pixels.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("cannot make a picture: ") + SDL_GetError();
        return false;
    }
    // Uses the surface's own pitch, as SDL may pad its rows.
    pixels.storeStraight(s->pixels, s->pitch);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

bool Renderer::saveScreenPng(const std::string& path, std::string* error) const {
    return savePng(screen_, path, error);
}

void Renderer::drawImage(const Image& image, const Rect& area, const Matrix& world, double alpha) {
    drawPixels(image.pixels(), area, world, alpha);
}

void Renderer::drawBitmap(const BitmapData& bitmap, const Matrix& world, double alpha) {
    drawPixels(bitmap.pixels(), {0, 0, double(bitmap.width()), double(bitmap.height())}, world, alpha);
}

void Renderer::drawPixels(const PixelBuffer& pixels, const Rect& area, const Matrix& world, double alpha) {
    if (!target_ || pixels.empty() || area.empty() || alpha <= 0) return;
    // Source pixels -> the area in design units -> target pixels.
    Matrix toArea = Matrix::translation(area.x, area.y) *
                    Matrix::scaling(area.width / pixels.width(), area.height / pixels.height());
    // Matrices apply from right to left: picture pixels to the area, then to the world, then to
    // the target. A picture 200 pixels wide in an area 100 wide is first scaled by 0.5.
    drawPixelsAt(pixels, base_ * world * toArea, alpha);
}

// Takes a matrix that already leads to target pixels, so base_ is not applied here.
void Renderer::drawPixelsAt(const PixelBuffer& pixels, const Matrix& m, double alpha) {
    if (!target_ || pixels.empty() || alpha <= 0) return;
    ++drawCalls_;
    if (!recording_) {
        composite(*target_, pixels, m, alpha, clip_.y0, clip_.y1, clip_.x0, clip_.x1);
        return;
    }
    placed_.clear();
    // The tiles already have the alpha and resampling in them, so they are recorded at alpha 1
    // with a plain shift. If the tiles that show are all clear, nothing is recorded and the
    // picture still counts as drawn.
    if (prepared_.tiles(pixels, m, alpha, screen_.width(), screen_.height(), placed_)) {
        for (const PreparedTiles::Placed& tile : placed_)
            commands_.push_back({tile.pixels, Matrix::translation(tile.x, tile.y), 1.0, 0, nullptr, clip_});
        return;
    }
    pixels.spans();  // measured here, before band threads read them
    // Only the picture's address is stored, so the picture must outlive drawBands.
    commands_.push_back({&pixels, m, alpha, 0, nullptr, clip_});
}

// Rounds the final position to whole target pixels, then takes base_ back out so that the result
// can be passed on as a world matrix: a shift of 10.4 target pixels becomes 10. Scale and turn are
// kept.
Matrix Renderer::atWholePixels(const Matrix& world) const {
    Matrix m = base_ * world;
    Matrix shift = Matrix::translation(std::round(m.tx) - m.tx, std::round(m.ty) - m.ty);
    return base_.inverted() * shift * m;
}

void Renderer::drawSolid(uint32_t color, const Rect& area, const Matrix& world, double alpha) {
    // The colour is premultiplied, so 0 is fully clear and would change no pixel.
    if (!target_ || color == 0 || area.empty() || alpha <= 0) return;
    Matrix m = base_ * world * Matrix::translation(area.x, area.y) * Matrix::scaling(area.width, area.height);
    ++drawCalls_;
    if (!recording_) {
        fillSolid(*target_, color, m, alpha, clip_.y0, clip_.y1, clip_.x0, clip_.x1);
        return;
    }
    // With neither a picture nor a paint in the command, draw takes it as a solid fill.
    commands_.push_back({nullptr, m, alpha, color, nullptr, clip_});
}

void Renderer::drawPaint(const PlainPaint& paint, const Rect& area, const Matrix& world, double alpha) {
    if (!target_ || area.empty() || alpha <= 0) return;
    Matrix m = base_ * world * Matrix::translation(area.x, area.y) * Matrix::scaling(area.width, area.height);
    ++drawCalls_;
    if (!recording_) {
        fillPaint(*target_, paint, m, alpha, clip_.y0, clip_.y1, clip_.x0, clip_.x1);
        return;
    }
    // The paint is kept by address too, so it must not be a temporary while a frame is being
    // recorded.
    commands_.push_back({nullptr, m, alpha, 0, &paint, clip_});
}

}  // namespace kolvaro
