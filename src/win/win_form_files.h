#pragma once
// The form's files on Windows: names are UTF-8 paths, read and written by the platform layer.
#include "form/form_files.h"

namespace quelm::win {

class WinFormFiles final : public form::FormFiles {
 public:
  std::optional<RomFileBytes> ReadRom(const std::string& name, MessageSink& sink) override;
  bool WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                 MessageSink& sink) override;
};

}  // namespace quelm::win
