/*
 * Builds the shared session on the first call, as a function-local static.
 */
#include "compose/Session.h"

TSession& Session() {
  static TSession session;
  return session;
}
