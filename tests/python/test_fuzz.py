# Never a crash: random bytes and random option combinations, right or wrong, give a WordList or
# one of the documented exceptions; a decode error names the byte Python's decoder names.
import os
import random
import time

import quorvane

EXPECTED = (TypeError, ValueError, UnicodeError, OSError)
# The time the campaign may take: it is part of every test run.
BUDGET_SECONDS = 8


def random_bytes(rng):
    kind = rng.random()
    size = rng.choice([0, 1, 3, 17, 64, 65, 500, 4000])
    if kind < 0.3:
        return bytes(rng.getrandbits(8) for _ in range(size))
    pieces = [b"word", b"W\xc3\xa9", b"\xe8\xaa\x9e", b"\xf0\x9f\x98\x80", b" ", b"\r\n", b".",
              b"\x00", b"\xff", b"\xc3", b"\xed\xa0\x80", b"\xc0\xaf", b"12", b"-!@", b"\t"]
    return b"".join(rng.choice(pieces) for _ in range(size // 3 + 1))


def random_value(rng):
    return rng.choice([None, None, 0, 1, 2, 3, 5, 6, -1, 2**63, True, False, "3", 2.0, [], ["a"],
                       ["w\xe9", "word"], "missing.seek", b"", 1025, "en", "de", "./en"])


def test_random_bytes_and_options_give_a_table_or_a_documented_error(tmp_path):
    rng = random.Random(4242)
    names = ["min_length", "max_length", "exact_length", "ignore_numbers", "require_vowel",
             "stop_list", "phrases", "seek_list", "threads"]
    path = tmp_path / "fuzz.txt"
    deadline = time.monotonic() + BUDGET_SECONDS
    trials = 0
    while time.monotonic() < deadline and trials < 3000:
        trials += 1
        data = random_bytes(rng)
        options = {name: random_value(rng) for name in rng.sample(names, rng.randint(0, 3))}
        if rng.random() < 0.3:
            path.write_bytes(data)
            source = rng.choice([path, [path, path], str(path)])
        else:
            source = rng.choice([data, bytearray(data), memoryview(data)])
        python_error = None
        if isinstance(source, (bytes, bytearray, memoryview)):
            try:
                bytes(source).split(b"\0")[0].decode("utf-8")
            except UnicodeDecodeError as error:
                python_error = error
        try:
            words = quorvane.count(source, **options)
        except EXPECTED as error:
            if isinstance(error, UnicodeDecodeError) and python_error is not None:
                assert error.start == python_error.start, (data, options)
            continue
        assert python_error is None, (data, options)
        assert len(words) == len(list(words))
        assert all(frequency >= 1 for _, frequency, _ in words)
        if isinstance(source, str):
            continue  # a str source is a text of a few characters: the path's
        if not options.get("seek_list"):
            total = sum(frequency for _, frequency, _ in words)
            assert total <= len(bytes(data)) + 1
    assert trials >= 200
