// The Windows half of console text.
#include <windows.h>

#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/console_text.h"
#include "platform/utf16.h"

namespace quelm {
namespace {

// How many bytes at the end of `bytes` begin a UTF-8 sequence whose rest has not come yet; they
// wait for it, so that no character is cut in two between two writes.
size_t IncompleteTail(const char* bytes, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[n - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (pptr() == epptr()) return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  bool Flush() {
    const size_t n = static_cast<size_t>(pptr() - pbase());
    const size_t kept = IncompleteTail(pbase(), n);
    const size_t ready = n - kept;
    bool ok = true;
    if (ready > 0) {
      // Bytes that are no UTF-8 still show (as U+FFFD): a message is never lost.
      const std::wstring wide =
          Utf16FromUtf8(std::string_view(pbase(), ready), InvalidUtf8::kReplace).value_or(L"");
      size_t done = 0;
      while (ok && done < wide.size()) {
        DWORD written = 0;
        ok = ::WriteConsoleW(console_, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                             &written, nullptr) &&
             written > 0;
        done += written;
      }
    }
    for (size_t i = 0; i < kept; ++i) buffer_[i] = buffer_[ready + i];
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(kept));
    return ok;
  }

  HANDLE console_;
  char buffer_[4096];
};

// A console window behind `which` (STD_OUTPUT_HANDLE...), or null.
HANDLE ConsoleOf(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode)
             ? handle
             : nullptr;
}

}  // namespace

void UseConsoleText() {
  // The buffers live as long as the program: the streams are flushed after every static object
  // is gone.
  if (HANDLE out = ConsoleOf(STD_OUTPUT_HANDLE)) {
    std::cout.flush();
    std::cout.rdbuf(new ConsoleBuffer(out));
  }
  if (HANDLE err = ConsoleOf(STD_ERROR_HANDLE)) {
    std::cerr.flush();
    std::cerr.rdbuf(new ConsoleBuffer(err));
  }
}

}  // namespace quelm
