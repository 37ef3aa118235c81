#!/usr/bin/env python3
"""The Windows packages' pieces that must come out the same on every build.

    windows-package.py zip FOLDER SECONDS OUT.zip
        zips FOLDER as one folder of its own name: entries sorted, each
        directory before what it holds, every date SECONDS (in UTC, as zip
        dates have no zone), modes 0755 for directories, the program and its
        DLLs and 0644 for the rest, no extra fields.
    windows-package.py nsis FOLDER OUT.nsh
        writes what data/windows/quarnex.nsi includes: the macros that install
        and remove FOLDER's files one by one (so the uninstaller takes away
        exactly what was installed) and its size in KiB for Apps & features.
    windows-package.py list ZIP [--time SECONDS]
        lists the entries with their modes, dates and sizes; with --time it
        also checks what zip writes above, each fault on stderr, status 1.
    windows-package.py lnk SHORTCUT.lnk
        prints where a Windows shortcut points: its target, working folder
        and icon, one "name=value" a line.
"""
import argparse
import os
import re
import struct
import sys
import time
import zipfile

# Names the installer script can take inside double quotes as they are.
SAFE = re.compile(r"^[A-Za-z0-9._+-]+$")
RUNNABLE = (".exe", ".dll", ".py")


def walk(folder):
    """The folder's directories and files, relative, as (path, is_dir),
    sorted with each directory before its contents."""
    found = []
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, folder)
        for name in dirs + files:
            if not SAFE.match(name):
                raise SystemExit(f"windows-package: unexpected name {name!r} in {root}")
            path = name if rel == "." else f"{rel}/{name}"
            found.append((path, name in dirs))
    return sorted(found, key=lambda entry: entry[0].split("/"))


def mode_of(path, is_dir):
    if is_dir or path.lower().endswith(RUNNABLE):
        return 0o755
    return 0o644


def dos_time(seconds):
    stamp = time.gmtime(seconds)[:6]
    if stamp[0] < 1980:
        raise SystemExit("windows-package: zip dates start in 1980")
    return stamp


def make_zip(folder, seconds, out):
    top = os.path.basename(os.path.normpath(folder))
    stamp = dos_time(seconds)
    entries = [(top, True)] + [(f"{top}/{p}", d) for p, d in walk(folder)]
    with zipfile.ZipFile(out, "w") as archive:
        for path, is_dir in entries:
            info = zipfile.ZipInfo(path + "/" if is_dir else path, stamp)
            info.create_system = 3
            info.external_attr = ((0o40000 if is_dir else 0o100000) | mode_of(path, is_dir)) << 16
            if is_dir:
                info.external_attr |= 0x10
                archive.writestr(info, b"")
                continue
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, path[len(top) + 1 :]), "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


def make_nsis(folder, out):
    entries = walk(folder)
    files = [p for p, d in entries if not d]
    dirs = [p for p, d in entries if d]
    top = os.path.basename(os.path.normpath(folder))
    size = sum((os.path.getsize(os.path.join(folder, p)) + 1023) // 1024 for p in files)

    def win(path):
        return "$INSTDIR" + "".join("\\" + part for part in path.split("/") if part)

    lines = [f"!define QUARNEX_SIZE_KB {size}", "!macro QuarnexInstallFiles"]
    current = None
    for path in files:
        where = os.path.dirname(path)
        if where != current:
            lines.append(f'  SetOutPath "{win(where)}"')
            current = where
        lines.append(f'  File "{top}/{path}"')
    lines += ["!macroend", "!macro QuarnexRemoveFiles"]
    lines += [f'  Delete "{win(p)}"' for p in reversed(files)]
    lines += [f'  RMDir "{win(p)}"' for p in reversed(dirs)]
    lines.append("!macroend")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def list_zip(path, seconds):
    faults = []
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        names = [info.filename for info in infos]
        if names != sorted(names, key=lambda n: n.rstrip("/").split("/")):
            faults.append("entries are not in sorted order")
        for info in infos:
            mode = (info.external_attr >> 16) & 0o7777
            stamp = "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time
            print(f"{info.filename} mode={mode:04o} date={stamp} size={info.file_size}")
            if seconds is None:
                continue
            if info.date_time != dos_time(seconds - seconds % 2):
                faults.append(f"{info.filename}: date {stamp}")
            if mode != mode_of(info.filename.rstrip("/"), info.is_dir()) or info.create_system != 3:
                faults.append(f"{info.filename}: mode {mode:04o} from system {info.create_system}")
            if info.extra or info.comment:
                faults.append(f"{info.filename}: extra fields or a comment")
    for fault in faults:
        print(f"windows-package: {fault}", file=sys.stderr)
    return 1 if faults else 0


def read_lnk(path):
    """The target path (LinkInfo's local base path and suffix) and the string
    data of a shell link, as the Windows shell link format lays them out."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\x00\x00\x00":
        raise SystemExit(f"windows-package: {path} is not a shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos = 0x4C
    if flags & 0x1:  # an item list of the target
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    found = {}
    if flags & 0x2:  # LinkInfo
        size, _, _, _, base, _, suffix = struct.unpack_from("<7I", data, pos)

        def ansi(at):
            return data[at : data.index(b"\0", at)].decode("latin-1")

        found["target"] = ansi(pos + base) + ansi(pos + suffix)
        pos += size
    unicode = flags & 0x80
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            width = 2 if unicode else 1
            raw = data[pos + 2 : pos + 2 + count * width]
            # Wine counts the closing NUL in; Windows does not.
            found[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            pos += 2 + count * width
    return found


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    z = sub.add_parser("zip")
    z.add_argument("folder")
    z.add_argument("seconds", type=int)
    z.add_argument("out")
    n = sub.add_parser("nsis")
    n.add_argument("folder")
    n.add_argument("out")
    lst = sub.add_parser("list")
    lst.add_argument("zip")
    lst.add_argument("--time", type=int)
    sub.add_parser("lnk").add_argument("lnk")
    args = parser.parse_args()
    if args.command == "zip":
        make_zip(args.folder, args.seconds, args.out)
    elif args.command == "nsis":
        make_nsis(args.folder, args.out)
    elif args.command == "lnk":
        for name, value in read_lnk(args.lnk).items():
            print(f"{name}={value}")
    else:
        return list_zip(args.zip, args.time)
    return 0


if __name__ == "__main__":
    sys.exit(main())
