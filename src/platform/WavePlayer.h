// WavePlayer: synchronous playback of PCM wave files through SDL's audio subsystem (SDL's
// video is never started). playWave returns once the sound has been heard: the queue has
// drained and the device's own buffer has had time to play out.
//
// A file that is missing, unreadable or not an uncompressed PCM wave is silent: no message,
// no crash, no waiting. A machine without an audio device is silent too: the sound library's
// own complaints are kept off the error stream, the device is tried once, and the one line
// "No sound device (why): Fenlark plays silently" goes where setNotices says (nowhere unless
// it is set).
#pragma once

#include <cstddef>
#include <iosfwd>

namespace wave {

// True when the bytes form a RIFF WAVE file whose format chunk says plain integer PCM
// (format tag 1, or the extensible tag with the PCM sub-format), with 1 or 2 channels and
// 8 or 16 bits per sample, and that has a data chunk.
bool isPcmWave(const unsigned char* data, std::size_t size);

// Plays the file and waits until it has been heard.
void playWave(const char* fileName);

// Mixed playback, for the new modes: returns at once, and the sound plays over whatever else
// is playing (up to maxVoices at once; a further one ends the oldest), so that a splash does
// not cut the cup's drop off. One device is opened at mixRate, mono, 16 bits, on the first
// sound; each file is read once, converted to that format and kept. A file the player would
// leave silent is silent here too.
constexpr int maxVoices = 8;
constexpr int mixRate = 22050; // the shipped sounds' own rate: they reach the device unchanged
void playMixed(const char* fileName);
// The mixed sounds' volume, 0 (silent) to 100 (the files' own level); outside values are
// clamped. 100 at the start.
void setVolume(int percent);
int volume();
// The mixed sounds still playing (the loop is not one of them).
int voicesPlaying();

// One looping sound beside the voices, for the new modes (the rolling ball): the file is
// played over and over at gain (0 to 1 of its own level, before the volume), until a gain of
// 0 or another file ends it. A change of gain, its start and its end glide over loopGlide
// samples, so that no step is heard; the voices are never ended for it, nor it for them. A
// gain outside 0 to 1 is clamped; a file the player would leave silent is silent here too.
constexpr int loopGlide = 256; // samples at mixRate: about 12 ms
void setLoop(const char* fileName, float gain);
// Whether the loop still plays: its gain above 0, or gliding down to it.
bool loopPlaying();

// Where the one line about a machine without sound goes; nullptr (the start) says nothing.
void setNotices(std::ostream* out);

// Closes SDL's audio subsystem if it was started (tests; the game ends without it).
void shutdown();

} // namespace wave
