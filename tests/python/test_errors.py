# Errors are Python's own: TypeError for a wrong type, ValueError for options that do not combine
# (where quorvane-cli reports bad usage too), OSError subclasses naming the file, and
# UnicodeDecodeError at the first bad byte (where the CLI names the same byte).
import errno
import os
import pathlib
import subprocess
import sys
import tempfile

import pytest

import quorvane
from conftest import cli_arguments

TYPE_ERRORS = [
    ("an int source", 42, {}),
    ("None source", None, {}),
    ("a dict source", {"a": 1}, {}),
    ("an int in the list of paths", [1], {}),
    ("a float length", "text", {"min_length": 2.5}),
    ("a str length", "text", {"max_length": "3"}),
    ("a bool length", "text", {"exact_length": True}),
    ("a str flag", "text", {"ignore_numbers": "yes"}),
    ("a float thread count", "text", {"threads": 2.0}),
    ("an int seek list", "text", {"seek_list": 3}),
    ("bytes among the seek words", "text", {"seek_list": ["a", b"b"]}),
    ("an int stop list", "text", {"stop_list": 3}),
    ("bytes among the stop words", "text", {"stop_list": ["a", b"b"]}),
    ("a float phrase length", "text", {"phrases": 2.0}),
    ("a bool phrase length", "text", {"phrases": True}),
    ("a str phrase length", "text", {"phrases": "2"}),
]


@pytest.mark.parametrize("name,source,options", TYPE_ERRORS, ids=[r[0] for r in TYPE_ERRORS])
def test_a_wrong_type_is_a_type_error(name, source, options):
    with pytest.raises(TypeError):
        quorvane.count(source, **options)


# Options that do not combine, with the CLI's arguments for the same request where it has them.
VALUE_ERRORS = [
    ("exact with min", {"exact_length": 3, "min_length": 2}, "exact_length"),
    ("exact with max", {"exact_length": 3, "max_length": 9}, "exact_length"),
    ("exact 0 with min 0", {"exact_length": 0, "min_length": 0}, "exact_length"),
    ("seek list with min", {"seek_list": ["a"], "min_length": 2}, "min_length"),
    ("seek list with max", {"seek_list": ["a"], "max_length": 2}, "max_length"),
    ("seek list with exact", {"seek_list": ["a"], "exact_length": 0}, "exact_length"),
    ("seek list with ignore_numbers", {"seek_list": ["a"], "ignore_numbers": True},
     "ignore_numbers"),
    ("seek list with require_vowel", {"seek_list": ["a"], "require_vowel": True},
     "require_vowel"),
    ("seek list with a stop list", {"seek_list": ["a"], "stop_list": "en"}, "stop_list"),
    ("seek list with phrases", {"seek_list": ["a"], "phrases": 2}, "phrases"),
    ("no words a phrase", {"phrases": 0}, "phrases"),
    ("phrases too long", {"phrases": 6}, "phrases"),
    ("no threads", {"threads": 0}, "threads"),
    ("too many threads", {"threads": 1025}, "threads"),
    ("negative threads", {"threads": -1}, "threads"),
]


@pytest.mark.parametrize("name,options,named", VALUE_ERRORS, ids=[r[0] for r in VALUE_ERRORS])
def test_options_that_do_not_combine_are_value_errors_as_the_cli_refuses_them(
        cli, tmp_path, name, options, named):
    with pytest.raises(ValueError, match=named):
        quorvane.count("some text", **options)
    arguments = dict(options)
    if "seek_list" in options:
        seek = tmp_path / "a.seek"
        seek.write_bytes(b"a\n")
        arguments["seek_list"] = seek
    text = tmp_path / "t.txt"
    text.write_bytes(b"some text")
    assert cli.run(*cli_arguments(arguments), text, check=False).returncode == 2


def test_a_stop_list_that_cannot_be_read_is_an_error_naming_the_file(tmp_path):
    latin1 = tmp_path / "latin1.stop"
    latin1.write_bytes(b"the\ncaf\xe9\n")
    with pytest.raises(ValueError, match=r"latin1\.stop.*line 2"):
        quorvane.count("the cafe", stop_list=latin1)
    missing = tmp_path / "missing.stop"
    # Not a language's code, so a file's name.
    for stop_list in (missing, str(missing), "xx"):
        with pytest.raises(FileNotFoundError) as raised:
            quorvane.count("the cafe", stop_list=stop_list)
        assert raised.value.filename == os.fsdecode(os.fspath(stop_list))
    with pytest.raises(IsADirectoryError):
        quorvane.count("the cafe", stop_list=tmp_path)


def test_lengths_and_flags_that_combine_are_accepted():
    # The defaults given explicitly are no filters: they combine with a Seek List.
    words = quorvane.count("a b a", seek_list=["a"], min_length=None, ignore_numbers=False,
                           require_vowel=False, threads=None)
    assert list(words) == [("a", 2, 1)]


def test_an_empty_seek_list_is_a_value_error(cli, tmp_path):
    empty = tmp_path / "empty.seek"
    empty.write_bytes(b"")
    with pytest.raises(ValueError, match="empty"):
        quorvane.count("text", seek_list=[])
    with pytest.raises(ValueError, match=str(empty)):
        quorvane.count("text", seek_list=empty)
    assert cli.run("--seek-list", empty, check=False).returncode == 1


def test_a_missing_or_unreadable_input_is_the_oserror_of_its_errno_with_the_path(tmp_path):
    good = tmp_path / "good.txt"
    good.write_bytes(b"fine words")
    missing = tmp_path / "missing.txt"
    cases = [
        ("missing", [good, missing], FileNotFoundError, errno.ENOENT, missing),
        ("missing as a path", missing, FileNotFoundError, errno.ENOENT, missing),
        ("the first of two bad ones", [missing, tmp_path], FileNotFoundError, errno.ENOENT,
         missing),
        ("a folder", [str(tmp_path)], IsADirectoryError, errno.EISDIR, tmp_path),
        ("a path through a file", good / "x", NotADirectoryError, errno.ENOTDIR, good / "x"),
        ("a missing seek list", None, FileNotFoundError, errno.ENOENT, missing),
    ]
    for name, source, kind, number, path in cases:
        with pytest.raises(kind) as raised:
            if source is None:
                quorvane.count("text", seek_list=missing)
            else:
                quorvane.count(source)
        assert raised.value.errno == number, name
        assert raised.value.filename == str(path), name
        assert raised.value.strerror == os.strerror(number), name


def test_a_file_named_minus_is_a_file_not_standard_input(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(FileNotFoundError):
        quorvane.count(["-"])
    (tmp_path / "-").write_bytes(b"dash")
    assert list(quorvane.count(["-"])) == [("dash", 1, 1)]


UNPRIVILEGED = r"""
import os, sys, quorvane
folder = sys.argv[1]
try:
    quorvane.count([os.path.join(folder, "secret.txt")])
except PermissionError as error:
    print("read", error.errno, error.filename)
words = quorvane.count("a b")
try:
    words.save(os.path.join(folder, "locked", "out.csv"))
except PermissionError as error:
    print("save", error.errno, error.filename)
"""


@pytest.mark.skipif(os.geteuid() != 0, reason="drops root's privileges to meet a refusal")
def test_permission_errors_name_the_file_for_reading_and_saving():
    # A folder anyone may enter (pytest's own are root's alone), with a file and a folder that
    # only root may read or write.
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        folder.chmod(0o755)
        (folder / "locked").mkdir(mode=0o555)
        secret = folder / "secret.txt"
        secret.write_bytes(b"hidden")
        secret.chmod(0o000)
        check_refusals(folder, secret)


def check_refusals(folder, secret):
    result = subprocess.run([sys.executable, "-c", UNPRIVILEGED, str(folder)], user=65534,
                            group=65534, capture_output=True, text=True, env=os.environ)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == [
        f"read {errno.EACCES} {secret}",
        f"save {errno.EACCES} {folder / 'locked' / 'out.csv'}",
    ]


def test_save_errors_name_the_file_and_keep_what_was_there(tmp_path):
    words = quorvane.count("a b a")
    with pytest.raises(FileNotFoundError) as raised:
        words.save(tmp_path / "no such folder" / "out.csv")
    assert raised.value.filename == str(tmp_path / "no such folder" / "out.csv")
    with pytest.raises(IsADirectoryError):
        words.save(tmp_path)
    with pytest.raises(ValueError, match="format"):
        words.save(tmp_path / "out.xlsx", format="xlsx")
    with pytest.raises(TypeError):
        words.save(3)
    assert os.listdir(tmp_path) == []


BAD_TEXTS = [
    ("a Latin-1 letter", b"caf\xe9 au lait", 3, "invalid continuation byte"),
    ("a lone continuation byte", b"ok \x80", 3, "invalid start byte"),
    ("a sequence cut short at the end", b"abc \xe2\x82", 4, "unexpected end of data"),
    ("a sequence the NUL cuts short", b"abc \xc3\x00\xa9", 4, "invalid continuation byte"),
    ("an encoded surrogate", b"x \xed\xa0\x80 y", 2, "invalid continuation byte"),
    ("an overlong form", b"\xc0\xaf", 0, "invalid start byte"),
    ("far into the text", b"word " * 100000 + b"\xff", 500000, "invalid start byte"),
]


@pytest.mark.parametrize("name,data,offset,reason", BAD_TEXTS, ids=[r[0] for r in BAD_TEXTS])
def test_a_text_that_is_not_utf8_is_a_unicode_decode_error_at_its_first_bad_byte(
        cli, tmp_path, name, data, offset, reason):
    with pytest.raises(UnicodeDecodeError) as raised:
        data.decode("utf-8")
    assert (raised.value.start, raised.value.reason) == (offset, reason)  # Python's own view

    with pytest.raises(quorvane.TextDecodeError) as raised:
        quorvane.count(data)
    error = raised.value
    assert isinstance(error, UnicodeDecodeError)
    assert (error.encoding, error.start, error.reason, error.filename) == (
        "utf-8", offset, reason, None)
    assert error.object == data
    assert str(error) == str(UnicodeDecodeError("utf-8", data, error.start, error.end, reason))

    path = tmp_path / "bad.txt"
    path.write_bytes(data)
    for source in (path, [tmp_path / "empty", path]):
        (tmp_path / "empty").write_bytes(b"")
        with pytest.raises(quorvane.TextDecodeError) as raised:
            quorvane.count(source, threads=3)
        error = raised.value
        assert (error.start, error.reason, error.filename) == (offset, reason, str(path))
        assert str(error) == f"{path}: invalid UTF-8 at byte {offset} ({reason})"
    stderr = cli.run(path, check=False).stderr.decode()
    assert stderr == f"quorvane-cli: {path}: invalid UTF-8 at byte {offset}\n"


def test_a_str_with_a_lone_surrogate_is_a_unicode_encode_error():
    with pytest.raises(UnicodeEncodeError):
        quorvane.count("fine \ud800 text")
