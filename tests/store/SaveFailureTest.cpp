// A save that cannot complete reports the error and leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/FileError.h"
#include "store/MapFile.h"
#include "support/MapBuilder.h"
#include "support/TempDir.h"

namespace zelvane {
namespace {

using testing::MakeMap;
using testing::ReadBytes;
using testing::TempDir;

// Runs `save` in a child process without root's right to ignore permissions;
// returns the error text it met, or "" when it succeeded.
std::string SaveAsUnprivilegedUser(const std::function<void()>& save) {
    // The pipe carries the child's error text back to the parent, which an exit status alone could
    // not.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // The ids change only when running as root, and the group is set before the user, since
        // after giving up root the process could no longer change its group; exit code 3 marks
        // that failure.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
        std::string message;
        try {
            save();
        } catch (const FileError& e) {
            message = e.what();
        }
        (void)!::write(pipeFds[1], message.data(), message.size());
        // _exit ends the forked copy without running exit handlers or static destructors, so the
        // test framework's state copied into the child is not torn down or reported a second time.
        _exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must exit normally with status 0; a 3 here means it could not drop root's rights.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return message;
}

TEST(SaveFailure, ReadOnlyFolderReportsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("m.zelv");
    SaveMap(*MakeMap(1), path);
    const std::string old = ReadBytes(path);
    ::chmod(path.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0555);
    auto bigger = MakeMap(3, {{1, 2}, {1, 3}});
    std::string message = SaveAsUnprivilegedUser([&] { SaveMap(*bigger, path); });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(message, "Cannot create file \"" + path + "\". Permission denied");
    EXPECT_EQ(ReadBytes(path), old);
    // One entry in the folder shows that the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SaveFailure, DeviceIsNotWrittenTo) {
    // Writes to /dev/full fail, so a save that did not check the file's type first would be caught
    // here.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    try {
        SaveMap(*MakeMap(1), "/dev/full");
        FAIL() << "a save to a device was reported as success";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"/dev/full\". Is a device, not a regular file");
    }
    // The device is still a character device, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(SaveFailure, FolderThatDoesNotExistReportsCreateError) {
    TempDir dir;
    const std::string path = dir.File("no/such/m.zelv");
    try {
        SaveMap(*MakeMap(1), path);
        FAIL() << "a save into a missing folder was reported as success";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + path + "\". No such file or directory");
    }
    // The missing folders are not created by the failed save.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

}  // namespace
}  // namespace zelvane
