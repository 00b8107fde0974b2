// What the window benchmarks measure around the event loop, and the files they write.
#pragma once

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <QObject>
#include <QString>
#include <QTimer>

namespace quorvane::bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Notes every pass of the event loop, nested ones included, and the longest time between two.
// With `in_loop`, also the longest time between two passes that both fell where it held (for
// example while "Cancel" shows).
//
// Its timer of 0 fires at every pass, so the loop never waits for an event and its thread keeps
// a processor busy: on a machine of two that takes half of it from the window's workers. For a
// time that both should serve, SetEveryPass(false) ticks every millisecond instead, the loop
// waiting in between (a tick may then come late after a stream of posted events: waits are
// taken with every pass watched).
class EventLoopWatch {
  public:
    explicit EventLoopWatch(std::function<bool()> in_loop = {}) : in_loop_(std::move(in_loop)) {
        timer_.setTimerType(Qt::PreciseTimer);
        SetEveryPass(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    }

    void SetEveryPass(bool every_pass) { timer_.setInterval(every_pass ? 0 : 1); }

    void Start() {
        longest_ = longest_in_loop_ = {};
        last_ = Clock::now();
        last_in_loop_ = false;
        timer_.start();
    }

    // Stops watching; returns Longest().
    Clock::duration Stop() {
        timer_.stop();
        longest_ = std::max(longest_, Clock::now() - last_);
        return longest_;
    }

    // Over the whole watch, from Start() on.
    Clock::duration Longest() const { return longest_; }
    // Between two passes that both fell where `in_loop` held.
    Clock::duration LongestInLoop() const { return longest_in_loop_; }

  private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        const bool in_loop = in_loop_ && in_loop_();
        longest_ = std::max(longest_, now - last_);
        if (in_loop && last_in_loop_)
            longest_in_loop_ = std::max(longest_in_loop_, now - last_);
        last_ = now;
        last_in_loop_ = in_loop;
    }

    std::function<bool()> in_loop_;
    QTimer timer_;
    Clock::time_point last_;
    bool last_in_loop_ = false;
    Clock::duration longest_{};
    Clock::duration longest_in_loop_{};
};

// Writes `bytes` to the file at `path`, replacing it; false when that failed.
inline bool WriteFile(const QString& path, const std::string& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace quorvane::bench
