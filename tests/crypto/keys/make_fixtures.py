#!/usr/bin/env python3
"""Builds the key-file fixtures of the crypto tests.

Keys come from Python's `cryptography`; the key files are written here field
by field (MACs with hmac/hashlib, AES-256-CBC with `cryptography`, Argon2 from
Debian's libargon2 - the library behind the `argon2` tool, which cannot take
the empty passphrase these files are protected with). Fingerprints come from
`ssh-keygen -l` (Ed448, which ssh-keygen does not know, is hashed here).

Run from this folder: python3 make_fixtures.py. The output is committed; a
new run makes new keys.
"""
import base64
import ctypes
import hashlib
import hmac
import os
import random
import struct
import subprocess
import tempfile

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import dsa, ec, ed448, ed25519, padding, rsa
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
PPK = os.path.join(HERE, "ppk")


def sshstr(b):
    if isinstance(b, str):
        b = b.encode()
    return struct.pack(">I", len(b)) + b


def mpint(v):
    if v == 0:
        return sshstr(b"")
    raw = v.to_bytes((v.bit_length() + 8) // 8, "big")
    return sshstr(raw)


# ---- keys ---------------------------------------------------------------------


def rsa_blobs(k):
    n = k.private_numbers()
    pub = sshstr("ssh-rsa") + mpint(n.public_numbers.e) + mpint(n.public_numbers.n)
    # The file stores p, q and iqmp = q^-1 mod p.
    iqmp = pow(n.q, -1, n.p)
    priv = mpint(n.d) + mpint(n.p) + mpint(n.q) + mpint(iqmp)
    return pub, priv


def dsa_blobs(k):
    n = k.private_numbers()
    pn = n.public_numbers.parameter_numbers
    pub = sshstr("ssh-dss") + mpint(pn.p) + mpint(pn.q) + mpint(pn.g) + mpint(n.public_numbers.y)
    return pub, mpint(n.x)


def ecdsa_blobs(k, curve):
    n = k.private_numbers()
    size = (k.curve.key_size + 7) // 8
    point = b"\x04" + n.public_numbers.x.to_bytes(size, "big") + n.public_numbers.y.to_bytes(size, "big")
    pub = sshstr("ecdsa-sha2-" + curve) + sshstr(curve) + sshstr(point)
    return pub, mpint(n.private_value)


def ed_blobs(k, name):
    raw = serialization.Encoding.Raw
    seed = k.private_bytes(raw, serialization.PrivateFormat.Raw, serialization.NoEncryption())
    point = k.public_key().public_bytes(raw, serialization.PublicFormat.Raw)
    return sshstr(name) + sshstr(point), sshstr(seed)


def make_keys():
    keys = {}
    keys["rsa"] = ("ssh-rsa",) + rsa_blobs(rsa.generate_private_key(65537, 2048))
    keys["dss"] = ("ssh-dss",) + dsa_blobs(dsa.generate_private_key(1024))
    for curve, cls in (("nistp256", ec.SECP256R1), ("nistp384", ec.SECP384R1), ("nistp521", ec.SECP521R1)):
        keys[curve] = ("ecdsa-sha2-" + curve,) + ecdsa_blobs(ec.generate_private_key(cls()), curve)
    keys["ed25519"] = ("ssh-ed25519",) + ed_blobs(ed25519.Ed25519PrivateKey.generate(), "ssh-ed25519")
    keys["ed448"] = ("ssh-ed448",) + ed_blobs(ed448.Ed448PrivateKey.generate(), "ssh-ed448")
    return keys


# ---- key files ------------------------------------------------------------------


def b64_lines(data):
    text = base64.b64encode(data).decode()
    return [text[i : i + 64] for i in range(0, len(text), 64)]


_argon2 = ctypes.CDLL("libargon2.so.1")
_u32, _sz, _p = ctypes.c_uint32, ctypes.c_size_t, ctypes.c_char_p
_argon2.argon2_hash.argtypes = [_u32, _u32, _u32, _p, _sz, _p, _sz, _p, _sz, _p, _sz, ctypes.c_int, ctypes.c_int]
_argon2.argon2_hash.restype = ctypes.c_int


def argon2(flavour, mem, passes, lanes, password, salt, length):
    out = ctypes.create_string_buffer(length)
    rc = _argon2.argon2_hash(
        passes, mem, lanes, password, len(password), salt, len(salt), out, length, None, 0, flavour, 0x13
    )
    assert rc == 0, rc
    return out.raw


FLAVOURS = {"Argon2d": 0, "Argon2i": 1, "Argon2id": 2}


def ppk(version, alg, pub, priv, comment, passphrase=None, kdf=("Argon2id", 1024, 2, 1), mac_kind="Private-MAC"):
    """The text of a key file. passphrase None: unprotected."""
    enc = "none" if passphrase is None else "aes256-cbc"
    pw = (passphrase or "").encode()
    lines = [f"PuTTY-User-Key-File-{version}: {alg}", f"Encryption: {enc}", f"Comment: {comment}"]
    pl = b64_lines(pub)
    lines += [f"Public-Lines: {len(pl)}"] + pl
    if enc != "none":
        priv = priv + os.urandom((-len(priv)) % 16)
    if version == 3:
        if enc == "none":
            key, iv, mackey = b"", b"", b""
        else:
            salt = os.urandom(16)
            name, mem, passes, lanes = kdf
            tag = argon2(FLAVOURS[name], mem, passes, lanes, pw, salt, 80)
            key, iv, mackey = tag[:32], tag[32:48], tag[48:]
            lines += [
                f"Key-Derivation: {name}",
                f"Argon2-Memory: {mem}",
                f"Argon2-Passes: {passes}",
                f"Argon2-Parallelism: {lanes}",
                f"Argon2-Salt: {salt.hex()}",
            ]
        macalg = hashlib.sha256
    else:
        key = (hashlib.sha1(b"\0\0\0\0" + pw).digest() + hashlib.sha1(b"\0\0\0\1" + pw).digest())[:32]
        iv = bytes(16)
        mackey = hashlib.sha1(b"putty-private-key-file-mac-key" + pw).digest()
        macalg = hashlib.sha1
    if version == 1:
        macdata = priv
    else:
        macdata = sshstr(alg) + sshstr(enc) + sshstr(comment) + sshstr(pub) + sshstr(priv)
    if mac_kind == "Private-Hash":
        mac = hashlib.sha1(macdata).hexdigest()
    else:
        mac = hmac.new(mackey, macdata, macalg).hexdigest()
    stored = priv
    if enc != "none":
        enc_ctx = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
        stored = enc_ctx.update(priv) + enc_ctx.finalize()
    sl = b64_lines(stored)
    lines += [f"Private-Lines: {len(sl)}"] + sl + [f"{mac_kind}: {mac}"]
    return "\n".join(lines) + "\n"


def fingerprints(alg, pub):
    """(SHA-256, MD5) texts as ssh-keygen -l prints them."""
    if alg == "ssh-ed448":
        sha = "SHA256:" + base64.b64encode(hashlib.sha256(pub).digest()).decode().rstrip("=")
        md5 = "MD5:" + ":".join("%02x" % b for b in hashlib.md5(pub).digest())
        return sha, md5
    with tempfile.NamedTemporaryFile("w", suffix=".pub", delete=False) as f:
        f.write(f"{alg} {base64.b64encode(pub).decode()} fixture\n")
        path = f.name
    try:
        out = []
        for e in ("sha256", "md5"):
            line = subprocess.run(["ssh-keygen", "-l", "-E", e, "-f", path], check=True, capture_output=True, text=True)
            out.append(line.stdout.split()[1])
        return tuple(out)
    finally:
        os.unlink(path)


# ---- RSA signatures ----------------------------------------------------------------


def is_probable_prime(n, rounds=40):
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    rng = random.SystemRandom()
    for _ in range(rounds):
        x = pow(rng.randrange(2, n - 1), d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


def small_rsa(bits):
    """An RSA key of exactly `bits` bits (too small for `cryptography`)."""
    rng = random.SystemRandom()
    while True:
        p = rng.getrandbits(bits - bits // 2) | (3 << (bits - bits // 2 - 2)) | 1
        q = rng.getrandbits(bits // 2) | (3 << (bits // 2 - 2)) | 1
        if not (is_probable_prime(p) and is_probable_prime(q)) or p == q:
            continue
        n = p * q
        e = 65537
        phi = (p - 1) * (q - 1)
        try:
            d = pow(e, -1, phi)
        except ValueError:
            continue
        if n.bit_length() == bits:
            return n, e, d, p, q


def write_rsa_vectors(out):
    k = rsa.generate_private_key(65537, 2048)
    n = k.private_numbers()
    lines = [
        f"n={n.public_numbers.n:x}",
        f"e={n.public_numbers.e:x}",
        f"d={n.d:x}",
        f"p={n.p:x}",
        f"q={n.q:x}",
        f"iqmp={pow(n.q, -1, n.p):x}",
    ]
    msg = b"orvo-re key-file login challenge"
    lines.append(f"message={msg.hex()}")
    for name, h in (("ssh-rsa", hashes.SHA1()), ("rsa-sha2-256", hashes.SHA256()), ("rsa-sha2-512", hashes.SHA512())):
        lines.append(f"sig.{name}={k.sign(msg, padding.PKCS1v15(), h).hex()}")
    # A message whose SHA-1 signature starts with a zero byte.
    i = 0
    while True:
        m = b"leading zero %d" % i
        s = k.sign(m, padding.PKCS1v15(), hashes.SHA1())
        if s[0] == 0:
            lines.append(f"zero.message={m.hex()}")
            lines.append(f"zero.sig={s.hex()}")
            break
        i += 1
    for bits in (256, 297, 425):
        kn, ke, kd, kp, kq = small_rsa(bits)
        lines.append(f"small{bits}={kn:x},{ke:x},{kd:x},{kp:x},{kq:x}")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(PPK, exist_ok=True)
    keys = make_keys()
    manifest = []
    kdfs = [("Argon2id", 1024, 2, 1), ("Argon2i", 512, 1, 2), ("Argon2d", 256, 3, 1)]
    for i, (tag, (alg, pub, priv)) in enumerate(keys.items()):
        sha, md5 = fingerprints(alg, pub)
        manifest.append(f"{tag} {alg} {sha} {md5}")
        for version in (1, 2, 3):
            comment = f"{tag} key, format {version}"
            files = {
                f"{tag}-v{version}-none.ppk": ppk(version, alg, pub, priv, comment),
                f"{tag}-v{version}-aes.ppk": ppk(version, alg, pub, priv, comment, "", kdfs[i % 3]),
            }
            for name, text in files.items():
                with open(os.path.join(PPK, name), "w") as f:
                    f.write(text)
    alg, pub, priv = keys["ed25519"]
    extras = {
        "ed25519-v1-hash.ppk": ppk(1, alg, pub, priv, "hash check", mac_kind="Private-Hash"),
        "ed25519-v2-secret.ppk": ppk(2, alg, pub, priv, "protected", "secret"),
        "ed25519-v3-secret.ppk": ppk(3, alg, pub, priv, "protected", "secret"),
        "ed25519-v3-crlf.ppk": ppk(3, alg, pub, priv, "line ends").replace("\n", "\r\n"),
    }
    alg, pub, priv = keys["rsa"]
    extras["rsa-sha2-256-v3-none.ppk"] = ppk(3, "rsa-sha2-256", pub, priv, "sha-256 key")
    # A correct MAC over blobs that make no key: d one higher.
    bad_priv = bytearray(priv)
    dlen = struct.unpack(">I", bad_priv[:4])[0]
    bad_priv[3 + dlen] ^= 2
    extras["rsa-v3-badkey.ppk"] = ppk(3, alg, pub, bytes(bad_priv), "inconsistent")
    for name, text in extras.items():
        with open(os.path.join(PPK, name), "w", newline="") as f:
            f.write(text)
    with open(os.path.join(HERE, "fingerprints.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")
    write_rsa_vectors(os.path.join(HERE, "rsa_vectors.txt"))


if __name__ == "__main__":
    main()
