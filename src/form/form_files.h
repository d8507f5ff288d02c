#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/message_sink.h"
#include "platform/rom_file.h"

namespace quelm::form {

// The front end's files, as the form's flows need them. The form names a file by the text the
// front end gave it (a path on the desktop, a token on the web page) and never opens one itself.
class FormFiles {
 public:
  virtual ~FormFiles() = default;
  // The whole file `name`; a file error is shown through `sink` and gives nothing. Files larger
  // than any cartridge come back with no bytes and their size.
  virtual std::optional<RomFileBytes> ReadRom(const std::string& name, MessageSink& sink) = 0;
  // Writes `bytes` to `name` so that a failed write leaves the target as it was; a file error is
  // shown through `sink`. Returns whether the file was written.
  virtual bool WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                         MessageSink& sink) = 0;
};

}  // namespace quelm::form
