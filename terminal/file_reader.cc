// Finding a text file in the program's folders and reading it with read(2), within bounds.
#include "terminal/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace pickadoro {
namespace {

// A regular file open for reading; closed when it ends or goes.
class SystemFile final : public FileBytes {
 public:
  SystemFile(int fd, std::function<void()> between_blocks)
      : fd_(fd), between_blocks_(std::move(between_blocks)) {}
  ~SystemFile() override { Close(); }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  std::size_t Read(std::span<unsigned char> into) override {
    if (fd_ < 0 || into.empty()) return 0;
    if (bytes_read_ >= kMaxFileBytes) {
      // Whether the file goes on: one more byte tells.
      unsigned char byte = 0;
      const ssize_t n = ReadRetried(&byte, 1);
      if (n != 0) problem_ = n > 0 ? FileProblem::kTooLarge : FileProblem::kReadError;
      Close();
      return 0;
    }
    const auto room =
        static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), kMaxFileBytes - bytes_read_));
    const ssize_t n = ReadRetried(into.data(), room);
    if (n <= 0) {
      if (n < 0) problem_ = FileProblem::kReadError;
      Close();
      return 0;
    }
    bytes_read_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }

  FileProblem problem() const override { return problem_; }

 private:
  // read(2), tried again when a signal interrupts it; between_blocks_ runs before every try,
  // so a signal that ends the program ends it here.
  ssize_t ReadRetried(void* into, std::size_t size) {
    ssize_t n = 0;
    do {
      if (between_blocks_) between_blocks_();
      n = read(fd_, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_;
  std::function<void()> between_blocks_;
  std::uint64_t bytes_read_ = 0;
  FileProblem problem_ = FileProblem::kNone;
};

std::string Joined(const std::string& folder, std::string_view name) {
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::vector<std::string> ProgramFolders() {
  std::vector<std::string> folders{"."};
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path folder = program.parent_path();
    folders.push_back(folder.string());
    folders.push_back((folder / ".." / "share" / "pickadoro").string());
  }
  return folders;
}

std::string FolderName(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  if (error) return folder;
  std::string name = path.lexically_normal().string();
  if (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

OpenedFile OpenInFolders(const std::vector<std::string>& folders, std::string_view name,
                         std::function<void()> between_blocks) {
  OpenedFile file;
  std::string found;
  std::string loop;
  for (const std::string& folder : folders) {
    std::string known = FolderName(folder);
    if (std::find(file.folders.begin(), file.folders.end(), known) != file.folders.end()) continue;
    file.folders.push_back(std::move(known));
    const std::string path = Joined(folder, name);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode)) {
        found = path;
        break;
      }
    } else if (errno == ELOOP && loop.empty()) {
      loop = path;
    }
  }
  if (found.empty()) {
    if (loop.empty()) {
      file.problem = FileProblem::kNotFound;
    } else {
      file.problem = FileProblem::kTooManyLinks;
      file.path = FolderName(loop);
    }
    return file;
  }
  file.path = FolderName(found);
  // Not blocking, so that a pipe put in the file's place since the search
  // cannot hold the program in open(); it is then refused below.
  int fd = -1;
  do {
    if (between_blocks) between_blocks();
    fd = open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    file.problem = errno == ELOOP ? FileProblem::kTooManyLinks : FileProblem::kNotReadable;
    return file;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    file.problem = FileProblem::kNotReadable;
    return file;
  }
  file.bytes = std::make_unique<SystemFile>(fd, std::move(between_blocks));
  return file;
}

}  // namespace pickadoro
