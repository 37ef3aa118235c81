#!/usr/bin/env python3
"""Lists what a .deb carries besides file contents, one line per item: the ar
members, the entries of control.tar and data.tar, and the gzip headers of the
compressed members and of the .gz files inside, each with its date as seconds
since the epoch, its mode and owner.

    deb-listing.py DEB [--time SECONDS]

With --time it also checks what a reproducible package must be: every date
that time, gzip headers without one, everything owned by root (0/0), files
0644 and directories and the program 0755, and the tar entries in sorted
order; each fault goes to stderr and the exit status is 1.
"""
import argparse
import io
import struct
import sys
import tarfile

EXECUTABLES = {"./usr/games/quarnex"}


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise SystemExit("not an ar archive")
    pos = 8
    while pos < len(data):
        header = data[pos : pos + 60]
        name = header[0:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        yield {
            "name": name,
            "mtime": int(header[16:28]),
            "uid": int(header[28:34]),
            "gid": int(header[34:40]),
            "mode": int(header[40:48], 8) & 0o7777,
            "size": size,
        }, data[pos + 60 : pos + 60 + size]
        pos += 60 + size + (size & 1)


def gzip_time(blob):
    """The MTIME field of a gzip header, or None when blob is not gzip."""
    if blob[:2] != b"\x1f\x8b":
        return None
    return struct.unpack("<I", blob[4:8])[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("deb")
    parser.add_argument("--time", type=int)
    args = parser.parse_args()
    faults = []

    def fault(text):
        faults.append(text)

    def check_gzip(what, blob):
        stamp = gzip_time(blob)
        if stamp is None:
            return
        print(f"gzip {what} mtime={stamp}")
        if args.time is not None and stamp != 0:
            fault(f"{what}: gzip header has a date ({stamp})")

    with open(args.deb, "rb") as f:
        deb = f.read()
    for member, blob in ar_members(deb):
        print(
            f"ar {member['name']} mode={member['mode']:04o}"
            f" owner={member['uid']}/{member['gid']}"
            f" mtime={member['mtime']} size={member['size']}"
        )
        if args.time is not None:
            if member["mtime"] != args.time:
                fault(f"ar member {member['name']}: date {member['mtime']}")
            if member["mode"] != 0o644 or member["uid"] != 0 or member["gid"] != 0:
                fault(f"ar member {member['name']}: mode {member['mode']:04o}")
        if ".tar" not in member["name"]:
            continue
        check_gzip(member["name"], blob)
        kind = member["name"].split(".tar")[0] + ".tar"
        names = []
        with tarfile.open(fileobj=io.BytesIO(blob), mode="r:*") as tar:
            for entry in tar:
                names.append(entry.name)
                kind_name = "dir" if entry.isdir() else "file" if entry.isfile() else "other"
                print(
                    f"{kind} {entry.name} type={kind_name} mode={entry.mode:04o}"
                    f" owner={entry.uid}/{entry.gid} names={entry.uname}/{entry.gname}"
                    f" mtime={entry.mtime} size={entry.size}"
                )
                if entry.isfile() and entry.name.endswith(".gz"):
                    check_gzip(f"{kind}:{entry.name}", tar.extractfile(entry).read(10))
                if args.time is None:
                    continue
                if entry.mtime != args.time:
                    fault(f"{kind} {entry.name}: date {entry.mtime}")
                if (entry.uid, entry.gid, entry.uname, entry.gname) != (0, 0, "root", "root"):
                    fault(f"{kind} {entry.name}: owner {entry.uid}/{entry.gid} {entry.uname}/{entry.gname}")
                wanted = 0o755 if entry.isdir() or entry.name in EXECUTABLES else 0o644
                if entry.mode != wanted:
                    fault(f"{kind} {entry.name}: mode {entry.mode:04o}, not {wanted:04o}")
        if args.time is not None and kind == "data.tar":
            encoded = [n.encode() for n in names]
            if encoded != sorted(encoded):
                fault("data.tar: entries not in sorted order")
    for text in faults:
        print(f"deb-listing: {text}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
