#!/usr/bin/python3
"""Counts the text files of a folder on a Dask cluster with quorvane-cli.

Each file (in name order) is counted on a worker by `quorvane-cli --partial --part N`, the
tables are merged on the workers by `quorvane-cli --merge --partial` in a tree, and the merged
table is ranked by `quorvane-cli --merge`: the list is byte for byte that of
`quorvane-cli FOLDER/*` (file names in byte order, as under LC_ALL=C).
"""

import argparse
import logging
import os
import subprocess
import sys
import tempfile

from dask.distributed import Client, LocalCluster

# Tables merged by one task: a wider tree has fewer levels, a narrower one spreads the merging.
FAN_IN = 2


class QuorvaneError(Exception):
    """quorvane-cli refused its input; the message is its own error line."""


def run_cli(cli, arguments, data=None):
    done = subprocess.run([cli, *arguments], input=data, capture_output=True, check=False)
    if done.returncode != 0:
        message = done.stderr.decode(errors="replace").strip()
        raise QuorvaneError(message or f"{cli} ended with status {done.returncode}")
    return done.stdout


def count_part(cli, path, part):
    return run_cli(cli, ["--partial", "--part", str(part), path])


def merge_tables(cli, *tables):
    # Tables joined on standard input: each keeps its header line, and they all agree.
    return run_cli(cli, ["--merge", "--partial", "-"], b"".join(tables))


def rank(cli, table):
    return run_cli(cli, ["--merge", "-"], table)


def text_files(folder):
    """The regular files of the folder that are not hidden, in byte order of their names."""
    names = sorted(os.listdir(os.fsencode(folder)))
    paths = [os.path.join(os.fsencode(folder), name) for name in names if not name.startswith(b".")]
    return [os.fsdecode(os.path.abspath(path)) for path in paths if os.path.isfile(path)]


def count_folder(client, cli, folder):
    files = text_files(folder)
    if not files:
        raise QuorvaneError(f"quorvane-cli: {folder}: no text files")
    tables = [client.submit(count_part, cli, path, part, pure=False) for part, path in enumerate(files)]
    # The merge is commutative and associative: any tree gives the same table.
    while len(tables) > 1:
        groups = [tables[i : i + FAN_IN] for i in range(0, len(tables), FAN_IN)]
        tables = [
            client.submit(merge_tables, cli, *group, pure=False) if len(group) > 1 else group[0]
            for group in groups
        ]
    return client.submit(rank, cli, tables[0], pure=False).result()


def write_all_or_nothing(path, data):
    folder = os.path.dirname(os.path.abspath(path))
    with tempfile.NamedTemporaryFile(dir=folder, delete=False) as out:
        out.write(data)
    # The rights of a file the shell's ">" makes: the temporary file's are the owner's only.
    umask = os.umask(0)
    os.umask(umask)
    os.chmod(out.name, 0o666 & ~umask)
    os.replace(out.name, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the folder whose text files are counted")
    parser.add_argument("out", help="the file the ranked list is written to")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="a running scheduler (tcp://HOST:PORT)")
    arguments = parser.parse_args()
    cli = os.environ.get("QUORVANE_CLI", "quorvane-cli")
    try:
        if arguments.scheduler:
            with Client(arguments.scheduler) as client:
                ranked = count_folder(client, cli, arguments.folder)
        else:
            # Two worker processes on the loopback interface, no dashboard.
            with LocalCluster(
                n_workers=2,
                threads_per_worker=1,
                processes=True,
                host="127.0.0.1",
                dashboard_address=None,
                silence_logs=logging.ERROR,
            ) as cluster, Client(cluster) as client:
                ranked = count_folder(client, cli, arguments.folder)
        write_all_or_nothing(arguments.out, ranked)
    except QuorvaneError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
