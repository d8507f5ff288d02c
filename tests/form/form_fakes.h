#pragma once
// Stand-ins for what a front end gives the form model: its files, its message boxes, its settings
// store, and a view that records what it was told.
#include <map>
#include <string>
#include <vector>

#include "form/form_files.h"
#include "form/form_model.h"
#include "form/settings_store.h"
#include "platform/file_error.h"
#include "platform/message_sink.h"

namespace quelm::form::test {

struct Shown {
  MessageKind kind;
  std::string caption, text;
};

class RecordingSink final : public MessageSink {
 public:
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
    shown.push_back({kind, caption, text});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }
  std::vector<Shown> shown;
};

// Files in memory. A missing file gives "File not found."; a name in `unwritable` "Access
// denied.".
class MemoryFiles final : public FormFiles {
 public:
  std::optional<RomFileBytes> ReadRom(const std::string& name, MessageSink& sink) override {
    ++reads[name];
    auto it = files.find(name);
    if (it == files.end()) {
      ShowFileError(sink, file_error::kFileNotFound);
      return std::nullopt;
    }
    return RomFileBytes{it->second, it->second.size()};
  }
  bool WriteFile(const std::string& name, std::span<const uint8_t> bytes,
                 MessageSink& sink) override {
    if (unwritable.count(name) != 0) {
      ShowFileError(sink, file_error::kAccessDenied);
      return false;
    }
    files[name].assign(bytes.begin(), bytes.end());
    return true;
  }

  std::map<std::string, std::vector<uint8_t>> files;
  std::map<std::string, int> reads;
  std::map<std::string, bool> unwritable;
};

class MemoryStore final : public SettingsStore {
 public:
  int ReadInt(std::string_view name, int defaultValue) const override {
    auto it = ints.find(std::string(name));
    return it == ints.end() ? defaultValue : it->second;
  }
  void WriteInt(std::string_view name, int value) override { ints[std::string(name)] = value; }
  std::string ReadText(std::string_view name) const override {
    auto it = texts.find(std::string(name));
    return it == texts.end() ? std::string() : it->second;
  }
  void WriteText(std::string_view name, std::string_view value) override {
    texts[std::string(name)] = std::string(value);
  }
  void Flush() override { ++flushes; }

  std::map<std::string, int> ints;
  std::map<std::string, std::string> texts;
  int flushes = 0;
};

// Records each notification with the status text the view would have painted at that moment.
class RecordingListener final : public FormListener {
 public:
  explicit RecordingListener(const FormModel& model) : model_(model) {}
  void FormChanged(unsigned parts) override {
    calls.push_back(parts);
    statuses.push_back(std::string(model_.StatusText()));
  }
  unsigned All() const {
    unsigned all = 0;
    for (unsigned p : calls) all |= p;
    return all;
  }
  std::vector<unsigned> calls;
  std::vector<std::string> statuses;

 private:
  const FormModel& model_;
};

}  // namespace quelm::form::test
