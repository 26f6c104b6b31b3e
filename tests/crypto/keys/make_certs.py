#!/usr/bin/env python3
"""Builds the OpenSSH certificate fixtures of the crypto tests in certs/.

Every key and certificate is made by ssh-keygen with the commands below; the
expected fingerprints come from ssh-keygen -l and hashlib, and one key file
holding a certificate key is written with make_fixtures.ppk. Run from this
folder: python3 make_certs.py. The output is committed.
"""
import base64
import glob
import hashlib
import os
import struct
import subprocess

from cryptography.hazmat.primitives import serialization

from make_fixtures import ppk, sshstr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "certs")

COMMANDS = [
    "ssh-keygen -q -t ed25519 -N '' -C ca-ed25519 -f ca_ed25519",
    "ssh-keygen -q -t rsa -b 2048 -N '' -C ca-rsa -f ca_rsa",
    "ssh-keygen -q -t ecdsa -b 256 -N '' -C ca-ecdsa -f ca_ecdsa",
    "ssh-keygen -q -t ed25519 -N '' -C user -f user_ed25519",
    "ssh-keygen -q -t ecdsa -b 384 -N '' -C restricted -f user_ecdsa384",
    "ssh-keygen -q -t rsa -b 2048 -N '' -C host -f host_rsa",
    "cp user_ed25519.pub sha1_ed25519.pub",
    # A user certificate for alice, valid through the 2020s.
    "ssh-keygen -q -s ca_ed25519 -I alice-key -n alice -z 42 -V 20200101000000Z:20300101000000Z user_ed25519.pub",
    # A host certificate, RSA CA (rsa-sha2-512 signature), valid forever.
    "ssh-keygen -q -s ca_rsa -h -I host-key -n host.example,alt.example -z 7 -V always:forever host_rsa.pub",
    # A user certificate with critical options, no principals, one extension.
    "ssh-keygen -q -s ca_ecdsa -I restricted -O clear -O force-command=/bin/true -O source-address=10.0.0.0/8"
    " -O permit-pty -z 3 -V 20200101000000Z:forever user_ecdsa384.pub",
    # An RSA CA signing with SHA-1 ("ssh-rsa").
    "ssh-keygen -q -s ca_rsa -t ssh-rsa -I sha1-signed -n alice -V always:20300101000000Z sha1_ed25519.pub",
]


def blob_of(path):
    with open(path) as f:
        return base64.b64decode(f.read().split()[1])


def keygen_fp(path, e):
    out = subprocess.run(["ssh-keygen", "-l", "-E", e, "-f", path], check=True, capture_output=True, text=True)
    return out.stdout.split()[1]


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in glob.glob(os.path.join(OUT, "*")):
        os.unlink(f)
    for cmd in COMMANDS:
        subprocess.run(cmd, shell=True, check=True, cwd=OUT)
    with open(os.path.join(OUT, "commands.txt"), "w") as f:
        f.write("\n".join(COMMANDS) + "\n")

    lines = []
    for name in ("ca_ed25519", "ca_rsa", "ca_ecdsa"):
        lines.append(f"{name}.sha256={keygen_fp(os.path.join(OUT, name + '.pub'), 'sha256')}")
    for name in ("user_ed25519-cert", "host_rsa-cert", "user_ecdsa384-cert", "sha1_ed25519-cert"):
        path = os.path.join(OUT, name + ".pub")
        # ssh-keygen -l of a certificate names its plain key.
        lines.append(f"{name}.plain.sha256={keygen_fp(path, 'sha256')}")
        whole = base64.b64encode(hashlib.sha256(blob_of(path)).digest()).decode().rstrip("=")
        lines.append(f"{name}.whole.sha256=SHA256:{whole}")

    # The Ed25519 user key: seed and point, for its OpenSSH private fields.
    with open(os.path.join(OUT, "user_ed25519"), "rb") as f:
        key = serialization.load_ssh_private_key(f.read(), None)
    raw = serialization.Encoding.Raw
    seed = key.private_bytes(raw, serialization.PrivateFormat.Raw, serialization.NoEncryption())
    point = key.public_key().public_bytes(raw, serialization.PublicFormat.Raw)
    lines.append(f"user_ed25519.seed={seed.hex()}")
    lines.append(f"user_ed25519.point={point.hex()}")
    with open(os.path.join(OUT, "expected.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

    # A key file whose key is the certificate (the base key's private blob).
    cert = blob_of(os.path.join(OUT, "user_ed25519-cert.pub"))
    with open(os.path.join(OUT, "user_ed25519-cert.ppk"), "w") as f:
        f.write(ppk(3, "ssh-ed25519-cert-v01@openssh.com", cert, sshstr(seed), "certified key"))
    # Private CA keys are not needed by the tests.
    for name in ("ca_ed25519", "ca_rsa", "ca_ecdsa", "host_rsa", "user_ecdsa384", "user_ed25519"):
        os.unlink(os.path.join(OUT, name))


if __name__ == "__main__":
    main()
