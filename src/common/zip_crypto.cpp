// WinZip AES with 256-bit keys: PBKDF2-HMAC-SHA1 (1000 rounds) turns the
// password and the entry's salt into the AES key, the HMAC key and the
// password verifier; the data is AES in counter mode with a little-endian
// counter starting at 1, and the code is HMAC-SHA1 of the encrypted bytes
// cut to 10 bytes.
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "common/zip.h"

namespace zip {

namespace {

constexpr int kIterations = 1000;
constexpr int kKeyLength = 32;
constexpr int kKeyBlockLength = 2 * kKeyLength + CryptoStream::kVerifierLength;
constexpr uint32_t MZ_AES_PW_VERIFY_SIZE = CryptoStream::kVerifierLength;

EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// Clears the key block however the stream's work ends.
struct KeyBlock {
    uint8_t bytes[kKeyBlockLength];
    ~KeyBlock() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

uint32_t readFully(adt::InputStream& input, uint8_t* buffer, uint32_t size) {
    uint32_t total = 0;
    while (total < size) {
        uint32_t got = input.Read(buffer + total, size - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

}  // namespace

CryptoStream::CryptoStream(const adt::LongString& password, bool writeMode)
    : _password(password), _writeMode(writeMode) {
    ADT_ASSERT(!password.IsEmpty());
}

CryptoStream::~CryptoStream() {
    if (_open && _writeMode) {
        try {
            Close();
        } catch (...) {
            // The owner is going away; a failing target has nothing to say.
        }
    }
    _open = false;
    releaseKeys();
    OPENSSL_cleanse(_keystream, sizeof _keystream);
    OPENSSL_cleanse(_work, sizeof _work);
}

void CryptoStream::releaseKeys() {
    if (_aes) EVP_CIPHER_CTX_free(_aes);
    if (_hmac) EVP_MAC_CTX_free(_hmac);
    _aes = nullptr;
    _hmac = nullptr;
}

void CryptoStream::SetBase(adt::OutputStream& base) {
    ADT_ASSERT(_writeMode);
    _output = &base;
}

void CryptoStream::SetBase(adt::InputStream& base) {
    ADT_ASSERT(!_writeMode);
    _input = &base;
}

void CryptoStream::SetMaxTotalIn(uint32_t n) {
    ADT_ASSERT(!_writeMode);
    _maxTotalIn = n;
}

void CryptoStream::Open() {
    if (_open) return;
    void* _base = _writeMode ? static_cast<void*>(_output) : static_cast<void*>(_input);
    ADT_ASSERT(_base);
    _totalIn = 0;
    _totalOut = 0;
    std::memset(_counter, 0, sizeof _counter);
    std::memset(_keystream, 0, sizeof _keystream);
    _blockPosition = sizeof _keystream;

    uint8_t salt[kSaltLength];
    if (_writeMode) {
        if (RAND_bytes(salt, sizeof salt) != 1)
            throw adt::Exception("Zip: не удалось получить случайную соль");
    } else {
        uint32_t salt_length = kSaltLength;
        ADT_ASSERT_TEXT(readFully(*_input, salt, salt_length) == salt_length,
                        "input->Read(salt, salt_length) == salt_length");
        _totalIn = kSaltLength;
    }

    KeyBlock keys;
    if (PKCS5_PBKDF2_HMAC(_password.c_str(), _password.Length(), salt, sizeof salt, kIterations, EVP_sha1(),
                          sizeof keys.bytes, keys.bytes) != 1)
        throw adt::Exception("Zip: не удалось получить ключ из пароля");

    if (!_aes) _aes = EVP_CIPHER_CTX_new();
    if (!_hmac && hmacAlgorithm()) _hmac = EVP_MAC_CTX_new(hmacAlgorithm());
    ADT_ASSERT(_aes);
    ADT_ASSERT(_hmac);
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (EVP_EncryptInit_ex(_aes, EVP_aes_256_ecb(), nullptr, keys.bytes, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(_aes, 0) != 1 ||
        EVP_MAC_init(_hmac, keys.bytes + kKeyLength, kKeyLength, params) != 1)
        throw adt::Exception("Zip: не удалось подготовить шифрование");
    const uint8_t* verifier = keys.bytes + 2 * kKeyLength;

    if (_writeMode) {
        _output->Write(salt, sizeof salt);
        _output->Write(verifier, kVerifierLength);
        _totalOut = kSaltLength + kVerifierLength;
    } else {
        uint8_t verifyExpected[kVerifierLength];
        ADT_ASSERT_TEXT(readFully(*_input, verifyExpected, MZ_AES_PW_VERIFY_SIZE) == MZ_AES_PW_VERIFY_SIZE,
                        "input->Read(verifyExpected, MZ_AES_PW_VERIFY_SIZE) == MZ_AES_PW_VERIFY_SIZE");
        _totalIn = kSaltLength + kVerifierLength;
        if (std::memcmp(verifyExpected, verifier, kVerifierLength) != 0)
            throw adt::Exception("Zip: неверный пароль");
    }
    _open = true;
}

void CryptoStream::applyKeystream(uint8_t* data, uint32_t size) {
    while (size > 0) {
        if (_blockPosition == sizeof _keystream) {
            for (uint32_t b = 0; b < kKeystreamBlocks; ++b) {
                for (int i = 0; i < 8 && ++_counter[i] == 0; ++i) {
                }
                std::memcpy(_keystream + 16 * b, _counter, 16);
            }
            int outLength = 0;
            if (EVP_EncryptUpdate(_aes, _keystream, &outLength, _keystream, sizeof _keystream) != 1 ||
                outLength != static_cast<int>(sizeof _keystream))
                throw adt::Exception("Zip: ошибка шифрования");
            _blockPosition = 0;
        }
        uint32_t n = std::min<uint32_t>(size, sizeof _keystream - _blockPosition);
        const uint8_t* k = _keystream + _blockPosition;
        for (uint32_t i = 0; i < n; ++i) data[i] ^= k[i];
        data += n;
        size -= n;
        _blockPosition += n;
    }
}

void CryptoStream::macUpdate(const uint8_t* data, uint32_t size) {
    if (size && EVP_MAC_update(_hmac, data, size) != 1) throw adt::Exception("Zip: ошибка HMAC");
}

void CryptoStream::Write(const void* data, uint32_t size) {
    ADT_ASSERT(_open && _writeMode);
    auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        uint32_t piece = std::min<uint32_t>(size, sizeof _work);
        std::memcpy(_work, p, piece);
        applyKeystream(_work, piece);
        macUpdate(_work, piece);
        _output->Write(_work, piece);
        _totalOut += piece;
        p += piece;
        size -= piece;
    }
}

uint32_t CryptoStream::Read(void* buffer, uint32_t size) {
    ADT_ASSERT(_open && !_writeMode);
    uint32_t left = _maxTotalIn >= _totalIn + kCodeLength ? _maxTotalIn - _totalIn - kCodeLength : 0;
    uint32_t want = std::min(size, left);
    if (want == 0) return 0;
    auto* p = static_cast<uint8_t*>(buffer);
    uint32_t got = _input->Read(p, want);
    macUpdate(p, got);
    applyKeystream(p, got);
    _totalIn += got;
    return got;
}

void CryptoStream::Flush() {
    if (!_open) return;
    _open = false;
    uint8_t code[EVP_MAX_MD_SIZE];
    size_t codeLength = 0;
    if (_writeMode) {
        if (EVP_MAC_final(_hmac, code, &codeLength, sizeof code) != 1 || codeLength < kCodeLength)
            throw adt::Exception("Zip: ошибка HMAC");
        _output->Write(code, kCodeLength);
        _totalOut += kCodeLength;
        return;
    }
    // The code covers every encrypted byte, also those the reader did not
    // need (an inflater may stop before the end of its input).
    while (_totalIn + kCodeLength < _maxTotalIn) {
        uint32_t want = std::min<uint32_t>(_maxTotalIn - _totalIn - kCodeLength, sizeof _work);
        uint32_t got = _input->Read(_work, want);
        if (got == 0) break;
        macUpdate(_work, got);
        _totalIn += got;
    }
    uint8_t stored[kCodeLength];
    uint32_t got = readFully(*_input, stored, kCodeLength);
    _totalIn += got;
    if (got < kCodeLength) throw adt::Exception("Zip: архив повреждён (не удалось прочитать HMAC)");
    if (EVP_MAC_final(_hmac, code, &codeLength, sizeof code) != 1 || codeLength < kCodeLength)
        throw adt::Exception("Zip: ошибка HMAC");
    if (CRYPTO_memcmp(code, stored, kCodeLength) != 0)
        throw adt::Exception("Zip: архив повреждён (неверный HMAC)");
}

}  // namespace zip
