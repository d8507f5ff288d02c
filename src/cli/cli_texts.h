#pragma once
#include <string_view>

// The command line's texts. Those the desktop program shows too are the same, character for
// character, so that scripts and users see one wording.
namespace quelm::cli {

constexpr std::string_view kAppTitle = "QuelmRandomizer";
constexpr std::string_view kCodeFailed =
    "Code FAILED.  Make sure version number matches first string";
constexpr std::string_view kCodeOk = "Code OK";

// Exit codes.
constexpr int kExitReady = 0;       // image written, status "Ready"
constexpr int kExitNoImage = 1;     // nothing produced, or the image could not be written
constexpr int kExitUsage = 2;       // bad arguments or a refused code
constexpr int kExitStageError = 3;  // image written, status "Error"

}  // namespace quelm::cli
