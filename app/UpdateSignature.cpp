/*
 * Checks Ed25519 signatures with OpenSSL's EVP functions, over bytes in memory or a file mapped
 * into memory. Both public checks end in verify(), which answers false for a key or signature of
 * the wrong length and for an OpenSSL failure, so callers see a bad signature and an error alike.
 * Keys are passed as 32 raw bytes, whether built in or read from PEM.
 */
#include "app/UpdateSignature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace update {
namespace {

// This deleter and the two below let unique_ptr release the OpenSSL objects on each early return.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The publisher's release key.
constexpr unsigned char kBuiltInKey[kPublicKeyBytes] = {
    0x16, 0xa9, 0x45, 0xe1, 0xaa, 0xc2, 0xf4, 0x04, 0xda, 0xa6, 0xee, 0xff, 0xd4, 0x76, 0xb8, 0x73,
    0x5f, 0x94, 0x8c, 0x17, 0xa3, 0x3c, 0x2c, 0x19, 0xd1, 0x7e, 0x9e, 0xf2, 0x8e, 0x64, 0x71, 0xe4,
};

bool verify(const QByteArray& key, const unsigned char* data, size_t size, const QByteArray& signature) {
  if (key.size() != kPublicKeyBytes || signature.size() != kSignatureBytes) return false;
  PkeyPtr pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char*>(key.constData()), key.size()));
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  // Ed25519 does its own hashing, so no digest is named and the message goes to the one-shot
  // EVP_DigestVerify in one piece.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  static const unsigned char empty = 0;
  // The result is compared with 1 because EVP_DigestVerify may also return a negative value, which
  // would count as true.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          signature.size(), size ? data : &empty, size) == 1;
}

}  // namespace

QByteArray BuiltInPublicKey() { return QByteArray(reinterpret_cast<const char*>(kBuiltInKey), kPublicKeyBytes); }

std::optional<QByteArray> ReadPublicKeyFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray pem = file.read(64 * 1024);
  // The BIO reads from pem without copying it, so pem must stay alive and unchanged until the BIO
  // is freed.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
  if (!bio) return std::nullopt;
  PkeyPtr pkey(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_ED25519) return std::nullopt;
  QByteArray raw(kPublicKeyBytes, '\0');
  // size goes in as the room in raw and comes back as the number of bytes written.
  size_t size = raw.size();
  if (EVP_PKEY_get_raw_public_key(pkey.get(), reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 ||
      size != static_cast<size_t>(kPublicKeyBytes))
    return std::nullopt;
  return raw;
}

bool SignatureValid(const QByteArray& key, const QByteArray& message, const QByteArray& signature) {
  return verify(key, reinterpret_cast<const unsigned char*>(message.constData()), message.size(), signature);
}

bool FileSignatureValid(const QByteArray& key, const QString& path, const QByteArray& signature) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  // map() refuses a length of 0; an empty file is checked as an empty message.
  const uchar* data = size > 0 ? file.map(0, size) : nullptr;
  if (size > 0 && !data) return false;
  const bool valid = verify(key, data, static_cast<size_t>(size), signature);
  if (data) file.unmap(const_cast<uchar*>(data));
  return valid;
}

}  // namespace update
