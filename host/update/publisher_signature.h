// Whether a file is signed by our publisher, with a signature that Windows trusts and nobody has revoked. Every doubt
// is a no. Usable from any thread; looking for revocations can wait for the network.
#pragma once

#include <windows.h>

#include <wintrust.h>

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/owned.h"

namespace zorv::host {

// A build setting. While it is empty, no file is accepted.
std::string_view ExpectedPublisherName();

struct Publisher {
  std::string name{ExpectedPublisherName()};  // both the organization and the common name of the signer
  std::function<LONG(HWND, GUID*, void*)> verifyTrust = WinVerifyTrust;
};

// While the handle is held, nobody can change, rename or delete the file.
platform::OwnedHandle OpenFileUnchangeable(const std::wstring& path);

// The verdict is about the open file.
bool IsFilePublisherSigned(const std::wstring& path, HANDLE file, const Publisher& publisher);
// A modified program takes no part in an update.
bool IsOwnImagePublisherSigned(const Publisher& publisher);
// Gives up waiting, with a no, at a stop request. The check itself goes on, on a thread of its own that is left
// behind, since nothing can cut a revocation server short.
bool IsOwnImagePublisherSigned(const Publisher& publisher, const std::stop_token& stop);

}  // namespace zorv::host
