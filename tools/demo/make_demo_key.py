#!/usr/bin/env python3
"""Writes a fresh, unprotected Ed25519 key file for one demo run (0600, never
overwriting), in the format of the key-file test fixtures."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "crypto", "keys"))

from cryptography.hazmat.primitives.asymmetric import ed25519  # noqa: E402
from make_fixtures import ed_blobs, ppk  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_demo_key.py FILE")
    public, private = ed_blobs(ed25519.Ed25519PrivateKey.generate(), "ssh-ed25519")
    text = ppk(3, "ssh-ed25519", public, private, "demo key")
    fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
