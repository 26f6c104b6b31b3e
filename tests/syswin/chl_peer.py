"""Change-history archives on Python's side, for the client's tests.

check FILE            prints each entry in order as "entry NAME SIZE SHA256",
                      the lines of readme.txt as "readme LINE", whether it
                      ends with a line end, and ".ChlInfo" read by struct
                      as "info TABLE RECORD FIELD SOURCE"
pack OUT NAME PATH... writes an archive of the named entries (deflated)
bomb OUT              an archive whose history.dat unpacks to 65 MiB
many OUT              an archive of 4097 entries
"""
import hashlib
import struct
import sys
import zipfile


def check(path):
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            data = z.read(info)
            print("entry %s %d %s" % (info.filename, len(data), hashlib.sha256(data).hexdigest()))
        readme = z.read("readme.txt").decode("utf-8")
        for line in readme.split("\r\n"):
            print("readme " + line)
        print("readme-ends-with-line-end %s" % readme.endswith("\r\n"))
        info = z.read(".ChlInfo")
        table, record, field, source = struct.unpack("<2x d 2x d 2x i 2x i", info)
        heads = (info[0], info[1], info[10], info[11], info[20], info[21], info[26], info[27])
        print("info-heads %s" % " ".join(str(h) for h in heads))
        print("info %r %r %d %d" % (table, record, field, source))


def pack(out, pairs):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, path in zip(pairs[::2], pairs[1::2]):
            with open(path, "rb") as f:
                z.writestr(name, f.read())


def bomb(out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(".ChlInfo", b"")
        z.writestr("history.dat", bytes(65 << 20))


def many(out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        z.writestr(".ChlInfo", b"")
        for i in range(4096):
            z.writestr("fields\\%d.dat" % i, b"")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "check":
        check(sys.argv[2])
    elif command == "pack":
        pack(sys.argv[2], sys.argv[3:])
    elif command == "bomb":
        bomb(sys.argv[2])
    elif command == "many":
        many(sys.argv[2])
    else:
        sys.exit("unknown command " + command)
