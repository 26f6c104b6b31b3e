#include "net/tls.h"

#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"

namespace net {

namespace {

// The socket as an OpenSSL BIO. Writes never raise SIGPIPE on a peer that
// went away; the BIO never closes the socket, the stream does.
int bioWrite(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    for (;;) {
        ssize_t r = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? -1 : int(r);
    }
}

int bioRead(BIO* bio, char* out, int size) {
    BIO_clear_retry_flags(bio);
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    for (;;) {
        ssize_t r = ::recv(fd, out, size_t(size), 0);
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? -1 : int(r);
    }
}

int bioPuts(BIO* bio, const char* text) {
    return bioWrite(bio, text, int(std::strlen(text)));
}

long bioCtrl(BIO*, int cmd, long, void*) {
    return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}

int bioCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

int bioDestroy(BIO*) {
    return 1;
}

BIO_METHOD* socketMethod() {
    static BIO_METHOD* method = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "orvo socket");
        if (!method) return;
        BIO_meth_set_write(method, bioWrite);
        BIO_meth_set_read(method, bioRead);
        BIO_meth_set_puts(method, bioPuts);
        BIO_meth_set_ctrl(method, bioCtrl);
        BIO_meth_set_create(method, bioCreate);
        BIO_meth_set_destroy(method, bioDestroy);
    });
    return method;
}

BIO* newSocketBio(int fd) {
    BIO_METHOD* method = socketMethod();
    BIO* bio = method ? BIO_new(method) : nullptr;
    if (bio) BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(fd)));
    return bio;
}

bool isFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Send and receive on the socket give up after timeout ms (0: never).
void setSocketTimeouts(int fd, uint32_t timeout) {
    timeval tv{};
    if (timeout != adt::Socket::kNoTimeout) {
        tv.tv_sec = time_t(timeout / 1000);
        tv.tv_usec = suseconds_t(timeout % 1000) * 1000;
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void logHandshakeFailure(SSL* ssl) {
    adt::StringBuffer text;
    text.Append("TLS: ");
    long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) {
        text.Append(X509_verify_cert_error_string(verify));
    } else if (unsigned long e = ERR_peek_error()) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        text.Append(buffer);
    } else {
        text.Append("connection closed during the handshake");
    }
    adt::WriteLog(adt::LogErrorLevel, text.c_str());
}

}  // namespace

// TLSContext -------------------------------------------------------------------

TLSContext& TLSContext::operator=(TLSContext&& other) noexcept {
    if (&other != this) {
        if (_context) SSL_CTX_free(_context);
        _context = other.release();
    }
    return *this;
}

TLSContext::TLSContext(const TLSContext& other) : _context(other._context) {
    if (_context) SSL_CTX_up_ref(_context);
}

TLSContext& TLSContext::operator=(const TLSContext& other) {
    if (other._context) SSL_CTX_up_ref(other._context);
    if (_context) SSL_CTX_free(_context);
    _context = other._context;
    return *this;
}

TLSContext::~TLSContext() {
    if (_context) SSL_CTX_free(_context);
}

SSL_CTX* TLSContext::release() {
    SSL_CTX* c = _context;
    _context = nullptr;
    return c;
}

adt::LongString programCertificateFolder() {
    char path[4096];
    if (adt::GetExecutablePath(path, sizeof path) <= 0) return adt::LongString();
    char* slash = std::strrchr(path, '/');
    if (!slash) return adt::LongString();
    slash[1] = 0;
    adt::StringBuffer folder;
    folder.Append(path).Append("cert");
    return folder.ToString();
}

adt::LongString userCertificateFolder() {
    adt::StringBuffer folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        folder.Append(config);
    } else if (home && home[0] == '/') {
        folder.Append(home);
        if (folder[folder.Length() - 1] != '/') folder.Append('/');
        folder.Append(".config");
    } else {
        return adt::LongString();
    }
    if (folder[folder.Length() - 1] != '/') folder.Append('/');
    folder.Append("orvo-re/cert");
    return folder.ToString();
}

TLSContext createTLSContext() {
    TLSContext result(SSL_CTX_new(TLS_client_method()));
    SSL_CTX* context = result.get();
    if (!context) return result;
    bool loaded = false;
    bool failed = false;
    for (const adt::LongString& folder : {programCertificateFolder(), userCertificateFolder()}) {
        if (folder.IsEmpty() || !isFolder(folder.c_str())) continue;
        if (SSL_CTX_load_verify_locations(context, nullptr, folder.c_str()) == 1) {
            loaded = true;
        } else {
            adt::StringBuffer text;
            text.Append("Невозможно загрузить доверенные сертификаты").Append(" из папки ").Append(folder);
            adt::WriteLog(adt::LogErrorLevel, text.c_str());
            failed = true;
        }
    }
    if ((!loaded || failed) && SSL_CTX_set_default_verify_paths(context) != 1)
        adt::WriteLog(adt::LogErrorLevel, "Невозможно загрузить доверенные сертификаты");
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_ctrl(context, SSL_CTRL_MODE, SSL_MODE_AUTO_RETRY, nullptr);
    SSL_CTX_set_quiet_shutdown(context, 1);
    return result;
}

namespace {

// What a place of trusted certificates looked like when a context loaded
// it: adding, removing or renaming a certificate changes its folder's times
// (a file rewritten in place under its old name does not, and is read at
// the next such change).
struct TrustPlace {
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    explicit TrustPlace(std::string where) : path(std::move(where)) {
        struct stat st;
        if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
        exists = true;
        device = st.st_dev;
        inode = st.st_ino;
        modified = st.st_mtim;
        changed = st.st_ctim;
    }
    bool operator==(const TrustPlace& o) const {
        return path == o.path && exists == o.exists && device == o.device && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The trust configuration: our two folders and the system's default store
// that a context falls back to.
std::vector<TrustPlace> currentTrust() {
    // The program does not move while it runs.
    static const std::string programFolder = programCertificateFolder().c_str();
    std::vector<TrustPlace> places;
    places.emplace_back(programFolder);
    places.emplace_back(userCertificateFolder().c_str());
    places.emplace_back(envOr(X509_get_default_cert_file_env(), X509_get_default_cert_file()));
    places.emplace_back(envOr(X509_get_default_cert_dir_env(), X509_get_default_cert_dir()));
    return places;
}

struct SharedContext {
    std::mutex mutex;
    std::vector<TrustPlace> trust;
    TLSContext context;
};

SharedContext& sharedContext() {
    static SharedContext* shared = new SharedContext;  // lives to the end, past static destructors
    return *shared;
}

}  // namespace

TLSContext clientTLSContext() {
    std::vector<TrustPlace> trust = currentTrust();
    SharedContext& shared = sharedContext();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (!shared.context.get() || shared.trust != trust) {
        // Connections still using the old context keep their reference.
        shared.context = createTLSContext();
        shared.trust = std::move(trust);
    }
    return shared.context;
}

// TLSConnection ----------------------------------------------------------------

void TLSConnection::connect(adt::Socket& socket, const char* hostName) {
    if (ssl) close();
    auto fail = [this](const char* text) {
        if (ssl) {
            SSL_free(ssl);
            ssl = nullptr;
        }
        bio = nullptr;
        throw adt::Exception(text);
    };
    if (!context.get()) fail("Невозможно создать контекст SSL");
    ERR_clear_error();
    ssl = SSL_new(context.get());
    if (!ssl) fail("Невозможно создать объект SSL");
    BIO* socketBio = newSocketBio(socket.GetHandle());
    if (!socketBio) fail("Невозможно создать объект BIO подключения TLS");
    SSL_set_bio(ssl, socketBio, socketBio);
    // An empty name would switch the name check off: it never is.
    if (!hostName || !*hostName || SSL_set1_host(ssl, hostName) <= 0)
        fail("Ошибка установки имени сервера в проверке сертификата сервера");
    if (SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(hostName)) <=
        0)
        fail("Ошибка установки имени сервера в объекте SSL");
    // The handshake is bounded like every other wait of the set-up.
    setSocketTimeouts(socket.GetHandle(), socket.GetTimeout());
    if (SSL_connect(ssl) <= 0) {
        logHandshakeFailure(ssl);
        fail("Невозможно создать TLS подключение");
    }
    bio = socketBio;
}

void TLSConnection::close() {
    if (!ssl) return;
    if (bio) SSL_shutdown(ssl);
    SSL_free(ssl);
    ssl = nullptr;
    bio = nullptr;
}

// ClientSocketStream -----------------------------------------------------------

ClientSocketStream::~ClientSocketStream() {
    freeTls();
}

void ClientSocketStream::freeTls() {
    tls.reset();
}

void ClientSocketStream::createSocket(bool nagleOff) {
    freeTls();
    dropHeld();
    Open();
    _appliedTimeout = 0;
    if (nagleOff) {
        int on = 1;
        if (::setsockopt(_handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
            int e = errno;
            adt::StringBuffer text;
            text.Append("setsockopt(handle=")
                .Append(unsigned(_handle))
                .Append(",disable=")
                .Append(1)
                .Append(')');
            adt::ThrowSocketError(text.c_str(), adt::SocketErrorFromErrno(e));
        }
    }
}

void ClientSocketStream::connect(const adt::SocketAddress& address, bool startTlsNow, const char* hostName) {
    freeTls();
    Connect(address, 10000);
    if (startTlsNow) startTls(hostName);
}

void ClientSocketStream::startTls(const char* hostName) {
    ADT_ASSERT(IsOpen());
    TLSContext context = clientTLSContext();
    ADT_ASSERT_TEXT(!tls, "_ptr == 0");
    tls = new TLSConnection(static_cast<TLSContext&&>(context));
    try {
        tls->connect(*this, hostName);
    } catch (...) {
        freeTls();
        throw;
    }
    _appliedTimeout = GetTimeout();
}

void ClientSocketStream::applyReceiveTimeout() {
    if (_appliedTimeout == GetTimeout()) return;
    setSocketTimeouts(_handle, GetTimeout());
    _appliedTimeout = GetTimeout();
}

bool ClientSocketStream::waitForRead(uint32_t timeout) {
    if (tls && tls->ssl && SSL_pending(tls->ssl) > 0) return true;
    return WaitForRead(timeout);
}

uint32_t ClientSocketStream::Read(void* buffer, uint32_t size) {
    if (!tls) return SocketStream::Read(buffer, size);
    ADT_ASSERT(IsOpen());
    applyReceiveTimeout();
    ERR_clear_error();
    errno = 0;
    int n = SSL_read(tls->ssl, buffer, int(size > INT32_MAX ? INT32_MAX : size));
    if (n > 0) return uint32_t(n);
    int error = SSL_get_error(tls->ssl, n);
    // A peer that closed the session, with or without its close notice, has
    // ended the stream as a plain socket's close does.
    if (error == SSL_ERROR_ZERO_RETURN ||
        (error == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) ||
        (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0)) {
        ERR_clear_error();
        return 0;
    }
    adt::StringBuffer text;
    text.Append("Ошибка чтения TLS (").Append(error).Append(')');
    throw adt::Exception(text.c_str());
}

uint32_t ClientSocketStream::Available() {
    if (tls && tls->ssl) {
        int pending = SSL_pending(tls->ssl);
        if (pending > 0) return uint32_t(pending);
    }
    return SocketStream::Available();
}

void ClientSocketStream::Write(const void* data, uint32_t size) {
    if (_holding) {
        ADT_ASSERT(IsOpen());
        _held.Append(data, size);
        return;
    }
    writeNow(data, size);
}

void ClientSocketStream::sendHeld() {
    _holding = false;
    if (_held.Size() == 0) return;
    // Emptied first: after a failed send nothing of it may go out later.
    adt::MemoryBuffer bytes;
    bytes.MoveFrom(_held);
    writeNow(bytes.Data(), bytes.Size());
}

void ClientSocketStream::dropHeld() {
    _holding = false;
    _held.SetSize(0);
}

void ClientSocketStream::writeNow(const void* data, uint32_t size) {
    if (!tls) {
        SocketStream::Write(data, size);
        return;
    }
    ADT_ASSERT(IsOpen());
    applyReceiveTimeout();
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        int n = SSL_write(tls->ssl, p, int(size > INT32_MAX ? INT32_MAX : size));
        if (n <= 0) {
            adt::StringBuffer text;
            text.Append("Ошибка записи TLS (").Append(SSL_get_error(tls->ssl, n)).Append(')');
            throw adt::Exception(text.c_str());
        }
        p += n;
        size -= uint32_t(n);
    }
}

void ClientSocketStream::WriteVector(const adt::IOVector* vector, int vector_len) {
    if (_holding) {
        for (int i = 0; i < vector_len; ++i) Write(vector[i].data, vector[i].size);
        return;
    }
    if (!tls) {
        SocketStream::WriteVector(vector, vector_len);
        return;
    }
    for (int i = 0; i < vector_len; ++i) writeNow(vector[i].data, vector[i].size);
}

}  // namespace net
