// The POSIX half of console text: a terminal takes UTF-8 as it is.
#include "platform/console_text.h"

namespace quelm {

void UseConsoleText() {}

}  // namespace quelm
