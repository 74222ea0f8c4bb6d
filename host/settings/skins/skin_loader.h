// Finds and reads the skins of the program's folder and of the user's. A bad skin never keeps the others from loading.
// Usable from any thread.
#pragma once

#include <string>
#include <vector>

#include "host/settings/skins/popout_skin.h"

namespace zorv::host {

struct SkinLoadResult {
  std::vector<PopoutSkin> skins;       // the classic one, then the others by name
  std::vector<std::wstring> messages;  // what is wrong with the user's skins, in English
};

// Either folder may be empty or missing. The first skin to claim an id keeps it.
SkinLoadResult LoadSkins(const std::wstring& program_skins_folder, const std::wstring& user_skins_folder);

// Empty when unknown. Neither need exist.
std::wstring ProgramSkinsFolder();
std::wstring UserSkinsFolder();

}  // namespace zorv::host
