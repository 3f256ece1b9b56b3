// Pictures fetched over https with libcurl's multi interface, moved on once per frame,
// and decoded on the decoder's own thread.
#include <curl/curl.h>

#include <list>

#include "platform/EventQueue.h"
#include "platform/PictureDecoder.h"
#include "platform/PictureService.h"

namespace kolvaro {

namespace {

// Bounds the whole transfer, not just the wait for a connection.
constexpr long kTimeoutSeconds = 20;
constexpr long kMaxRedirects = 3;

// A transfer begins in load but moves only during poll, which also collects the finished ones and
// hands their bytes to the decoder. Failure of any kind reaches the caller as a null picture
// through the event queue.
class NetworkPictures : public PictureService {
public:
    explicit NetworkPictures(EventQueue& events) : events_(events), decoder_(events) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~NetworkPictures() override {
        // Each handle must leave the multi handle before it is freed, and the multi handle goes
        // last. Callbacks of unfinished downloads are dropped without being called.
        for (Download& d : downloads_) {
            curl_multi_remove_handle(multi_, d.easy);
            curl_easy_cleanup(d.easy);
        }
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void load(const std::string& address, Done done) override {
        // The prefix must match exactly, in lower case. Another address, or a failure to get a
        // curl handle, is answered with null through the queue, so the callback never runs inside
        // load.
        CURL* easy = address.rfind("https://", 0) == 0 && multi_ ? curl_easy_init() : nullptr;
        if (!easy) {
            postDecoded("", std::move(done));
            return;
        }
        // The entry joins the list before the options are set, because curl is given its address
        // for both the write callback and the private pointer.
        downloads_.push_back({easy, {}, std::move(done), false});
        Download& d = downloads_.back();
        curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        // The prefix check covers only the first address; this holds redirects to https as well.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetworkPictures::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &d);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &d);
        curl_multi_add_handle(multi_, easy);
    }

    void decode(std::string bytes, Done done) override { postDecoded(std::move(bytes), std::move(done)); }

    void poll() override {
        // Runs before the early return, since pictures may still be decoding when no download is
        // left.
        decoder_.poll();
        if (downloads_.empty()) return;
        int running = 0;
        // Does the work that is ready now and returns without waiting for the network.
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Download* d = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &d);
            long status = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            // Curl also reports success for an error page such as a 404, so the status is checked
            // separately.
            bool ok = msg->data.result == CURLE_OK && status == 200 && !d->tooLarge;
            postDecoded(ok ? std::move(d->bytes) : std::string(), std::move(d->done));
            curl_multi_remove_handle(multi_, msg->easy_handle);
            curl_easy_cleanup(msg->easy_handle);
            // The entry is erased last, as the handle's pointers lead to it until the handle is
            // gone. It is found by its address, which is unique even when two downloads fetch the
            // same picture.
            downloads_.remove_if([d](const Download& x) { return &x == d; });
        }
    }

private:
    // Decodes `bytes` off the frame; nothing (at once, through the queue) when empty.
    void postDecoded(std::string bytes, Done done) {
        // Empty bytes stand for a failed download, so they skip the decoder.
        if (!bytes.empty()) {
            decoder_.decode(std::move(bytes), std::move(done));
            return;
        }
        events_.post([done = std::move(done)] {
            if (done) done(nullptr);
        });
    }

    struct Download {
        CURL* easy;
        std::string bytes;
        Done done;
        bool tooLarge;
    };

    // Stops a download that grows beyond the bound (a server may send no length).
    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* d = static_cast<Download*>(user);
        size_t n = size * count;
        // Checked before appending, so the text never exceeds the bound, while a body of exactly
        // that size is accepted. Returning fewer bytes than were offered makes curl end the
        // transfer with an error.
        if (d->bytes.size() + n > kMaxBytes) {
            d->tooLarge = true;
            return 0;
        }
        d->bytes.append(data, n);
        return n;
    }

    EventQueue& events_;
    PictureDecoder decoder_;
    CURLM* multi_ = nullptr;
    std::list<Download> downloads_;  // stable addresses: curl holds pointers to them
};

}  // namespace

std::unique_ptr<PictureService> makeNetworkPictures(EventQueue& events) {
    return std::make_unique<NetworkPictures>(events);
}

}  // namespace kolvaro
