# The WordList a count gives: a sequence of rows in rank order, a dict, a DataFrame, and saves
# that are all or nothing; and the names a user meets in help().
import inspect
import os
import sys

import pytest

import quorvane

TEXT = "b a b c a B dd"


def test_a_word_list_is_a_sequence_of_rows_in_rank_order():
    words = quorvane.count(TEXT)
    rows = [("B", 3, 1), ("a", 2, 2), ("dd", 1, 3), ("c", 1, 4)]
    assert len(words) == 4
    assert list(words) == rows
    assert [words[i] for i in range(4)] == rows
    assert [words[i] for i in range(-4, 0)] == rows
    assert words[1:3] == rows[1:3]
    assert words[::-2] == rows[::-2]
    assert words[10:] == []
    assert ("a", 2, 2) in words
    assert words.index(("dd", 1, 3)) == 2
    assert list(reversed(words)) == rows[::-1]
    for index in (4, -5, 2**70):
        with pytest.raises(IndexError):
            words[index]
    with pytest.raises(TypeError):
        words["a"]
    assert repr(words) == "<WordList of 4 rows: [('B', 3, 1), ('a', 2, 2), ('dd', 1, 3), ...]>"


def test_iteration_goes_past_the_rows_fetched_at_a_time():
    # More rows than the module fetches from the engine in one go.
    text = " ".join(f"w{i}" for i in range(10000)) + " w5"
    words = quorvane.count(text)
    rows = list(words)
    assert len(rows) == len(words) == 10000
    assert rows[0] == ("w5", 2, 1)
    assert [rank for _, _, rank in rows] == list(range(1, 10001))
    assert len({word for word, _, _ in rows}) == 10000


def test_as_dict_maps_each_word_to_its_frequency_in_rank_order():
    assert list(quorvane.count(TEXT).as_dict().items()) == [("B", 3), ("a", 2), ("dd", 1),
                                                             ("c", 1)]
    assert quorvane.count("").as_dict() == {}
    # A Seek List that names a word twice lists it twice; the dict holds it once.
    assert quorvane.count(TEXT, seek_list=["a", "A"]).as_dict() == {"a": 2}


def test_to_pandas_gives_the_rows_as_a_data_frame():
    pandas = pytest.importorskip("pandas")
    frame = quorvane.count(TEXT).to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["word", "frequency", "rank"]
    assert frame.values.tolist() == [list(row) for row in quorvane.count(TEXT)]
    assert len(quorvane.count("").to_pandas().columns) == 3


def test_without_pandas_only_to_pandas_fails_with_a_clear_import_error(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas now fails
    words = quorvane.count(TEXT)
    assert words.as_dict()["B"] == 3
    with pytest.raises(ImportError, match="to_pandas.*needs pandas"):
        words.to_pandas()


def test_save_replaces_a_file_whole_and_follows_a_link(tmp_path):
    target = tmp_path / "table.csv"
    target.write_bytes(b"old")
    target.chmod(0o640)
    link = tmp_path / "link.csv"
    link.symlink_to(target)
    quorvane.count(TEXT).save(link, format="text")
    assert link.is_symlink()
    assert target.read_bytes() == (b"Word\t\tFrequency\t\tRank\r\nB\t\t3\t\t1\r\na\t\t2\t\t2\r\n"
                                   b"dd\t\t1\t\t3\r\nc\t\t1\t\t4\r\n")
    assert target.stat().st_mode & 0o777 == 0o640
    quorvane.count("").save(os.fsencode(target))
    assert target.read_bytes() == b"Word;Frequency;Rank\r\n"
    assert sorted(os.listdir(tmp_path)) == ["link.csv", "table.csv"]  # no temporary file left


def test_every_public_name_has_a_docstring_and_help_reads_well():
    for name in quorvane.__all__:
        assert inspect.getdoc(getattr(quorvane, name)), name
    for name in ("as_dict", "to_pandas", "save", "__getitem__"):
        assert inspect.getdoc(getattr(quorvane.WordList, name)), name
    assert inspect.getdoc(quorvane)
    signature = inspect.signature(quorvane.count)
    assert list(signature.parameters) == ["source", "min_length", "max_length", "exact_length",
                                          "ignore_numbers", "require_vowel", "stop_list",
                                          "phrases", "seek_list", "threads"]
    assert all(p.kind is p.KEYWORD_ONLY for p in list(signature.parameters.values())[1:])
    doc = inspect.getdoc(quorvane.count)
    for word in ("min_length", "seek_list", "threads", "KeyboardInterrupt", "UnicodeDecodeError",
                 "pathlib.Path"):
        assert word in doc, word


def test_the_type_stubs_name_what_the_module_has():
    stub = os.path.join(os.path.dirname(quorvane.__file__), "__init__.pyi")
    with open(stub, encoding="utf-8") as file:
        text = file.read()
    for name in quorvane.__all__ + ["as_dict", "to_pandas", "save", "threads", "seek_list"]:
        assert name in text, name
    assert os.path.exists(os.path.join(os.path.dirname(quorvane.__file__), "py.typed"))


def test_the_examples_in_the_module_docstring_hold():
    import doctest

    failures, tried = doctest.testmod(quorvane)
    assert tried > 0
    assert failures == 0
