#include "core/RecordCipher.h"

#include "core/Keychain.h"
#include "core/VeskaError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace veska::RecordCipher {

namespace {

const char* const invalidKey = "Invalid private record key; data is preserved.";
const char* const keyUnavailable = "Private record key is unavailable; data is preserved.";
const char* const cannotEncrypt = "Cannot encrypt private records.";
// The cipher's own failures; the words are ours, so no library text reaches a person.
const char* const tooShort = "The encrypted records are incomplete and cannot be opened.";
const char* const notAuthentic = "The encrypted records could not be opened: they are damaged or belong "
                                 "to another profile or key.";

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Key bytes are wiped when they go out of scope.
class KeyBytes {
public:
    explicit KeyBytes(QByteArray bytes) : m_bytes(std::move(bytes)) { m_bytes.detach(); }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    ~KeyBytes() { OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size())); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }

private:
    QByteArray m_bytes;
};

bool isStrictBase64(const QByteArray& text)
{
    if (text.size() % 4 != 0) {
        return false;
    }
    qsizetype end = text.size();
    int padding = 0;
    while (end > 0 && text.at(end - 1) == '=' && padding < 2) {
        --end;
        ++padding;
    }
    for (qsizetype i = 0; i < end; ++i) {
        const char c = text.at(i);
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '/';
        if (!ok) {
            return false;
        }
    }
    return true;
}

const unsigned char* bytesOf(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

} // namespace

QByteArray key(SecretStore& store, bool create, const KeyCreationCheck& mayCreate)
{
    const QByteArray stored = Keychain::readData(store, Keychain::recordKeyAccount);
    if (!stored.isEmpty()) {
        // Bytes that are not UTF-8 are a damaged key, not an absent one: reading them as empty would
        // make a new key over the old one and lose every sealed file.
        if (QString::fromUtf8(stored).toUtf8() != stored || !isStrictBase64(stored)) {
            throw VeskaError(invalidKey);
        }
        const auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != keyLength) {
            throw VeskaError(invalidKey);
        }
        return decoded.decoded;
    }
    if (!create || (mayCreate && !mayCreate())) {
        throw VeskaError(keyUnavailable);
    }
    QByteArray fresh(keyLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), keyLength) != 1) {
        throw VeskaError(cannotEncrypt);
    }
    Keychain::write(store, QString::fromLatin1(fresh.toBase64()), Keychain::recordKeyAccount);
    return fresh;
}

QByteArray seal(SecretStore& store, const QString& context, const QByteArray& plaintext,
                const KeyCreationCheck& mayCreate)
{
    const KeyBytes k(key(store, true, mayCreate));
    const QByteArray aad = context.toUtf8();
    if (plaintext.size() > INT_MAX - minimumSealedLength || aad.size() > INT_MAX) {
        throw VeskaError(cannotEncrypt);
    }
    QByteArray out(minimumSealedLength + plaintext.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(nonce, nonceLength) != 1) {
        throw VeskaError(cannotEncrypt);
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    unsigned char* body = nonce + nonceLength;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k.data(), nonce) == 1;
    if (ok && !aad.isEmpty()) {
        ok = EVP_EncryptUpdate(ctx.get(), nullptr, &n, bytesOf(aad), int(aad.size())) == 1;
    }
    int written = 0;
    if (ok && !plaintext.isEmpty()) {
        ok = EVP_EncryptUpdate(ctx.get(), body, &n, bytesOf(plaintext), int(plaintext.size())) == 1;
        written = n;
    }
    if (ok) {
        ok = EVP_EncryptFinal_ex(ctx.get(), body + written, &n) == 1;
        written += n;
    }
    ok = ok && written == plaintext.size() &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength, body + written) == 1;
    if (!ok) {
        throw VeskaError(cannotEncrypt);
    }
    return out;
}

QByteArray open(SecretStore& store, const QString& context, const QByteArray& sealed)
{
    if (sealed.size() < minimumSealedLength) {
        throw VeskaError(tooShort);
    }
    const KeyBytes k(key(store, false));
    const QByteArray aad = context.toUtf8();
    const qsizetype bodyLength = sealed.size() - minimumSealedLength;
    if (sealed.size() > INT_MAX || aad.size() > INT_MAX) {
        throw VeskaError(notAuthentic);
    }
    const unsigned char* nonce = bytesOf(sealed);
    const unsigned char* body = nonce + nonceLength;
    QByteArray tag = sealed.right(tagLength);
    QByteArray plain(bodyLength, Qt::Uninitialized);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k.data(), nonce) == 1;
    if (ok && !aad.isEmpty()) {
        ok = EVP_DecryptUpdate(ctx.get(), nullptr, &n, bytesOf(aad), int(aad.size())) == 1;
    }
    int written = 0;
    if (ok && bodyLength > 0) {
        ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n, body,
                               int(bodyLength)) == 1;
        written = n;
    }
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag.data()) == 1;
    if (ok) {
        ok =
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &n) == 1;
        written += n;
    }
    if (!ok || written != bodyLength) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        throw VeskaError(notAuthentic);
    }
    return plain;
}

std::future<void> prepareAhead()
{
    return std::async(std::launch::async, [] {
        // Fetched once, the algorithms stay in the library's own table for every later use.
        EVP_MD_free(EVP_MD_fetch(nullptr, "SHA256", nullptr));
        EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    });
}

} // namespace veska::RecordCipher
