#pragma once
#include <string>
#include <string_view>

namespace quelm::form {

// Where the form keeps its settings between runs of the program: integer and text values by name
// in one section ("Settings"). The names are those of the settings table (the check boxes),
// kRandTypeSetting, kDifficultySetting and the recent-file entries. The Qt view implements it with
// QSettings, the Windows program with the registry, the web page with the browser's storage.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The saved value, or `defaultValue` when there is none or it is not an integer.
  virtual int ReadInt(std::string_view name, int defaultValue) const = 0;
  virtual void WriteInt(std::string_view name, int value) = 0;
  // The saved text, or empty when there is none.
  virtual std::string ReadText(std::string_view name) const = 0;
  virtual void WriteText(std::string_view name, std::string_view value) = 0;
  // Puts pending changes into the store now (a store may write at once and ignore this).
  virtual void Flush() {}
};

}  // namespace quelm::form
