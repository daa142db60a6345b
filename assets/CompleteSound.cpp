// Writes "Complete.wav": a short two-note chime (E6 then A6) with soft
// attack and exponential decay, 16-bit mono PCM at 44100 Hz.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double frequency;
  double start;     // seconds
  double duration;  // seconds
};

// Adds to the samples already in the mix, so notes may overlap; whatever would run past the end of
// the buffer is cut off.
void AddNote(std::vector<double>& mix, const Note& note) {
  const int first = static_cast<int>(note.start * kRate);
  const int count = static_cast<int>(note.duration * kRate);
  for (int i = 0; i < count && first + i < static_cast<int>(mix.size()); ++i) {
    const double t = double(i) / kRate;
    // Rises from 0 to 1 over the first 8 ms, reaching 0.5 at 4 ms, since a sudden start would be
    // heard as a click.
    const double attack = std::min(1.0, t / 0.008);
    const double envelope = attack * std::exp(-t * 5.0);
    // A bell-like tone: the fundamental with a little of two overtones.
    const double wave = std::sin(2 * kPi * note.frequency * t) + 0.3 * std::sin(4 * kPi * note.frequency * t) +
                        0.12 * std::sin(6 * kPi * note.frequency * t);
    // The three partials sum to at most 1.42, so one note stays below 0.35 * 1.42 = 0.497 and two
    // overlapping notes below 1.
    mix[first + i] += 0.35 * envelope * wave;
  }
}

// WAV fields are stored low byte first; splitting the value by hand gives that order on any
// machine.
void Put16(std::FILE* f, uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
    return 2;
  }
  std::vector<double> mix(static_cast<size_t>(kRate * 1.1), 0.0);
  AddNote(mix, {1318.51, 0.0, 0.9});
  AddNote(mix, {1760.00, 0.16, 0.94});

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const uint32_t dataBytes = static_cast<uint32_t>(mix.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the samples.
  // Here 48510 samples take 97020 bytes, so 97056 is written.
  Put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, dataBytes);
  for (double v : mix) {
    const double clamped = std::fmax(-1.0, std::fmin(1.0, v));
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767))));
  }
  // Closing writes out what is still buffered, so a failure here means an incomplete file.
  const bool ok = std::fclose(f) == 0;
  return ok ? 0 : 1;
}
