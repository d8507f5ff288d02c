// QuelmRandomizer.exe: the Windows desktop program. One window with the options form; a ROM path
// given on the command line is opened at start.
#include <windows.h>
//
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "platform/standard_streams.h"
#include "win/main_window.h"
#include "win/resource.h"
#include "win/win_text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // Before anything opens a file: a descriptor 0-2 left closed would otherwise be the next file's.
  quelm::OpenNullOnClosedStandardStreams();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  if (FAILED(::OleInitialize(nullptr))) {
    ::MessageBoxW(nullptr, quelm::win::LoadText(IDP_OLE_INIT_FAILED).c_str(),
                  quelm::win::LoadText(IDS_APP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }

  quelm::win::MainWindow window;
  if (!window.Create(showCommand)) {
    ::OleUninitialize();
    return 1;
  }
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv != nullptr && argc > 1) window.Model().OpenFile(quelm::win::Narrow(argv[1]));
  if (argv != nullptr) ::LocalFree(argv);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (::TranslateAcceleratorW(window.hwnd(), window.Accelerators(), &message)) continue;
    if (::IsDialogMessageW(window.Form().hwnd(), &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::OleUninitialize();
  return static_cast<int>(message.wParam);
}
