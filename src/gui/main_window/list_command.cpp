// The List command as the main window runs it: the text counted on a worker a part at a time.
#include "gui/main_window/list_command.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <absl/cleanup/cleanup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>

#include "core/base/integer.h"
#include "core/base/large_memory.h"
#include "core/table/ranking.h"
#include "gui/common/background_job.h"
#include "gui/common/control_text.h"
#include "gui/common/progress_shown.h"
#include "gui/dialogs/user_dialogs.h"
#include "gui/main_window/grid_model.h"
#include "gui/main_window/stop_list_choice.h"

namespace quorvane {

// The progress bar's steps: one per word examined from the position the bar had, up to the
// number of space-separated words. The position is never reset between runs. Counts beyond the
// bar's int range are scaled down.
class ProgressSteps {
  public:
    ProgressSteps(QProgressBar& bar, std::uint64_t words)
        : bar_(bar),
          scale_(words / INT_MAX + 1),
          maximum_(MaximumFor(words, scale_)),
          start_(std::max(bar.value(), 0)) {
        // A zero range would turn the bar into a busy indicator, hence at least 1. The value is
        // set first: a range that excludes the value would reset the bar.
        bar_.setValue(std::min(start_, maximum_));
        bar_.setMaximum(maximum_);
    }

    void Show(std::uint64_t words_examined) {
        const std::uint64_t position = static_cast<std::uint64_t>(start_) + words_examined / scale_;
        bar_.setValue(static_cast<int>(std::min<std::uint64_t>(position, maximum_)));
    }

    // The bar's state after a run: maximum 1, which brings the position down to 1.
    void Finish() {
        bar_.setValue(std::min(bar_.value(), 1));
        bar_.setMaximum(1);
        bar_.repaint();
    }

  private:
    static int MaximumFor(std::uint64_t words, std::uint64_t scale) {
        return static_cast<int>(std::max<std::uint64_t>(words / scale, 1));
    }

    QProgressBar& bar_;
    std::uint64_t scale_;
    int maximum_;
    int start_;
};

namespace {

// Tables of fewer words than this rank in a few milliseconds.
constexpr std::size_t kRankWithoutEventsBelow = 20'000;

WordFilters ReadFilters(const FilterControls& controls) {
    return WordFilters{.length_on = controls.length_on.isChecked(),
                       .min_text = controls.min_length.currentText().toStdString(),
                       .max_text = controls.max_length.currentText().toStdString(),
                       .require_vowel = controls.require_vowel.isChecked()};
}

}  // namespace

void ListCommand::Run() {
    // The counting engine keeps freed blocks for its next large allocation, which a window that
    // then waits for the user does not need: they go back to the system when the command ends,
    // however it ends.
    absl::Cleanup release_memory = [] { ReleaseKeptLargeBlocks(); };
    // "Cancel" meanwhile belongs to the loading text: it stops the load, and the run counts the
    // text the box kept.
    if (!WaitWhileTextLoads(false))
        return;
    if (context_.all_words.isChecked())
        ListAllWords();
    if (context_.only_seek_list.isChecked())
        ListOnlySeekList();
}

void ListCommand::ListAllWords() {
    context_.cancel_requested = false;
    // Read before the text: a stop-list file that cannot be read ends the command here.
    const ListRunSettings settings{
        .ignore_numbers = context_.ignore_numbers.isChecked(),
        .phrase_words = static_cast<unsigned>(context_.phrases.currentIndex() + 1),
        .stop_list = context_.stop_list.Load()};
    if (!ReadTextBeforeCount() || text_.utf8->empty())
        return;
    Count(ListMode::kAllWords, settings);
}

void ListCommand::ListOnlySeekList() {
    context_.cancel_requested = false;
    if (context_.seek_list.count() == 0) {
        context_.dialogs.Message(QStringLiteral("\"Seek List\" is empty"));
    }
    if (!ReadTextBeforeCount() || text_.utf8->empty() || context_.seek_list.count() == 0)
        return;
    Count(ListMode::kOnlySeekList, ListRunSettings{});
}

void ListCommand::Count(ListMode mode, const ListRunSettings& settings) {
    // The progress bar and "Cancel" show for the life of a count, however it ends.
    context_.progress.show();
    context_.cancel.show();
    absl::Cleanup hide_running_controls = [this] {
        context_.progress.hide();
        context_.cancel.hide();
    };
    ProgressSteps progress(context_.progress, text_.words);
    ListRun run(mode, *text_.utf8, settings);
    BackgroundJob worker;
    CountOnWorker(worker, run, progress);
    // The Seek List as it stands now: nested commands may have changed it during the count.
    const std::vector<std::string> seek_list = mode == ListMode::kOnlySeekList
                                                   ? SeekListItems(context_.seek_list)
                                                   : std::vector<std::string>{};
    // The ranking and the new table's rows are made on the worker; meanwhile every command acts
    // on the table as it was.
    RankedRun ranked;
    worker.Start([&] { ranked = RankedRun(run, seek_list, context_.collation); });
    // A small table ranks in less time than an event-loop pass is worth.
    if (run.Table().Size() < kRankWithoutEventsBelow) {
        worker.Wait();
    } else {
        worker.ServeEventsUntilDone();
    }
    worker.RethrowError();
    context_.grid.Mutate([&](Grid& grid) { ranked.MoveInto(grid); });
    ReadChangedTextServingEvents(false);
    context_.word_count.setText(QStringLiteral("space separated words: ") +
                                QString::fromStdString(DecimalText(text_.words)));
    progress.Finish();
}

// The worker counts the text a part at a time; between parts, with the worker idle, this thread
// decides what becomes of the part just counted. Everything the user did while it was counted
// (Cancel, Exit, an edit of the text) acts as if done before it: the part is dropped, so the run
// holds exactly the words the progress bar showed. Filters are read just before a part is added.
void ListCommand::CountOnWorker(BackgroundJob& worker, ListRun& run, ProgressSteps& progress) {
    bool commit = false;
    bool first = true;
    for (;;) {
        // The part before is added while this one is counted.
        worker.Start([&run, commit] {
            if (commit) {
                run.CommitPartAndCountNext();
                return;
            }
            run.CountPart();
        });
        // The first part is short: counted before any event is served, so that the progress
        // bar has moved when the user first sees the run.
        if (first) {
            worker.Wait();
        } else {
            worker.ServeEventsUntilDone();
        }
        worker.RethrowError();
        if (!first) {
            if (!WaitWhileTextLoads(true) || context_.cancel_requested) {
                run.DiscardPart();
                return;
            }
            // A text edited during the run is read while events are served; "Cancel" or Exit
            // meanwhile stop the run as they would have before.
            const bool changed = ReadChangedTextServingEvents(true);
            if (context_.terminating || context_.cancel_requested) {
                run.DiscardPart();
                return;
            }
            if (changed) {
                run.DiscardPart();
                run.TextChanged(*text_.utf8);
                commit = false;
                continue;
            }
        }
        first = false;
        run.SetFilters(ReadFilters(context_.filters));
        progress.Show(run.WordsExamined() + run.PartWords());
        if (run.PartEndsText()) {
            // Adding the last part takes a few milliseconds: not worth an event-loop pass.
            worker.Start([&run] { run.CommitPart(); });
            worker.Wait();
            worker.RethrowError();
            return;
        }
        commit = true;
    }
}

// False when the program is ending.
bool ListCommand::WaitWhileTextLoads(bool stop_on_cancel) {
    while (context_.text_loading && !context_.terminating &&
           !(stop_on_cancel && context_.cancel_requested))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !context_.terminating;
}

bool ListCommand::ReadTextBeforeCount() {
    if (context_.memo_text.IsRead()) {
        ReadChangedTextServingEvents(false);
        return text_.utf8 != nullptr && !context_.terminating;
    }
    // A text to read shows the run at once, the read as its first progress.
    ProgressShown progress(context_.progress, context_.cancel, true, 1000);
    context_.reading_text = true;
    absl::Cleanup read_ends = [this] { context_.reading_text = false; };
    const MemoTextCache::Text* text = context_.memo_text.ReadServingEvents(
        [this] { return context_.terminating || context_.cancel_requested; },
        [&progress](double share) { progress.Show(share); });
    if (text == nullptr)
        return false;
    text_ = *text;
    return !context_.terminating;
}

bool ListCommand::ReadChangedTextServingEvents(bool stop_on_cancel) {
    if (text_.utf8 && text_.revision == context_.memo_text.Revision())
        return false;
    const MemoTextCache::Text* text = context_.memo_text.ReadServingEvents([this, stop_on_cancel] {
        return context_.terminating || (stop_on_cancel && context_.cancel_requested);
    });
    if (text == nullptr)
        return false;
    text_ = *text;
    return true;
}

}  // namespace quorvane
