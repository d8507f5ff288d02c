#include "app/qt_message_sink.h"

#include "app/qt_text.h"
#include "app_strings.h"

namespace quelm::app {

void QtMessageSink::Show(MessageKind kind, const std::string& /*caption*/,
                         const std::string& text) {
  // The caption follows from the kind of message, whatever the sender suggested: the program's
  // boxes all carry its title, the file error box carries "Error".
  const bool fileError = kind == MessageKind::kFileError;
  m_dialogs.showMessage(
      m_parent ? m_parent() : nullptr, fileError ? MessageIcon::kError : MessageIcon::kInformation,
      ToQString(fileError ? text::kErrorCaption : text::kAppTitle), ToQString(text));
}

}  // namespace quelm::app
