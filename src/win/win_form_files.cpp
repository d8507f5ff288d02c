/*
 * Adapts the form's file interface to the platform layer's ROM reader and file saver, passing each
 * name, its bytes and the message sink straight through.
 */
#include "win/win_form_files.h"

namespace quelm::win {

std::optional<RomFileBytes> WinFormFiles::ReadRom(const std::string& name, MessageSink& sink) {
  return ReadRomFile(name, sink);
}

bool WinFormFiles::WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                             MessageSink& sink) {
  return SaveFile(name, bytes, sink);
}

}  // namespace quelm::win
