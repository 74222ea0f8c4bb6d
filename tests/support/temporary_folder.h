// An empty folder that lasts as long as a test, and plain file access to arrange and inspect it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorv::tests {

class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return (path_ / name).make_preferred(); }

 private:
  std::filesystem::path path_;
};

// Creates missing folders too. Throws when it fails.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// Empty for a file that cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace zorv::tests
