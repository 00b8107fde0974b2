# Type stubs of the quorvane package, for editors and type checkers.
import os
from collections.abc import Iterable, Iterator, Sequence
from typing import Optional, Union, overload

__version__: str

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
Row = tuple[str, int, int]

class TextDecodeError(UnicodeDecodeError):
    filename: Optional[str]
    def __init__(
        self, obj: bytes, start: int, end: int, reason: str, filename: Optional[str] = ...
    ) -> None: ...

class WordList(Sequence[Row]):
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Row: ...
    @overload
    def __getitem__(self, index: slice) -> list[Row]: ...
    def __iter__(self) -> Iterator[Row]: ...
    def as_dict(self) -> dict[str, int]: ...
    def to_pandas(self): ...  # -> pandas.DataFrame
    def save(self, path: _Path, format: str = ...) -> None: ...

def stop_lists() -> dict[str, str]: ...
def count(
    source: Union[
        str, bytes, bytearray, memoryview, os.PathLike[str], os.PathLike[bytes], Sequence[_Path]
    ],
    *,
    min_length: Optional[int] = ...,
    max_length: Optional[int] = ...,
    exact_length: Optional[int] = ...,
    ignore_numbers: bool = ...,
    require_vowel: bool = ...,
    stop_list: Union[None, _Path, Iterable[str]] = ...,
    phrases: int = ...,
    seek_list: Union[None, _Path, Iterable[str]] = ...,
    threads: Optional[int] = ...,
) -> WordList: ...
