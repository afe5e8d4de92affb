// The terminal's text files on the real file system: which folder's file is taken, what is passed
// over, the folders a failure names, the bound on a file's size and a signal during a long read.
#include "terminal/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/text_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace pickadoro {
namespace {

namespace fs = std::filesystem;
using testing::QuotedLines;
using testing::TempFolder;

// Every byte the file hands over.
std::string AllBytes(FileBytes& bytes) {
  std::string all;
  unsigned char block[512];
  for (std::size_t n; (n = bytes.Read(block)) > 0;) all.append(block, block + n);
  return all;
}

TEST(OpenInFolders, TakesTheFirstFolderWithARegularFileOfThatName) {
  TempFolder directory, fifo, loop, dangling, second, third;
  fs::create_directory(directory.path() / "wc.dat");
  // A pipe may never end, or hold the program in open(): passed over like a directory.
  ASSERT_EQ(mkfifo((fifo.path() / "wc.dat").c_str(), 0600), 0);
  fs::create_symlink("wc.dat", loop.path() / "wc.dat");
  fs::create_symlink("gone", dangling.path() / "wc.dat");
  second.Write("wc.dat", QuotedLines({"second"}));
  third.Write("wc.dat", QuotedLines({"third"}));
  OpenedFile file = OpenInFolders({directory.folder(), fifo.folder(), loop.folder(),
                                   dangling.folder(), second.folder(), third.folder()},
                                  "wc.dat");
  ASSERT_EQ(file.problem, FileProblem::kNone);
  ASSERT_NE(file.bytes, nullptr);
  EXPECT_EQ(file.path, (second.path() / "wc.dat").string());
  EXPECT_EQ(AllBytes(*file.bytes), QuotedLines({"second"}));
  EXPECT_EQ(file.bytes->problem(), FileProblem::kNone);
}

TEST(OpenInFolders, NamesEachFolderOnceAndALinkLoopForWhatItIs) {
  TempFolder folder;
  fs::create_directory(folder.path() / "sub");
  const std::string parent = folder.path().parent_path().string();
  // The same folder three ways, and its parent: each named once, as the user knows it.
  const std::vector<std::string> folders = {folder.folder(), folder.folder() + "/.",
                                            folder.folder() + "/sub/..",
                                            folder.folder() + "/sub/../.."};
  OpenedFile missing = OpenInFolders(folders, "wc.dat");
  EXPECT_EQ(missing.problem, FileProblem::kNotFound);
  EXPECT_EQ(missing.bytes, nullptr);
  EXPECT_EQ(missing.path, "");
  EXPECT_EQ(missing.folders, (std::vector<std::string>{folder.folder(), parent}));

  // Two links that lead to each other.
  fs::create_symlink("wc.lnk", folder.path() / "wc.dat");
  fs::create_symlink("wc.dat", folder.path() / "wc.lnk");
  OpenedFile loop = OpenInFolders(folders, "wc.dat");
  EXPECT_EQ(loop.problem, FileProblem::kTooManyLinks);
  EXPECT_EQ(loop.bytes, nullptr);
  EXPECT_EQ(loop.path, (folder.path() / "wc.dat").string());
}

TEST(OpenInFolders, AFileThatCannotBeOpenedIsNotReadable) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens any file";
  TempFolder folder;
  folder.Write("wc.dat", QuotedLines({"locked"}));
  fs::permissions(folder.path() / "wc.dat", fs::perms::none);
  OpenedFile file = OpenInFolders({folder.folder()}, "wc.dat");
  EXPECT_EQ(file.problem, FileProblem::kNotReadable);
  EXPECT_EQ(file.bytes, nullptr);
  EXPECT_EQ(file.path, (folder.path() / "wc.dat").string());
}

TEST(OpenInFolders, ASignalEndsTheReadingBetweenTwoBlocksAndABoundEndsAGrowingFile) {
  TempFolder folder;
  folder.Write("items", std::string(std::size_t{1} << 20, 'a'));
  struct Ended {};
  int reads = 0;
  OpenedFile file = OpenInFolders({folder.folder()}, "items", [&reads] {
    if (++reads == 3) throw Ended{};
  });
  ASSERT_NE(file.bytes, nullptr);
  TextFile text(*file.bytes);
  std::string item;
  EXPECT_THROW(text.ReadItem(item, 53), Ended);
  EXPECT_EQ(reads, 3);

  // Exactly at the bound the file is whole; one byte more and it is too large. The
  // rest of the file is a hole, whose zeros the reader drops.
  for (const std::uintmax_t size : {kMaxFileBytes, kMaxFileBytes + 1}) {
    fs::resize_file(folder.path() / "items", size);
    OpenedFile bounded = OpenInFolders({folder.folder()}, "items");
    ASSERT_NE(bounded.bytes, nullptr);
    TextFile bounded_text(*bounded.bytes);
    EXPECT_TRUE(bounded_text.ReadItem(item, 53));
    EXPECT_EQ(item, std::string(53, 'a'));
    EXPECT_TRUE(bounded_text.AtEnd());
    EXPECT_EQ(bounded.bytes->problem(),
              size > kMaxFileBytes ? FileProblem::kTooLarge : FileProblem::kNone)
        << size;
  }
}

}  // namespace
}  // namespace pickadoro
