// The note in a backup folder is read back as written; anything else is not
// taken for one.
#include <gtest/gtest.h>

#include "store/BackupIdentity.h"

namespace zelvane {
namespace {

TEST(BackupIdentity, RoundTripsAndRefusesWhatItDidNotWrite) {
    const BackupIdentity identity{"/home/u/新\n%地图.zelv", 2049, 18446744073709551615ull};
    const auto back = ParseBackupIdentity(FormatBackupIdentity(identity));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, identity.path);
    EXPECT_EQ(back->device, identity.device);
    EXPECT_EQ(back->inode, identity.inode);

    const std::string good = FormatBackupIdentity({"/a.zelv", 1, 2});
    const char* const bad[] = {
        "",
        "zelvane backups",                                    // no path
        "zelvane backups\npath=a.zelv\n",                     // not absolute
        "zelvane backups\npath=/a%2\n",                       // cut escape
        "zelvane backups\npath=/a\ndevice=-1\n",              // not a number
        "zelvane backups\npath=/a\ninode=12x\n",              // trailing junk
        "zelvane backups\npath=/a\ninode=99999999999999999999999\n",  // too large
        "zelvane backups\npath=/a\ndevice=\n",                // empty
        "zelvane recovery copy\npath=/a\n",                   // another note
    };
    for (const char* text : bad) EXPECT_FALSE(ParseBackupIdentity(text)) << text;
    EXPECT_FALSE(ParseBackupIdentity(good + std::string(70 * 1024, 'x')));
    EXPECT_TRUE(ParseBackupIdentity(good + "later=1\nno equals sign\n"));
    const auto noNumbers = ParseBackupIdentity("zelvane backups\npath=/a\n");
    ASSERT_TRUE(noNumbers);  // a note without the file: found by its path only
    EXPECT_EQ(noNumbers->inode, 0u);
}

}  // namespace
}  // namespace zelvane
