/*
 * Passes the form's UTF-8 file names, converted to the local file-system encoding, to the
 * platform's ROM reader and file writer, which report failures to the sink.
 */
#include "app/qt_form_files.h"

#include "app/qt_text.h"
#include "platform/rom_file.h"

namespace quelm::app {

std::optional<RomFileBytes> QtFormFiles::ReadRom(const std::string& name, MessageSink& sink) {
  return ReadRomFile(ToLocalPath(QString::fromStdString(name)), sink);
}

bool QtFormFiles::WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                            MessageSink& sink) {
  return SaveFile(ToLocalPath(QString::fromStdString(name)), bytes, sink);
}

}  // namespace quelm::app
