#pragma once
// The texts the options form shows on its own, character for character. Every desktop and web
// view takes them from here; the labels and tool tips of the option boxes are in the settings
// table, those of the other controls in form_controls.h.
#include <string_view>

#include "platform/product_version.h"

namespace quelm::form {

constexpr std::string_view kAppTitle = kProductName;  // caption of the form's message boxes

constexpr std::string_view kCodeFailedMessage =
    "Code FAILED.  Make sure version number matches first string";
constexpr std::string_view kCodeOkMessage = "Code OK";

constexpr std::string_view kVersionPrefix = "Version: ";
constexpr std::string_view kVersionUnknown = "???";
constexpr std::string_view kChecksumLineEmpty = "Checksum: CRC32:";
constexpr std::string_view kStatusReady = "Ready";  // the status before any run
// Shown for a few seconds after a file was written, followed by the file's name as given.
constexpr std::string_view kSavedNoticePrefix = "Saved ";

}  // namespace quelm::form
