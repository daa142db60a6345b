/*
 * Signs data with test keys and checks that verification accepts a signature for no other key and
 * no other bytes than its own. The first test works on bytes in memory and changes one input at a
 * time from a single accepted case. The second does the same for files on disk, and also reads
 * public keys from PEM files, where a failed read gives nullopt.
 */
#include "app/UpdateSignature.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/app/support/UpdateSigning.h"

using namespace update;

TEST(UpdateSignature, AcceptsOnlyTheKeysSignatureOfTheExactBytes) {
  app_test::SigningKey key;
  app_test::SigningKey other;
  const QByteArray message = "the new program";
  const QByteArray signature = key.Sign(message);
  ASSERT_EQ(signature.size(), kSignatureBytes);

  EXPECT_TRUE(SignatureValid(key.RawPublicKey(), message, signature));
  EXPECT_FALSE(SignatureValid(other.RawPublicKey(), message, signature));
  EXPECT_FALSE(SignatureValid(key.RawPublicKey(), message + "!", signature));
  QByteArray flipped = signature;
  // Flips the lowest bit of byte 10. The length stays right, so the refusal has to come from the
  // check of the signature itself.
  flipped[10] = char(flipped[10] ^ 1);
  EXPECT_FALSE(SignatureValid(key.RawPublicKey(), message, flipped));
  EXPECT_FALSE(SignatureValid(key.RawPublicKey(), message, signature.left(63)));
  EXPECT_FALSE(SignatureValid(key.RawPublicKey(), message, QByteArray()));
  EXPECT_FALSE(SignatureValid(BuiltInPublicKey(), message, signature));
  EXPECT_EQ(BuiltInPublicKey().size(), kPublicKeyBytes);
}

TEST(UpdateSignature, ChecksFilesAndReadsPemKeys) {
  QTemporaryDir dir;
  app_test::SigningKey key;
  app_test::SigningKey other;
  const QString pem = dir.filePath(QStringLiteral("key.pem"));
  ASSERT_TRUE(key.WritePublicPem(pem));
  EXPECT_EQ(ReadPublicKeyFile(pem), key.RawPublicKey());
  EXPECT_EQ(ReadPublicKeyFile(dir.filePath(QStringLiteral("missing.pem"))), std::nullopt);
  QFile junk(dir.filePath(QStringLiteral("junk.pem")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The PEM frame lines are right but hold no key, so finding the header is not enough to count as
  // a key.
  junk.write("-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
  junk.close();
  EXPECT_EQ(ReadPublicKeyFile(junk.fileName()), std::nullopt);

  const QByteArray content(200000, 'x');
  QFile file(dir.filePath(QStringLiteral("Vestrel_")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  EXPECT_TRUE(FileSignatureValid(key.RawPublicKey(), file.fileName(), key.Sign(content)));
  // A signature over the first 100 of the 200000 bytes must fail: the check has to cover the whole
  // file.
  EXPECT_FALSE(FileSignatureValid(key.RawPublicKey(), file.fileName(), key.Sign(content.left(100))));
  // A missing file gives false, even with a signature that fits the content.
  EXPECT_FALSE(FileSignatureValid(key.RawPublicKey(), dir.filePath(QStringLiteral("gone")), key.Sign(content)));

  // An empty file is verified like any other.
  QFile empty(dir.filePath(QStringLiteral("empty")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_TRUE(FileSignatureValid(key.RawPublicKey(), empty.fileName(), key.Sign(QByteArray())));
  EXPECT_FALSE(FileSignatureValid(key.RawPublicKey(), empty.fileName(), key.Sign(content)));
  EXPECT_FALSE(FileSignatureValid(other.RawPublicKey(), empty.fileName(), key.Sign(QByteArray())));
  EXPECT_FALSE(FileSignatureValid(key.RawPublicKey(), empty.fileName(), QByteArray(kSignatureBytes, '\0')));
}
