# The module's tables equal quorvane-cli's for the same text and options: rows, and the bytes
# saved in every format; over a table of options, and over random texts and options.
import pathlib
import random

import pytest

import quorvane
from conftest import cli_arguments

TEXT = (
    "The cat saw THE other cat. the end!\r\n"
    "École ecole école straße STRASSE co-op e@mail 1984 abc123 007 x-ray Zebra zz\n"
    "it's its; rhythm crwth; well-known, e_mail (a) [b] {c} <d> the Cat\t"
    "Ägypten ägypten Äpfel apple Apple APPLE 2024 42nd 3rd tryst syzygy\n"
)

OPTIONS = [
    ("no options", {}),
    ("min_length", {"min_length": 4}),
    ("max_length", {"max_length": 3}),
    ("min and max", {"min_length": 2, "max_length": 5}),
    ("exact_length", {"exact_length": 5}),
    ("a range with no word", {"min_length": 9, "max_length": 2}),
    ("negative lower limit", {"min_length": -5}),
    ("limits beyond 64 bits", {"min_length": -2**70, "max_length": 2**64}),
    ("a lower limit beyond 64 bits", {"min_length": 2**63}),
    ("ignore_numbers", {"ignore_numbers": True}),
    ("require_vowel", {"require_vowel": True}),
    ("every filter", {"ignore_numbers": True, "require_vowel": True, "min_length": 3,
                      "max_length": 7}),
    ("English stop list", {"stop_list": "en"}),
    ("phrases of 2", {"phrases": 2}),
    ("phrases of 3 with a stop list and filters", {"phrases": 3, "stop_list": "en",
                                                   "require_vowel": True, "min_length": 2}),
    ("phrases of 5", {"phrases": 5}),
    ("one thread", {"threads": 1}),
    ("three threads", {"threads": 3}),
]


def spread_out(data):
    """`data` with a NUL after every byte."""
    spread = bytearray(2 * len(data))
    spread[::2] = data
    return spread


@pytest.fixture
def text_file(tmp_path):
    path = tmp_path / "text.txt"
    path.write_bytes(TEXT.encode())
    return path


@pytest.mark.parametrize("name,options", OPTIONS, ids=[name for name, _ in OPTIONS])
def test_rows_and_saved_files_equal_the_cli_for_every_source(cli, tmp_path, text_file, name,
                                                             options):
    sources = {
        "str": TEXT,
        "bytes": TEXT.encode(),
        "bytearray": bytearray(TEXT.encode()),
        "memoryview": memoryview(TEXT.encode()),
        "a strided memoryview": memoryview(spread_out(TEXT.encode()))[::2],
        "path": text_file,
        "str path in a list": [str(text_file)],
    }
    for format in ("csv", "text", "tsv"):
        expected = cli.output("--format", format, *cli_arguments(options), text_file)
        for source_name, source in sources.items():
            words = quorvane.count(source, **options)
            saved = tmp_path / f"saved.{format}"
            words.save(saved, format=format)
            assert saved.read_bytes() == expected, (source_name, format)
            if format == "tsv":
                lines = expected.decode().split("\r\n")[1:-1]
                rows = [tuple(line.split("\t")) for line in lines]
                assert [(w, str(f), str(r)) for w, f, r in words] == rows, source_name


def test_several_files_are_one_text_as_the_cli_reads_them(cli, tmp_path):
    # The line break between two files separates their words: "end" and "start" stay apart.
    first = tmp_path / "a.txt"
    first.write_bytes(b"one two THE end")
    second = tmp_path / "b.txt"
    second.write_bytes(b"start the two")
    empty = tmp_path / "empty.txt"
    empty.write_bytes(b"")
    paths = [first, empty, str(second), bytes(first)]
    expected = cli.output("--format", "tsv", *paths)
    words = quorvane.count(paths)
    saved = tmp_path / "out.tsv"
    words.save(saved, "tsv")
    assert saved.read_bytes() == expected
    assert words.as_dict() == {"THE": 3, "two": 3, "one": 2, "end": 2, "start": 1}
    assert len(quorvane.count([])) == 0


def test_a_seek_list_from_a_file_or_words_lists_what_the_cli_lists(cli, tmp_path, text_file):
    seek = tmp_path / "words.seek"
    seek.write_bytes("cat\r\nécole\r\nno such word\r\nCAT\r\nstrasse\r\n".encode())
    expected = cli.output("--format", "tsv", "--seek-list", seek, text_file)
    for seek_list in (seek, str(seek), ["cat", "école", "no such word", "CAT", "strasse"],
                      iter(("cat", "école", "no such word", "CAT", "strasse"))):
        words = quorvane.count(text_file, seek_list=seek_list)
        saved = tmp_path / "found.tsv"
        words.save(saved, "tsv")
        assert saved.read_bytes() == expected
    # Each time the list names a word, the word is listed.
    assert [row[:2] for row in quorvane.count(TEXT, seek_list=["cat", "CAT"])] == [
        ("Cat", 3), ("Cat", 3)]


def test_a_stop_list_from_a_file_or_words_leaves_out_what_the_cli_leaves_out(
        cli, tmp_path, text_file, monkeypatch):
    stop = tmp_path / "mine.stop"
    stop.write_bytes("\ufeffthe\r\n  CAT\t\r\n\r\nécole\r\nit’s\r\n".encode())
    words = ["the", "CAT", "école", "it's"]
    for phrases in (1, 2):
        expected = cli.output("--format", "tsv", "--phrases", str(phrases), "--stop-list", stop,
                              text_file)
        for stop_list in (stop, str(stop), bytes(stop), words, iter(words), tuple(words)):
            saved = tmp_path / "out.tsv"
            quorvane.count(text_file, stop_list=stop_list, phrases=phrases).save(saved, "tsv")
            assert saved.read_bytes() == expected, (phrases, stop_list)
    # A str names a built-in list before a file; a path is always a file.
    (tmp_path / "en").write_bytes(b"cat\n")
    monkeypatch.chdir(tmp_path)
    assert "the" not in quorvane.count(TEXT, stop_list="en").as_dict()
    for path in ("./en", pathlib.Path("en")):
        listed = quorvane.count(TEXT, stop_list=path).as_dict()
        assert "the" in listed and "Cat" not in listed, path
    assert quorvane.stop_lists()["en"] == "English"
    assert {"de", "fr", "es", "ru", "fi", "hu", "tr"} <= set(quorvane.stop_lists())


def test_the_text_ends_at_its_first_nul_as_the_cli_reads_it(cli, tmp_path):
    data = b"alpha beta alpha\x00gamma \xff never read"
    path = tmp_path / "nul.txt"
    path.write_bytes(data)
    expected = cli.output("--format", "csv", path)
    for source in (data, data.decode("latin-1").split("\x00")[0] + "\x00 gamma", path):
        out = tmp_path / "out.csv"
        quorvane.count(source).save(out)
        assert out.read_bytes() == expected


def random_text(rng, size):
    stems = ["the", "The", "THE", "a", "école", "École", "straße", "strasse", "語", "x😀",
             "fifteen-letters", "sixteen-letters!", "co-op", "e@mail", "abc123", "007", "1984",
             "zz", "Zebra", "apple", "ärlig", "it's", "it’s", "rhythm"]
    separators = [" ", " ", " ", "\r\n", "\n", "\t", ", ", ". ", ";", "(", ")", '"', "'", "...",
                  "?", ":"]
    words = []
    length = 0
    while length < size:
        if rng.random() < 0.15:
            letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-!@0é"
            word = "".join(rng.choice(letters) for _ in range(rng.randint(1, 25)))
        else:
            word = rng.choice(stems)
        words.append(word + rng.choice(separators))
        length += len(words[-1])
    return "".join(words)


def random_options(rng):
    options = {}
    if rng.random() < 0.3:
        # Items of one line, as a .seek file holds them; some hold separators, and match nothing.
        return {"seek_list": [random_text(rng, 5).splitlines()[0] or "the"
                              for _ in range(rng.randint(1, 6))]}
    if rng.random() < 0.3:
        options["exact_length"] = rng.randint(0, 8)
    else:
        if rng.random() < 0.4:
            options["min_length"] = rng.randint(0, 6)
        if rng.random() < 0.4:
            options["max_length"] = rng.randint(2, 20)
    options["ignore_numbers"] = rng.random() < 0.3
    options["require_vowel"] = rng.random() < 0.3
    if rng.random() < 0.3:
        options["stop_list"] = rng.choice(
            ["en", "de", ["THE", "it's", "école", "no-such-word"], ["a", "zz", "apple"]])
    if rng.random() < 0.4:
        options["phrases"] = rng.randint(1, 5)
    if rng.random() < 0.5:
        options["threads"] = rng.randint(1, 4)
    return options


def test_random_texts_and_options_list_as_the_cli_lists_them(cli, tmp_path):
    rng = random.Random(20261217)
    text_path = tmp_path / "text.txt"
    seek_path = tmp_path / "list.seek"
    stop_path = tmp_path / "list.stop"
    out = tmp_path / "out"
    for trial in range(60):
        text = random_text(rng, rng.choice([0, 10, 200, 5000, 60000]))
        options = random_options(rng)
        format = rng.choice(["csv", "text", "tsv"])
        text_path.write_bytes(text.encode())
        arguments = dict(options)
        if "seek_list" in options:
            seek_path.write_bytes("".join(w + "\n" for w in options["seek_list"]).encode())
            arguments["seek_list"] = seek_path
        if isinstance(options.get("stop_list"), list):
            stop_path.write_bytes("".join(w + "\n" for w in options["stop_list"]).encode())
            arguments["stop_list"] = stop_path
        expected = cli.output("--format", format, *cli_arguments(arguments), text_path)
        source = rng.choice([text, text.encode(), text_path, [text_path]])
        quorvane.count(source, **options).save(out, format)
        assert out.read_bytes() == expected, (trial, options, type(source).__name__)
