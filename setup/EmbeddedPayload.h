#pragma once
// The payload archive linked into VestrelSetup.

#include <QtGlobal>

namespace setup {

struct PayloadBytes {
  const char* data;
  qint64 size;
};

PayloadBytes EmbeddedPayload();

}  // namespace setup
