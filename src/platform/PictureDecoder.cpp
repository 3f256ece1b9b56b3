#include "platform/PictureDecoder.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/EventQueue.h"

namespace kolvaro {

using Clock = std::chrono::steady_clock;

// What a thread and the game share; the thread holds it too, so a thread given up on
// may end after its decoder is gone.
struct PictureDecoder::Worker {
    struct Job {
        uint64_t id;
        std::string bytes;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<std::pair<uint64_t, std::optional<PixelBuffer>>> finished;
    uint64_t running = 0;  // the job being decoded, 0 when none
    Clock::time_point runningSince;
    bool stop = false;

    static void run(const std::shared_ptr<Worker>& self, Decode decode, std::chrono::milliseconds limit) {
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->wake.wait(lock, [&] { return self->stop || !self->jobs.empty(); });
            if (self->stop) return;
            Job job = std::move(self->jobs.front());
            self->jobs.pop_front();
            self->running = job.id;
            self->runningSince = Clock::now();
            lock.unlock();
            auto pixels = decode(job.bytes, Clock::now() + limit);
            lock.lock();
            self->running = 0;
            if (self->stop) return;
            self->finished.emplace_back(job.id, std::move(pixels));
        }
    }
};

PictureDecoder::PictureDecoder(EventQueue& events, std::chrono::milliseconds limit, Decode decode)
    : events_(events), limit_(limit), decode_(std::move(decode)) {
    if (!decode_)
        decode_ = [](const std::string& bytes, PictureDeadline deadline) { return decodePicture(bytes, deadline); };
    startWorker();
}

// Waits for the decode under way, which its deadline ends.
PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stop = true;
        worker_->jobs.clear();
        worker_->wake.notify_all();
    }
    thread_.join();
}

void PictureDecoder::startWorker() {
    worker_ = std::make_shared<Worker>();
    thread_ = std::thread(&Worker::run, worker_, decode_, limit_);
}

void PictureDecoder::decode(std::string bytes, PictureService::Done done) {
    uint64_t id = nextId_++;
    waiting_.emplace(id, std::move(done));
    std::lock_guard lock(worker_->mutex);
    worker_->jobs.push_back({id, std::move(bytes)});
    worker_->wake.notify_one();
}

// The decoders check their deadline as they read; a decode past twice its limit is one
// that does not, and is given up on here.
void PictureDecoder::poll() {
    if (waiting_.empty()) return;
    std::vector<std::pair<uint64_t, std::optional<PixelBuffer>>> finished;
    uint64_t late = 0;
    std::deque<Worker::Job> rest;
    {
        std::lock_guard lock(worker_->mutex);
        finished.swap(worker_->finished);
        if (worker_->running && Clock::now() - worker_->runningSince > 2 * limit_) {
            late = worker_->running;
            rest.swap(worker_->jobs);
            worker_->stop = true;
            worker_->wake.notify_all();
        }
    }
    for (auto& [id, pixels] : finished)
        answer(id, pixels ? std::make_shared<const PixelBuffer>(std::move(*pixels)) : nullptr);
    if (!late) return;
    thread_.detach();  // it ends alone, when its decode does
    answer(late, nullptr);
    startWorker();
    std::lock_guard lock(worker_->mutex);
    worker_->jobs = std::move(rest);
    worker_->wake.notify_one();
}

void PictureDecoder::answer(uint64_t id, std::shared_ptr<const PixelBuffer> pixels) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    events_.post([done = std::move(it->second), pixels = std::move(pixels)] {
        if (done) done(pixels);
    });
    waiting_.erase(it);
}

}  // namespace kolvaro
