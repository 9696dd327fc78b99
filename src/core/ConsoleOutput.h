// ConsoleOutput: the two streams every console line of the game goes to. out() takes the
// console's lines ("Score: N", the on-screen messages' echo, the commands' and the dialogues'
// lines); err() the diagnostics (a picture that cannot be used, the fatal edge report, the
// command line's mistakes). They are standard output and standard error unless a tool or a
// test hands over streams of its own, so that lines written by different modules keep their
// order and a test can read both. Writers end each line with std::endl: a pipe reading the
// game sees every line as soon as it is written.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace console {

// The current console stream.
std::ostream& out();
// Sends the console to stream (not owned; it must outlive its use); nullptr goes back to
// standard output.
void setOutput(std::ostream* stream);
// Sends the console of the calling thread alone to stream, over setOutput's; nullptr goes back
// to the shared one. A thread that plays holes beside others sets its own.
void setThreadOutput(std::ostream* stream);

// The current diagnostics stream, and the same hand-over; nullptr goes back to standard error.
std::ostream& err();
void setErrors(std::ostream* stream);

// text as it may be shown on a terminal: each control character (below 0x20, and 0x7F) is
// written as an escape such as \x1b, so that a file name from the command line, a file or
// the console cannot move the cursor, clear the screen or retitle the terminal. Everything
// else, bytes above 0x7F included, is left as it is.
std::string printable(std::string_view text);

// text as a message quotes it: printable ASCII as it is but for '"' and '\\', every other
// byte (above 0x7F too) as \xNN, cut short after maxLength bytes with "...", so that garbage
// from a file cannot upset the terminal and the quotes around it stay the quotes.
std::string quotable(std::string_view text, std::size_t maxLength);

} // namespace console
