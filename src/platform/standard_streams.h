#pragma once
// The process's standard streams as the system hands them over: descriptors 0-2, their mode, and
// whether they reach a terminal. A POSIX half and a Windows half behind this one header.

namespace quelm {

// Opens the null device (/dev/null, NUL) on each of standard input, output and error that is
// closed, so that no file the program opens later takes descriptor 0, 1 or 2 and receives text
// meant for the terminal (a save's bytes in a status line's place, or the other way round).
// Returns whether standard output was closed. Every program calls it first thing in main.
bool OpenNullOnClosedStandardStreams();

// Standard output and error carry bytes as written: no "\r\n" for '\n' on Windows, so that every
// platform prints the same bytes. Nothing to do elsewhere.
void UseBinaryStandardStreams();

// Whether standard error is a terminal (where a progress line belongs).
bool StandardErrorIsTerminal();

// Some file systems report a failed write only when the file is closed: closes a duplicate of
// standard output, which asks the same of the system while standard output stays usable. Returns
// the error number of a failed close, else 0 (always 0 where the system has no such check).
int CloseCopyOfStandardOutput();

}  // namespace quelm
