#!/usr/bin/env python3
"""normalise_zip.py ZIP EPOCH: writes ZIP again, members sorted by name, each stored with the
time EPOCH (seconds, UTC), mode 0755 for .exe files and 0644 for the others, and no extra
fields, deflated at level 9. The bytes then depend on the members' names and contents only."""
import sys
import time
import zipfile


def main():
    path, epoch = sys.argv[1], int(sys.argv[2])
    with zipfile.ZipFile(path) as old:
        members = sorted((info.filename, old.read(info)) for info in old.infolist()
                         if not info.is_dir())
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path, "w") as new:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            mode = 0o755 if name.lower().endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            new.writestr(info, data, compresslevel=9)


if __name__ == "__main__":
    main()
