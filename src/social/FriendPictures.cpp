/*
 * Fetches people's pictures by id, lays them on white and adds them to photo boxes. A request
 * decodes the stored PNG when the id is known and loads from the network otherwise; both answers
 * pass through arrived, which stores a fresh picture and draws it if the box still exists. Boxes
 * and owners are held weakly, so a waiting answer keeps no screen alive.
 */
#include "social/FriendPictures.h"

#include "platform/Bitmap.h"
#include "platform/PictureService.h"
#include "social/FacebookConnect.h"

namespace kolvaro {

namespace {

constexpr const char* kPictureQuery = "/picture?width=150&height=150";

// The picture over opaque white: transparent parts show white, as on a photo.
PixelBuffer onWhite(const PixelBuffer& picture) {
    PixelBuffer out(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* src = picture.row(y);
        uint32_t* dst = out.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            // Colours are taken as premultiplied by alpha, so white adds 255 - a to each channel:
            // 100 at alpha 128 becomes 227, and a fully transparent 0 becomes 255. The cap stops a
            // channel larger than its alpha from spilling into its neighbour.
            uint32_t p = src[x], a = p >> 24, rest = 255 - a;
            auto channel = [&](int shift) { return std::min<uint32_t>(255, ((p >> shift) & 0xFF) + rest) << shift; };
            dst[x] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    }
    out.changed();
    return out;
}

}  // namespace

FriendPictures::FriendPictures(PictureService* service, std::string graphHost)
    : service_(service), graphHost_(std::move(graphHost)) {}

std::string FriendPictures::address(const std::string& id) const {
    if (!isSocialId(id)) return "";
    return graphHost_ + id + kPictureQuery;
}

const FriendPictures::Entry* FriendPictures::find(const std::string& id) const {
    // The pointer returned goes stale as soon as another picture is stored, since the vector may
    // move its entries.
    for (const Entry& e : picturesArray_)
        if (e.id == id) return &e;
    return nullptr;
}

void FriendPictures::show(const std::string& id, const DisplayObject::Ptr& box, double width, double height) {
    request(id, box, width, height, {}, false);
}

void FriendPictures::show(const std::string& id, const DisplayObject::Ptr& box, double width, double height,
                          std::weak_ptr<const void> owner) {
    request(id, box, width, height, std::move(owner), true);
}

// The owned flag is needed because an absent owner and an expired one look alike: expired() is
// true for both.
void FriendPictures::request(const std::string& id, const DisplayObject::Ptr& box, double width, double height,
                             std::weak_ptr<const void> owner, bool owned) {
    if (!service_ || !box || !isSocialId(id)) return;
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> target = box;
    const Entry* cached = find(id);
    bool fromCache = cached != nullptr;
    auto done = [this, alive, owner, owned, id, fromCache, target, width, height](
                    std::shared_ptr<const PixelBuffer> pixels) {
        if (!alive.lock() || !pixels) return;
        if (owned && owner.expired()) return;  // the screen has gone: nothing drawn, nothing kept
        arrived(id, pixels, fromCache, target, width, height);
    };
    if (cached) service_->decode(cached->byteArray, std::move(done));
    else service_->load(address(id), std::move(done));
}

void FriendPictures::arrived(const std::string& id, const std::shared_ptr<const PixelBuffer>& pixels,
                             bool fromCache, const std::weak_ptr<DisplayObject>& box, double width, double height) {
    if (pixels->empty()) return;
    PixelBuffer canvas = onWhite(*pixels);
    // Stored before the box is looked at, so a picture whose box has gone still serves later
    // requests. One that came from the cache is not stored twice.
    if (!fromCache) {
        std::string png = encodePng(canvas);
        if (!png.empty()) picturesArray_.push_back({id, std::move(png)});
    }
    auto target = box.lock();
    if (!target) return;
    auto data = std::make_shared<BitmapData>(canvas.width(), canvas.height(), 1.0);
    data->pixels() = std::move(canvas);
    auto bitmap = std::make_shared<Bitmap>(data);
    bitmap->name = "picture";
    // Each axis is scaled on its own: a picture 150 wide in a width of 60 gets scaleX 0.4 and x
    // -30.
    bitmap->scaleX = width / data->width();
    bitmap->scaleY = height / data->height();
    bitmap->x = -width / 2;
    bitmap->y = -height / 2;
    target->addChild(bitmap);
}

}  // namespace kolvaro
