// Fetches programs' icons on a thread of its own, since the shell can take seconds over one. The methods are for the
// user-interface thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/owned.h"

namespace zorv::host {

// Runs on the resolver's thread, which may outlive the resolver. Empty when the file has no icon.
using ProcessIconSource = std::function<platform::OwnedIcon(const std::wstring& path)>;

platform::OwnedIcon ShellProcessIconSource(const std::wstring& path);

// Throws std::system_error when the system has no thread to give, as std::thread does.
using IconThreadStarter = std::function<std::thread(std::function<void()> work)>;

std::thread StartIconThread(std::function<void()> work);

class ProcessIconResolver {
 public:
  static constexpr std::size_t kMaxRequests = 128;

  struct Result {
    std::wstring key;
    platform::OwnedIcon icon;
  };

  // `message` is posted when results wait.
  ProcessIconResolver(ProcessIconSource source, HWND window, UINT message,
                      IconThreadStarter start_thread = StartIconThread);
  ProcessIconResolver(const ProcessIconResolver&) = delete;
  ProcessIconResolver& operator=(const ProcessIconResolver&) = delete;
  // Waits a quarter of a second for the thread, and then leaves it to end by itself.
  ~ProcessIconResolver();

  // False when the key was asked for and has not been taken yet, when too many wait, after Stop, and for good once
  // the thread could not be started: the rows then keep the generic icon.
  bool Request(const std::wstring& key, const std::wstring& path);
  std::vector<Result> TakeResults();
  // Forgets all requests, also the one that is being answered.
  void ClearPending();
  void Stop();

 private:
  struct State;

  std::shared_ptr<State> state_;
  IconThreadStarter start_thread_;
  std::thread worker_;
  bool cannot_start_ = false;
};

}  // namespace zorv::host
