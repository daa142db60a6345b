#pragma once
// Fuzz entries for what the online update reads from a server (the update
// text, a response head) and for the key-file store the setup programs keep
// their uninstall entry in. Each checks what must hold for every input and
// aborts when it does not, so a fuzzer reports it and the corpus replay fails.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzEntries.h"

namespace fuzz {

// An installed version, then the bytes as the update text: every file it
// lets through lands inside the program folder, on one line of "Update.dat".
void UpdateText(const uint8_t* data, size_t size);
// The bytes as a response head: what it accepts is a 2xx status with one
// length above zero.
void ResponseHead(const uint8_t* data, size_t size);
// A key path, a name, a value, then the key file's old contents: the key
// stays inside the key folder, and a write that succeeds reads back.
void RegistryKey(const uint8_t* data, size_t size);

inline constexpr Target kUpdateTargets[] = {
    {"update_text", UpdateText},
    {"response_head", ResponseHead},
    {"registry_key", RegistryKey},
};

}  // namespace fuzz
