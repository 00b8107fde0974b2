"""Word frequency lists with Quorvane's engine: the same words, counts and ranks as the window.

>>> import quorvane
>>> words = quorvane.count("The cat saw the other cat. THE END")
>>> words[0]
('THE', 3, 1)
>>> words.as_dict()["cat"]
2

A word is a run of bytes between separators (blanks and the ASCII punctuation
``" # $ % & ' ( ) * + , . / : ; < = > ? [ \\ ] ^ _ ` { | } ~``); ``!``, ``-``, ``@`` and
every letter outside ASCII stay inside words. The case of A to Z is ignored, and a word is
shown as spelled at its last occurrence. Rows come most frequent first; words of equal
frequency in reverse alphabetical order under the collation of the user's locale (LC_ALL,
LC_COLLATE or LANG, read once, at the first count), as ``quorvane-cli`` orders them.
"""

from __future__ import annotations

import os
from collections.abc import Iterable, Iterator, Sequence
from typing import Any, Optional, Union, overload

from . import _quorvane

__all__ = ["count", "stop_lists", "WordList", "TextDecodeError"]
__version__: str = _quorvane.__version__

_FORMATS = ("csv", "text", "tsv")
_MAX_PHRASE_WORDS = 5
_MAX_THREADS = 1024
_INT64 = (-(2**63), 2**63 - 1)
# Rows fetched from the engine at a time while iterating.
_ROWS_AT_A_TIME = 4096


class TextDecodeError(UnicodeDecodeError):
    """The text is not UTF-8: raised by :func:`count` at the first bad byte.

    ``start`` is the offset of the first bad byte, counted from 0 in the bytes given or in the
    file named by ``filename`` (``None`` for a str or bytes source); ``end`` is where the bad
    sequence ends, and ``reason`` says what is wrong with it, as Python's own UTF-8 decoder
    says. For bytes, ``object`` is the bytes given; for a file, the bad bytes alone (at most
    four), since the file itself is never held whole.
    """

    def __init__(self, obj: bytes, start: int, end: int, reason: str,
                 filename: Optional[str] = None) -> None:
        super().__init__("utf-8", obj, start, end, reason)
        self.filename = filename

    def __str__(self) -> str:
        if self.filename is None:
            return super().__str__()
        return f"{self.filename}: invalid UTF-8 at byte {self.start} ({self.reason})"

    def __reduce__(self):
        return (type(self),
                (self.object, self.start, self.end, self.reason, self.filename))


class WordList(Sequence):
    """The result of :func:`count`: rows ``(word, frequency, rank)`` in rank order.

    A sequence: ``len(words)``, ``words[0]`` (the most frequent word's row), ``words[-1]``,
    slices (a list of rows) and iteration. Rank ``i + 1`` is at index ``i``.
    """

    __slots__ = ("_table",)

    def __init__(self, table: Any) -> None:
        """Made by :func:`count`; not meant to be called directly."""
        self._table = table

    def __len__(self) -> int:
        return len(self._table)

    @overload
    def __getitem__(self, index: int) -> tuple[str, int, int]: ...

    @overload
    def __getitem__(self, index: slice) -> list[tuple[str, int, int]]: ...

    def __getitem__(self, index):
        """A row ``(word, frequency, rank)``; a slice gives a list of rows."""
        size = len(self._table)
        if isinstance(index, slice):
            start, stop, step = index.indices(size)
            if step == 1:
                return self._table.rows(start, stop) if start < stop else []
            return [self._table.row(i) for i in range(start, stop, step)]
        try:
            i = index.__index__()
        except AttributeError:
            raise TypeError(
                f"WordList indices must be integers or slices, not {type(index).__name__}"
            ) from None
        if i < 0:
            i += size
        if not 0 <= i < size:
            raise IndexError("WordList index out of range")
        return self._table.row(i)

    def __iter__(self) -> Iterator[tuple[str, int, int]]:
        size = len(self._table)
        for start in range(0, size, _ROWS_AT_A_TIME):
            yield from self._table.rows(start, start + _ROWS_AT_A_TIME)

    def __repr__(self) -> str:
        size = len(self._table)
        shown = ", ".join(repr(row) for row in self._table.rows(0, 3))
        more = ", ..." if size > 3 else ""
        return f"<WordList of {size} rows: [{shown}{more}]>"

    def as_dict(self) -> dict[str, int]:
        """The rows as a dict ``{word: frequency}``, in rank order."""
        return {word: frequency for word, frequency, _ in self}

    def to_pandas(self):
        """The rows as a ``pandas.DataFrame`` with the columns word, frequency and rank.

        Needs pandas; raises ImportError without it. pandas is imported here only, so the rest
        of the module works without it.
        """
        try:
            import pandas
        except ImportError as error:
            raise ImportError(
                "WordList.to_pandas() needs pandas, which is not installed "
                "(Debian: apt install python3-pandas)"
            ) from error
        rows = self._table.rows(0, len(self._table))
        return pandas.DataFrame(rows, columns=["word", "frequency", "rank"])

    def save(self, path: Union[str, bytes, os.PathLike], format: str = "csv") -> None:
        """Saves the table as ``quorvane-cli --format FORMAT`` prints it.

        ``format`` is ``"csv"`` (fields separated by ";"), ``"text"`` (two TABs) or ``"tsv"``
        (one TAB); the header line is ``Word``, ``Frequency``, ``Rank`` and every line ends in
        CR LF. The file is written all or nothing, as the programs save: an existing file is
        replaced only once the whole table is on disk and keeps its permissions; a symbolic
        link is followed. Raises OSError (PermissionError, FileNotFoundError, ...) naming the
        file when it cannot be written, ValueError for an unknown format.
        """
        if not isinstance(format, str):
            raise TypeError(f"format must be a str, not {type(format).__name__}")
        if format not in _FORMATS:
            raise ValueError(f"format must be one of 'csv', 'text', 'tsv', not {format!r}")
        self._table.save(_path_bytes(path, "path"), _quorvane.separators_of_format[format])

    def _format(self, format: str) -> bytes:
        return self._table.format(_quorvane.separators_of_format[format])


def count(
    source: Union[str, bytes, bytearray, memoryview, os.PathLike, Sequence[Union[str, bytes, os.PathLike]]],
    *,
    min_length: Optional[int] = None,
    max_length: Optional[int] = None,
    exact_length: Optional[int] = None,
    ignore_numbers: bool = False,
    require_vowel: bool = False,
    stop_list: Union[None, str, bytes, os.PathLike, Iterable[str]] = None,
    phrases: int = 1,
    seek_list: Union[None, str, bytes, os.PathLike, Iterable[str]] = None,
    threads: Optional[int] = None,
) -> WordList:
    """Counts the words of a text and ranks them: a :class:`WordList` of (word, frequency, rank).

    ``source`` is the text, or where to read it:

    - a ``str``: the text itself (not a file name: use ``pathlib.Path("book.txt")``);
    - ``bytes`` (or a ``bytearray`` or ``memoryview``): the text as UTF-8;
    - an ``os.PathLike`` such as ``pathlib.Path``: a UTF-8 text file, read a block at a time;
    - a list (or tuple) of paths (``str``, ``bytes`` or ``os.PathLike``): the files counted as
      one text, with a line break between two files, as ``quorvane-cli a.txt b.txt`` does.

    A text ends at its first NUL character; up to there it must be UTF-8.

    The options mean what ``quorvane-cli``'s options of the same names mean:

    - ``min_length``, ``max_length``: leave out words shorter or longer than so many bytes (an
      accented letter counts two); ``exact_length``: only words of exactly so many bytes (not
      with ``min_length`` or ``max_length``).
    - ``ignore_numbers``: digits separate words, so runs of digits are not listed.
    - ``require_vowel``: leave out words without any of a, e, i, o, u, y.
    - ``stop_list``: leave out the words of a stop list: a language's code such as ``"en"`` or
      ``"de"`` (see :func:`stop_lists`), else a ``str`` is the path of a stop-list file (write
      ``"./en"`` for a file named ``en``); ``bytes`` or an ``os.PathLike`` is always a path; an
      iterable of ``str`` gives the words themselves. A file holds one word per line, in UTF-8.
      Words are compared as the Seek List compares them (A to Z without regard to case), and an
      apostrophe ``'`` also stands for ``’``. With phrases, a phrase that begins or ends with a
      stop word is left out.
    - ``phrases``: 1 (the default) lists words; 2 to 5 list the runs of so many consecutive
      words instead, each as the words joined by one space. A phrase never spans a line break
      or one of ``. ? ; :``, and each of its words must pass the filters.
    - ``seek_list``: list only these words, each time the list names them, in rank order: a
      ``.seek`` file (a ``str``, ``bytes`` or ``os.PathLike`` path) or an iterable of ``str``
      words (a word matches without regard to the case of A to Z). No filter applies with a
      Seek List, so it combines with none of the options above, nor with a stop list or
      phrases.
    - ``threads``: count on this many threads (1 to 1024); ``None``: one per processor this
      process may use. The result is the same for any number.

    The GIL is released while the text is counted, so other Python threads run meanwhile;
    Ctrl+C (KeyboardInterrupt) stops a long count within a fraction of a second.

    Raises:
        TypeError: ``source`` or an option is of the wrong type.
        ValueError: options that do not combine, a number out of range, an empty Seek List, a
            stop-list file that is not UTF-8 (the message names the file and the line).
        FileNotFoundError, PermissionError, IsADirectoryError, OSError: a file cannot be read
            (its name is the exception's ``filename``).
        TextDecodeError: a UnicodeDecodeError: the text is not UTF-8; ``start`` is the offset
            of its first bad byte.
    """
    settings = _settings(min_length, max_length, exact_length, ignore_numbers, require_vowel,
                         stop_list, phrases, seek_list, threads)
    if isinstance(source, memoryview) and not source.c_contiguous:
        source = source.tobytes()  # the engine reads one run of bytes
    if isinstance(source, str) or _is_bytes_like(source):
        table, failure = _quorvane.count_text(source, *settings)
        if failure is not None:
            data = source.encode("utf-8") if isinstance(source, str) else bytes(source)
            _raise_text_failure(data, failure)
        return WordList(table)
    if isinstance(source, os.PathLike):
        paths = [source]
    elif isinstance(source, (list, tuple)):
        paths = list(source)
    else:
        raise TypeError(
            "source must be a str (the text), bytes, an os.PathLike or a list of paths, "
            f"not {type(source).__name__}"
        )
    encoded = [_input_path(path) for path in paths]
    table, failure = _quorvane.count_files(encoded, *settings)
    if failure is not None:
        _raise_file_failure(paths[failure[0]], encoded[failure[0]], failure)
    return WordList(table)


def _is_bytes_like(source: object) -> bool:
    return isinstance(source, (bytes, bytearray, memoryview))


def _path_bytes(path: object, what: str) -> bytes:
    """A path as the system takes it (os.fsencode); TypeError for what is not a path."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError(f"{what} must be a str, bytes or os.PathLike path, not {type(path).__name__}")
    return os.fsencode(os.fspath(path))


def _input_path(path: object) -> bytes:
    encoded = _path_bytes(path, "a path in source")
    # The engine reads "-" as standard input; in Python it is the file of that name.
    return b"./-" if encoded == b"-" else encoded


def _length(value: object, name: str) -> Optional[int]:
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int or None, not {type(value).__name__}")
    # As quorvane-cli reads a limit: one beyond 64 bits is the nearest that 64 bits hold.
    return min(max(value, _INT64[0]), _INT64[1])


def _flag(value: object, name: str) -> bool:
    if not isinstance(value, int):
        raise TypeError(f"{name} must be a bool, not {type(value).__name__}")
    return bool(value)


def _utf8_words(words: object, name: str, or_else: str, what: str) -> list[bytes]:
    """The str items of an iterable as UTF-8; TypeError naming the option for anything else."""
    if not isinstance(words, Iterable):
        raise TypeError(f"{name} must be {or_else} or an iterable of str, "
                        f"not {type(words).__name__}")
    encoded = []
    for word in words:
        if not isinstance(word, str):
            raise TypeError(f"{name} {what} must be str, not {type(word).__name__}")
        encoded.append(word.encode("utf-8"))
    return encoded


def _seek_items(seek_list: object) -> list[bytes]:
    if isinstance(seek_list, (str, bytes, os.PathLike)):
        path = seek_list
        items = _quorvane.read_seek_list(_path_bytes(path, "seek_list"))
        if not items:
            raise ValueError(f'{os.fsdecode(path)}: "Seek List" is empty')
        return items
    items = _utf8_words(seek_list, "seek_list", "a path to a .seek file", "items")
    if not items:
        raise ValueError('seek_list is empty: "Seek List" is empty')
    return items


def stop_lists() -> dict[str, str]:
    """The built-in stop lists, as ``{code: language}``: ``{"da": "Danish", ...}``.

    The lists are Snowball's (BSD licence), as ``quorvane-cli --stop-lists`` prints them; a
    code is what :func:`count`'s ``stop_list`` takes.
    """
    return dict(_quorvane.builtin_stop_lists())


def _stop_list(stop_list: object) -> Any:
    if isinstance(stop_list, str):
        # As quorvane-cli reads --stop-list: a language's code, else a file's path.
        return _quorvane.load_stop_list(os.fsencode(stop_list), False)
    if isinstance(stop_list, (bytes, os.PathLike)):
        return _quorvane.load_stop_list(_path_bytes(stop_list, "stop_list"), True)
    words = _utf8_words(stop_list, "stop_list",
                        "a language code, a path to a stop-list file", "words")
    return _quorvane.stop_list_of_words(words)


def _phrases(phrases: object) -> int:
    if isinstance(phrases, bool) or not isinstance(phrases, int):
        raise TypeError(f"phrases must be an int, not {type(phrases).__name__}")
    if not 1 <= phrases <= _MAX_PHRASE_WORDS:
        raise ValueError(f"phrases must be from 1 to {_MAX_PHRASE_WORDS}, not {phrases}")
    return phrases


def _settings(min_length, max_length, exact_length, ignore_numbers, require_vowel, stop_list,
              phrases, seek_list, threads) -> tuple:
    """The arguments of a count after the command-line tool's rules: checked and combined."""
    lengths = {
        "min_length": _length(min_length, "min_length"),
        "max_length": _length(max_length, "max_length"),
        "exact_length": _length(exact_length, "exact_length"),
    }
    flags = {
        "ignore_numbers": _flag(ignore_numbers, "ignore_numbers"),
        "require_vowel": _flag(require_vowel, "require_vowel"),
    }
    phrase_words = _phrases(phrases)
    if threads is not None:
        if isinstance(threads, bool) or not isinstance(threads, int):
            raise TypeError(f"threads must be an int or None, not {type(threads).__name__}")
        if not 1 <= threads <= _MAX_THREADS:
            raise ValueError(f"threads must be from 1 to {_MAX_THREADS}, not {threads}")
    if lengths["exact_length"] is not None:
        for name in ("min_length", "max_length"):
            if lengths[name] is not None:
                raise ValueError(f"exact_length does not combine with {name}")
    items = None
    if seek_list is not None:
        given = [name for name, value in lengths.items() if value is not None]
        given += [name for name, value in flags.items() if value]
        if stop_list is not None:
            given.append("stop_list")
        if phrase_words != 1:
            given.append("phrases")
        if given:
            raise ValueError(f"seek_list does not combine with {given[0]}: no filter applies "
                             "with a Seek List")
        items = _seek_items(seek_list)
    stops = None if stop_list is None else _stop_list(stop_list)
    exact = lengths["exact_length"]
    low = exact if exact is not None else lengths["min_length"]
    high = exact if exact is not None else lengths["max_length"]
    return (
        flags["ignore_numbers"],
        _quorvane.NO_LOWER_LIMIT if low is None else low,
        _quorvane.NO_UPPER_LIMIT if high is None else high,
        flags["require_vowel"],
        items,
        stops,
        phrase_words,
        0 if threads is None else threads,
    )


def _decode_problem(window: bytes) -> tuple[int, str]:
    """The length and Python's reason for the bad UTF-8 sequence at the start of `window`."""
    try:
        window.decode("utf-8")
    except UnicodeDecodeError as error:
        return max(error.end, 1), error.reason
    return 1, "invalid UTF-8"


def _raise_text_failure(data: bytes, failure: tuple) -> None:
    offset = failure[3]
    length, reason = _decode_problem(data[offset:offset + 4])
    raise TextDecodeError(data, offset, offset + length, reason) from None


def _raise_file_failure(path: object, encoded: bytes, failure: tuple) -> None:
    _, reason, errno, offset = failure
    name = os.fsdecode(os.fspath(path))
    if errno:
        raise OSError(errno, reason, name)
    try:
        with open(encoded, "rb") as file:
            file.seek(offset)
            window = file.read(4)
    except OSError:
        window = b""
    length, why = _decode_problem(window) if window else (1, "invalid UTF-8")
    raise TextDecodeError(window[:length], offset, offset + length, why, name) from None
