#pragma once
// Ed25519 detached signatures of downloaded update files. Each file at an
// address has its 64-byte signature at the address + ".sig".

#include <QByteArray>
#include <QString>

#include <optional>

namespace update {

inline constexpr qsizetype kSignatureBytes = 64;
inline constexpr qsizetype kPublicKeyBytes = 32;

// The publisher's public key built into the program (32 raw bytes).
QByteArray BuiltInPublicKey();

// The 32 raw bytes of an Ed25519 public key in a PEM file ("PUBLIC KEY");
// none when the file cannot be read or holds another kind of key.
std::optional<QByteArray> ReadPublicKeyFile(const QString& path);

// True when `signature` is `key`'s Ed25519 signature of `message`.
bool SignatureValid(const QByteArray& key, const QByteArray& message, const QByteArray& signature);

// The same for a file's whole content; false when it cannot be read.
bool FileSignatureValid(const QByteArray& key, const QString& path, const QByteArray& signature);

}  // namespace update
