// The concordance search on a worker thread, its hits handed to the UI thread in batches.
#include "gui/concordance/concordance_search.h"

#include <algorithm>

namespace quorvane {

bool HitStream::Take(std::vector<ConcordanceHit>& hits) {
    hits.clear();
    const std::lock_guard lock(mutex_);
    hits.swap(found_);
    return ended_;
}

void HitStream::Search(const std::string& text, const ConcordanceQuery& query) {
    const ConcordanceSearch search(query);
    LineCounter lines;
    std::vector<ConcordanceHit> slice;
    for (std::size_t from = 0; from < text.size() && !stop_; from += kSliceBytes) {
        slice.clear();
        search.Find(text, from, std::min(text.size(), from + kSliceBytes), slice);
        for (ConcordanceHit& hit : slice)
            hit.line = lines.LineAt(text, static_cast<std::size_t>(hit.begin));
        const std::lock_guard lock(mutex_);
        found_.insert(found_.end(), slice.begin(), slice.end());
    }
    const std::lock_guard lock(mutex_);
    ended_ = true;
}

}  // namespace quorvane
