#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"

namespace kolvaro {

class PictureService;
class PixelBuffer;

// People's pictures by social id, fetched at most once per run: every photo box of
// every screen asks here. A fetched picture is kept as PNG bytes; later boxes decode
// it from the cache. A picture that cannot be loaded leaves the box as it was.
class FriendPictures {
public:
    // One cached picture; the first entry of an id wins.
    struct Entry {
        std::string id;
        std::string byteArray;  // PNG
    };

    // `graphHost` is the address the picture paths go behind ("https://host/").
    FriendPictures(PictureService* service, std::string graphHost);

    // Puts the picture of `id` into `box`, drawn on white at width x height design
    // units and centred on the box's origin. Returns at once; the picture follows.
    void show(const std::string& id, const DisplayObject::Ptr& box, double width, double height);
    // The same for a screen that may go first: once `owner` has expired the picture is
    // neither drawn nor stored.
    void show(const std::string& id, const DisplayObject::Ptr& box, double width, double height,
              std::weak_ptr<const void> owner);

    // The picture's network address; empty when the id is not a user id.
    std::string address(const std::string& id) const;
    const std::vector<Entry>& entries() const { return picturesArray_; }

private:
    void request(const std::string& id, const DisplayObject::Ptr& box, double width, double height,
                 std::weak_ptr<const void> owner, bool owned);
    void arrived(const std::string& id, const std::shared_ptr<const PixelBuffer>& pixels, bool fromCache,
                 const std::weak_ptr<DisplayObject>& box, double width, double height);
    const Entry* find(const std::string& id) const;

    PictureService* service_;
    std::string graphHost_;
    std::vector<Entry> picturesArray_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kolvaro
