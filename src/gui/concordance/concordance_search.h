// The concordance search on a worker thread, its hits handed to the UI thread in batches.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/text/concordance.h"

namespace quorvane {

// What the worker and the UI thread share while a search runs: the worker appends hits a slice
// of the text at a time, the UI thread takes them whenever it looks.
class HitStream {
  public:
    // Hands over the hits found since the last call in `hits`, in place of what it held: the
    // worker's vector itself, so that the hand-over costs no copy however many hits wait. True
    // once the search has ended and every hit has been taken.
    bool Take(std::vector<ConcordanceHit>& hits);

    // Asks a search to end at its next slice.
    void Stop() { stop_ = true; }

    // Searches all of `text` for `query`, in text order, hits with their lines. For the worker;
    // ends early when Stop was called.
    void Search(const std::string& text, const ConcordanceQuery& query);

    // The bytes searched between two hand-overs: a few milliseconds of searching.
    static constexpr std::size_t kSliceBytes = 1u << 20;

  private:
    std::mutex mutex_;
    std::vector<ConcordanceHit> found_;  // not taken yet
    bool ended_ = false;
    std::atomic<bool> stop_ = false;
};

}  // namespace quorvane
