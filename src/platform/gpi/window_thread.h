// Inside the layer: what drawing needs of the window thread. The window manager runs that
// thread and registers these at WinInitialize; until then no drawing reaches a screen.
#pragma once

#include <functional>

namespace zyl::gpi {

struct WindowThreadAccess {
  bool (*isCurrent)();                           // the caller is the window thread
  void (*post)(std::function<void()> fn);        // fn runs on the window thread later
  bool (*withScreen)(std::function<void()> fn);  // fn runs with the screen lock, at once while
                                                 // the window thread sleeps or just before it
                                                 // next does; false: the lock is never free
};
// The access lives as long as the program.
void RegisterWindowThread(const WindowThreadAccess& access);

bool OnWindowThread();
void PostToWindowThread(std::function<void()> fn);
bool DoWithScreen(std::function<void()> fn);

}  // namespace zyl::gpi
