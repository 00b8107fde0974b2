// The Python module's C++ side (quorvane._quorvane): counts, ranks and saves through the core,
// with the GIL released around the work. The Python package above it gives the names, checks the
// arguments and words the errors.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/base/version.h"
#include "core/count/builtin_stop_lists.h"
#include "core/count/list_run.h"
#include "core/count/stop_list.h"
#include "core/io/file_io.h"
#include "core/io/input_count.h"
#include "core/io/seek_list_file.h"
#include "core/io/stop_list_file.h"
#include "core/io/text_count.h"
#include "core/table/collation.h"
#include "core/table/ranking.h"

namespace py = pybind11;

namespace quorvane::python {

namespace {

// How often a count that runs looks for a KeyboardInterrupt (or another signal's exception).
constexpr auto kSignalCheckInterval = std::chrono::milliseconds(50);
// A text shorter than this is counted in a few milliseconds at most: on the calling thread, with
// no thread started for it and no look for signals.
constexpr std::size_t kQuickText = 1u << 20;

// The collation of the user's locale, as the command-line tool has it: the environment is read
// once, at the first count, and ICU loads the collation while that count reads its text.
const Collation& UserCollation() {
    static std::once_flag started;
    static std::shared_future<std::shared_ptr<const Collation>> collation;
    std::call_once(started, [] {
        collation =
            std::async(std::launch::async, [locale = Collation::EnvironmentLocaleName()] {
                return std::shared_ptr<const Collation>(std::make_shared<Collation>(locale));
            }).share();
    });
    return *collation.get();
}

// What a count keeps: the ranked rows.
class Table {
  public:
    explicit Table(Ranking ranking) : ranking_(std::move(ranking)) {}

    std::size_t Size() const { return ranking_.Size(); }

    py::tuple Row(std::size_t index) const {
        const std::string_view word = ranking_.Word(index);
        py::str text = py::reinterpret_steal<py::str>(
            PyUnicode_DecodeUTF8(word.data(), static_cast<Py_ssize_t>(word.size()), "strict"));
        if (!text)
            throw py::error_already_set();
        return py::make_tuple(std::move(text), ranking_.Count(index), index + 1);
    }

    // Rows [start, stop) as a list of (word, frequency, rank) tuples.
    py::list Rows(std::size_t start, std::size_t stop) const {
        stop = std::min(stop, Size());
        py::list rows(stop > start ? stop - start : 0);
        for (std::size_t i = start; i < stop; ++i)
            PyList_SET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(i - start), Row(i).release().ptr());
        return rows;
    }

    py::bytes Format(const std::string& separator) const {
        FormattedRanking formatted;
        {
            py::gil_scoped_release release;
            formatted = ranking_.Format(separator);
        }
        const std::string_view bytes = formatted.View();
        return py::bytes(bytes.data(), bytes.size());
    }

    void Save(const std::string& path, const std::string& separator) const {
        py::gil_scoped_release release;
        SaveFile(path, ranking_.Format(separator).View());
    }

  private:
    Ranking ranking_;
};

// What the Python side passes for a count, its arguments already checked.
struct Settings {
    bool ignore_numbers = false;
    unsigned phrase_words = 1;
    WordFilter filter;  // with the stop list
    std::optional<std::vector<std::string>> seek_list;
    unsigned threads = 0;
};

// A count's outcome: the table, or why the text could not be read.
struct Counted {
    std::unique_ptr<Table> table;
    std::optional<InputFailure> failure;
};

Counted RankCounted(InputCount counted, const Settings& settings) {
    if (counted.failure || counted.stopped)
        return Counted{nullptr, std::move(counted.failure)};
    const Collation& collation = UserCollation();
    if (!settings.seek_list) {
        return Counted{std::make_unique<Table>(
                           Ranking(counted.table, settings.filter, collation, settings.threads)),
                       std::nullopt};
    }
    const std::vector<std::uint32_t> entries = SeekListEntries(counted.table, *settings.seek_list);
    return Counted{
        std::make_unique<Table>(Ranking(counted.table, entries, collation, settings.threads)),
        std::nullopt};
}

InputCountOptions CountOptions(const Settings& settings, const std::atomic<bool>& stop) {
    InputCountOptions options;
    options.separators = settings.ignore_numbers ? Separators::kWithDigits : Separators::kStandard;
    options.threads = settings.threads;
    options.phrase_words = settings.phrase_words;
    options.stop = [&stop] { return stop.load(std::memory_order_relaxed); };
    return options;
}

// The count's outcome for the Python side: (Table, None), or (None, (input, reason, errno,
// offset)) when an input could not be read.
py::object ResultOf(Counted counted) {
    if (counted.failure) {
        const InputFailure& failure = *counted.failure;
        return py::make_tuple(py::none(), py::make_tuple(failure.input, failure.reason,
                                                         failure.system_error, failure.offset));
    }
    return py::make_tuple(py::cast(std::move(counted.table)), py::none());
}

// Runs `count` (which takes the options to count with) with the GIL released. A count that may
// take a while (`quick` false) runs on a thread of its own while this one looks for signals:
// when a handler raises (KeyboardInterrupt), the count is stopped between two chunks and the
// exception goes on.
template <class Count>
py::object CountInterruptibly(const Settings& settings, bool quick, Count count) {
    UserCollation();  // started before the count, loaded while it reads
    std::atomic<bool> stop = false;
    auto work = [&] { return RankCounted(count(CountOptions(settings, stop)), settings); };
    if (quick) {
        std::optional<Counted> counted;
        {
            py::gil_scoped_release release;
            counted.emplace(work());
        }
        return ResultOf(std::move(*counted));
    }
    std::future<Counted> running = std::async(std::launch::async, work);
    for (;;) {
        {
            py::gil_scoped_release release;
            if (running.wait_for(kSignalCheckInterval) == std::future_status::ready)
                break;
        }
        if (PyErr_CheckSignals() != 0) {
            stop = true;
            {
                py::gil_scoped_release release;
                running.wait();
            }
            throw py::error_already_set();
        }
    }
    return ResultOf(running.get());
}

Settings SettingsOf(bool ignore_numbers, std::int64_t min_length, std::int64_t max_length,
                    bool require_vowel, std::optional<std::vector<std::string>> seek_list,
                    std::shared_ptr<const StopList> stop_list, unsigned phrase_words,
                    unsigned threads) {
    Settings settings;
    settings.ignore_numbers = ignore_numbers;
    settings.phrase_words = phrase_words;
    settings.filter.stop_list = std::move(stop_list);
    settings.filter.min_length = min_length;
    settings.filter.max_length = max_length;
    settings.filter.require_vowel = require_vowel;
    settings.seek_list = std::move(seek_list);
    settings.threads = threads;
    return settings;
}

// The text of a str (as UTF-8) or of a bytes-like object, held for as long as the count needs it.
class TextBytes {
  public:
    explicit TextBytes(const py::object& source) {
        if (PyUnicode_Check(source.ptr())) {
            if (PyUnicode_IS_ASCII(source.ptr())) {
                // ASCII text is its own UTF-8: read in place.
                holder_ = source;
                Py_ssize_t size = 0;
                const char* data = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
                if (data == nullptr)
                    throw py::error_already_set();
                view_ = std::string_view(data, static_cast<std::size_t>(size));
                return;
            }
            // A temporary copy rather than the UTF-8 that a str would otherwise keep for life.
            holder_ = py::reinterpret_steal<py::object>(PyUnicode_AsUTF8String(source.ptr()));
            if (!holder_)
                throw py::error_already_set();
            view_ = std::string_view(PyBytes_AS_STRING(holder_.ptr()),
                                     static_cast<std::size_t>(PyBytes_GET_SIZE(holder_.ptr())));
            return;
        }
        // One contiguous run of bytes (a strided memoryview is refused with BufferError); a
        // bytearray cannot be resized while it is held.
        if (PyObject_GetBuffer(source.ptr(), &buffer_, PyBUF_SIMPLE) != 0)
            throw py::error_already_set();
        held_ = true;
        view_ = std::string_view(static_cast<const char*>(buffer_.buf),
                                 static_cast<std::size_t>(buffer_.len));
    }
    ~TextBytes() {
        if (held_)
            PyBuffer_Release(&buffer_);
    }
    TextBytes(const TextBytes&) = delete;
    TextBytes& operator=(const TextBytes&) = delete;

    std::string_view View() const { return view_; }

  private:
    py::object holder_;
    Py_buffer buffer_{};
    bool held_ = false;
    std::string_view view_;
};

py::object CountTextSource(const py::object& source, bool ignore_numbers, std::int64_t min_length,
                           std::int64_t max_length, bool require_vowel,
                           std::optional<std::vector<std::string>> seek_list,
                           std::shared_ptr<StopList> stop_list, unsigned phrase_words,
                           unsigned threads) {
    const TextBytes text(source);
    const Settings settings =
        SettingsOf(ignore_numbers, min_length, max_length, require_vowel, std::move(seek_list),
                   std::move(stop_list), phrase_words, threads);
    const bool quick = text.View().size() < kQuickText;
    return CountInterruptibly(settings, quick, [&text](const InputCountOptions& options) {
        return CountText(text.View(), options);
    });
}

py::object CountFileSource(const std::vector<std::string>& paths, bool ignore_numbers,
                           std::int64_t min_length, std::int64_t max_length, bool require_vowel,
                           std::optional<std::vector<std::string>> seek_list,
                           std::shared_ptr<StopList> stop_list, unsigned phrase_words,
                           unsigned threads) {
    const Settings settings =
        SettingsOf(ignore_numbers, min_length, max_length, require_vowel, std::move(seek_list),
                   std::move(stop_list), phrase_words, threads);
    return CountInterruptibly(settings, false, [&paths](const InputCountOptions& options) {
        return CountInputs(paths, options);
    });
}

// A stop list as the command-line tool's --stop-list reads `name`: a built-in language's code, else
// a file's path (`file` true: a path whatever it reads). A file that is not UTF-8 is a ValueError
// that names it and the line; one that cannot be read, an OSError.
std::shared_ptr<StopList> LoadStopList(const std::string& name, bool file) {
    try {
        py::gil_scoped_release release;
        if (file)
            return std::make_shared<StopList>(ReadStopListFile(name));
        return std::make_shared<StopList>(LoadStopLists(std::span(&name, 1)));
    } catch (const FileError& error) {
        if (error.system_error() != 0)
            throw;
        throw py::value_error(error.what());
    }
}

// A stop list of the words given, compared as a file's entries are.
std::shared_ptr<StopList> StopListOfWords(const std::vector<std::string>& words) {
    auto list = std::make_shared<StopList>();
    list->AddList(std::span<const std::string>(words));
    return list;
}

// The built-in stop lists: (code, name) pairs in the order of their codes.
std::vector<std::pair<std::string, std::string>> BuiltinStopListNames() {
    std::vector<std::pair<std::string, std::string>> names;
    for (const BuiltinStopList& list : BuiltinStopLists())
        names.emplace_back(list.code, list.name);
    return names;
}

std::vector<py::bytes> ReadSeekList(const std::string& path) {
    std::vector<std::string> items;
    {
        py::gil_scoped_release release;
        items = ReadSeekListFile(path);
    }
    return std::vector<py::bytes>(items.begin(), items.end());
}

// A file error as Python's own OSError: the subclass of its errno (FileNotFoundError,
// PermissionError, ...), with the system's reason and the file's name.
void RaiseOsError(const FileError& error) {
    py::object name = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
        error.path().data(), static_cast<Py_ssize_t>(error.path().size())));
    if (!name)
        throw py::error_already_set();
    py::object errno_value = error.system_error() == 0 ? py::object(py::none())
                                                       : py::object(py::int_(error.system_error()));
    PyErr_SetObject(PyExc_OSError,
                    py::make_tuple(errno_value, py::str(error.reason()), name).ptr());
}

}  // namespace

}  // namespace quorvane::python

PYBIND11_MODULE(_quorvane, module) {
    using namespace quorvane::python;
    namespace q = quorvane;
    module.doc() = "The C++ side of the quorvane package: use quorvane, not this module.";
    module.attr("__version__") = std::string(q::kVersion);
    module.attr("separators_of_format") =
        py::dict(py::arg("csv") = ";", py::arg("text") = "\t\t", py::arg("tsv") = "\t");

    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const q::FileError& file_error) {
            RaiseOsError(file_error);
        }
    });

    py::class_<Table>(module, "Table", "Ranked rows of a count (see quorvane.WordList).")
        .def("__len__", &Table::Size)
        .def("row", &Table::Row, "The row at an index below len(): (word, frequency, rank).")
        .def("rows", &Table::Rows, "Rows [start, stop) as a list of tuples.")
        .def("format", &Table::Format, "The table as text with this separator, as bytes.")
        .def("save", &Table::Save, "Saves the table as text with this separator, all or nothing.");

    module.def("count_text", &CountTextSource,
               "Counts a str or a bytes-like text: (Table, None) or (None, failure).");
    module.def(
        "count_files", &CountFileSource,
        "Counts files as one text: (Table, None) or (None, (input, reason, errno, offset)).");
    module.def("read_seek_list", &ReadSeekList, "The items of a .seek file, as bytes.");
    py::class_<q::StopList, std::shared_ptr<q::StopList>>(
        module, "StopList", "Words to leave out (see quorvane.count's stop_list).")
        .def("__len__", &q::StopList::Size);
    module.def("load_stop_list", &LoadStopList, py::arg("name"), py::arg("file"),
               "A built-in stop list by its code, or a stop-list file.");
    module.def("stop_list_of_words", &StopListOfWords, "A stop list of these words (bytes).");
    module.def("builtin_stop_lists", &BuiltinStopListNames,
               "The built-in stop lists: (code, name) pairs.");
    module.attr("NO_LOWER_LIMIT") = std::numeric_limits<std::int64_t>::min();
    module.attr("NO_UPPER_LIMIT") = std::numeric_limits<std::int64_t>::max();
}
