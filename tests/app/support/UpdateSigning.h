/*
 * Owns one OpenSSL key handle for the object's whole life. The constructor generates it, the
 * signing and export methods only read it, and the destructor frees it.
 */
#pragma once
// A throw-away Ed25519 key pair for the update tests: signs files as the
// publisher would and writes its public half as a PEM file.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace app_test {

class SigningKey {
 public:
  SigningKey() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1) EVP_PKEY_keygen(context, &key_);
    EVP_PKEY_CTX_free(context);
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  // A copy would hold the same key_ pointer, and the second destructor would free it again.
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  QByteArray Sign(const QByteArray& message) const {
    QByteArray signature(64, '\0');
    size_t size = signature.size();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest argument stays null and the message goes through
    // the one-shot EVP_DigestSign instead of update and final calls.
    const bool ok = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
                    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                                   reinterpret_cast<const unsigned char*>(message.constData()), message.size()) == 1;
    EVP_MD_CTX_free(context);
    // An empty array is the failure signal; a real signature is 64 bytes long.
    return ok ? signature : QByteArray();
  }

  QByteArray RawPublicKey() const {
    QByteArray raw(32, '\0');
    size_t size = raw.size();
    EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
  }

  QByteArray PublicPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The memory BIO owns the bytes behind data, so they are copied into the QByteArray before
    // BIO_free releases them.
    QByteArray pem(data, static_cast<qsizetype>(size));
    BIO_free(bio);
    return pem;
  }

  bool WritePublicPem(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(PublicPem()) > 0;
  }

 private:
  EVP_PKEY* key_ = nullptr;
};

}  // namespace app_test
