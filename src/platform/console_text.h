#pragma once
// Text for a Windows console: the program writes UTF-8; a console window shows what it is given
// in its own code page, so the text goes to it as UTF-16 instead, and every character appears
// whatever that code page is. Redirected output (a file, a pipe) keeps the UTF-8 bytes. A POSIX
// half (nothing to do) and a Windows half behind this one header.
namespace quelm {

// Puts std::cout and std::cerr that are console windows behind a UTF-16 writer; the others are
// left as they are. Does nothing on systems other than Windows.
void UseConsoleText();

}  // namespace quelm
