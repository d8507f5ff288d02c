#pragma once
#include <array>
#include <string_view>

#include "platform/product_version.h"
#include "randomizer/code.h"

// The command line's texts. Those the desktop program shows too are the same, character for
// character, so that scripts and users see one wording.
namespace quelm::cli {

constexpr std::string_view kAppTitle = kProductName;
constexpr std::string_view kCodeFailed = kCodeFailedText;
constexpr std::string_view kCodeOk = "Code OK";

// What the command line says about a seed it refuses.
constexpr std::string_view kSeedHint =
    "Give 1 to 8 hexadecimal digits, or leave --seed out to let the clock give the seed.";

// What the command line says about a value given to an on/off flag that it cannot read.
constexpr std::string_view kFlagValueRefused =
    "An option flag was given a value it does not take: flags take none, or true or false.";

// What the command line says about an empty ROM argument.
constexpr std::string_view kNoRomPath = "No ROM path given.";

// Exit codes.
constexpr int kExitReady = 0;       // image written, status "Ready"
constexpr int kExitNoImage = 1;     // nothing produced, or the image could not be written
constexpr int kExitUsage = 2;       // bad arguments or a refused code
constexpr int kExitStageError = 3;  // image written, status "Error"

// What each exit code means, as the manual page tells it.
struct ExitStatusText {
  int code;
  std::string_view meaning;
};
constexpr std::array<ExitStatusText, 4> kExitStatuses{{
    {kExitReady,
     "The image was written and the run's status is Ready; info: the file can be randomized."},
    {kExitNoImage,
     "No image was produced or it could not be written (the message on standard error tells "
     "why); info: the file cannot be randomized."},
    {kExitUsage, "Bad arguments, a refused randomization code or a refused output path."},
    {kExitStageError,
     "The image was written but the run's status is Error: a step of the stage order failed."},
}};

}  // namespace quelm::cli
