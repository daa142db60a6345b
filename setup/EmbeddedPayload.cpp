/*
 * Places the archive in the program's read-only data and returns its bytes without a copy; the
 * size is the distance between the two labels.
 */
#include "setup/EmbeddedPayload.h"

// VESTREL_PAYLOAD_FILE names the archive the build packed.
asm(".section .rodata\n"
    ".balign 16\n"
    ".global vestrel_payload_begin\n"
    "vestrel_payload_begin:\n"
    ".incbin \"" VESTREL_PAYLOAD_FILE "\"\n"
    ".global vestrel_payload_end\n"
    "vestrel_payload_end:\n"
    ".previous\n");

// Declared as an array, so the name itself is the address; a pointer would be read from the
// archive's first bytes.
extern "C" const char vestrel_payload_begin[];
extern "C" const char vestrel_payload_end[];

namespace setup {

PayloadBytes EmbeddedPayload() { return {vestrel_payload_begin, qint64(vestrel_payload_end - vestrel_payload_begin)}; }

}  // namespace setup
