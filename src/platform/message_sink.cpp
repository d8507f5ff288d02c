/*
 * Hands out one shared sink that discards every message shown to it.
 */
#include "platform/message_sink.h"

namespace quelm {

NullMessageSink& DefaultMessageSink() {
  // Built on the first call, then the same object is returned on every later call.
  static NullMessageSink sink;
  return sink;
}

}  // namespace quelm
