// WavePlayer: playback of PCM wave files through SDL's audio subsystem (SDL's
// video is never started). playWave returns once the sound has been heard: the queue has
// drained and the device's own buffer has had time to play out; playWaveBeside hands the same
// playing to a thread of its own.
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

// Plays the file as playWave does, on a player thread of its own, and returns at once: the
// files handed to it are heard one after another, in order, while the caller goes on. Once
// this is used, playWave should be called only through it, as the two share the device.
void playWaveBeside(const char* fileName);
// Waits until every file handed to playWaveBeside has been heard (or found silent).
void waitBeside();

// Where the one line about a machine without sound goes; nullptr (the start) says nothing.
void setNotices(std::ostream* out);

// Closes SDL's audio subsystem if it was started (tests; the game ends without it).
void shutdown();

} // namespace wave
