#pragma once
// The fuzz entries of the setup programs' readers of outside data: the
// updater's hand-off list, the installer's payload archive and the
// uninstaller's install log. Each checks what must hold for every input and
// aborts when it does not, so a fuzzer reports it as a crash.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzEntries.h"

namespace fuzz {

// The bytes as "Update.dat" in a small program folder ("$P" stands for the
// folder, "$O" for a folder outside it): the list is checked, then the
// update is run; nothing outside the program folder may change, and every
// accepted line must name a download and target inside it.
void UpdateListCheck(const uint8_t* data, size_t size);
// The bytes as a payload archive: every item read stays inside its folder
// and inside the bytes, writing the items again reads back the same, and
// the natural order of their names is a strict order.
void PayloadReader(const uint8_t* data, size_t size);
// The bytes as the lines of "Uninstall.txt" after its header, run by the
// uninstaller over a small installed tree ("$I" install folder, "$H" home,
// "$A" applications, "$D" desktop, "$V" a folder of someone else's files):
// nothing outside the install folder and what the install recorded may
// change, and the uninstaller itself stays.
void UninstallLines(const uint8_t* data, size_t size);

inline constexpr Target kSetupTargets[] = {
    {"update_list_check", UpdateListCheck},
    {"payload_reader", PayloadReader},
    {"uninstall_lines", UninstallLines},
};

}  // namespace fuzz
