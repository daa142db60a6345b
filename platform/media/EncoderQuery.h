#pragma once

namespace media {

// True when the loaded libraries have an encoder of that name; false before
// the libraries are loaded.
bool EncoderAvailable(const char* name);

}  // namespace media
