#pragma once
#include "form/form_files.h"

namespace quelm::app {

// The form's files on the local file system. The form names a file by its path as UTF-8 text;
// it reaches the file system in the local encoding.
class QtFormFiles final : public form::FormFiles {
 public:
  std::optional<RomFileBytes> ReadRom(const std::string& name, MessageSink& sink) override;
  bool WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                 MessageSink& sink) override;
};

}  // namespace quelm::app
