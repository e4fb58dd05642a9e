/*
 * Checks that a write through CAtomicFile or AtomicWriteFile reaches the target at the commit, and
 * that a dropped or failed write leaves what stood there. Each test gets a temporary folder from
 * the fixture and compares the target's bytes before and after. It also counts the folder's
 * entries, so a temporary file left beside the target shows up as one too many.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AtomicFile.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t FileCount() const { return size_t(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator())); }

    TempFolder m_temp;
    // Initialised from m_temp, so it must stay declared below it.
    const fs::path& m_dir = m_temp.Dir();
};

} // namespace

TEST_F(AtomicFileTest, CommitReplacesAndKeepsPermissions)
{
    const fs::path target = m_dir / "a.bin";
    ASSERT_TRUE(AtomicWriteFile(target.c_str(), "old", 3));
    ::chmod(target.c_str(), 0640);
    CAtomicFile file;
    ASSERT_TRUE(file.Open(target.c_str()));
    ASSERT_TRUE(file.Write("new ", 4));
    EXPECT_EQ(Read(target), "old"); // nothing visible before the commit
    ASSERT_TRUE(file.Write("data", 4));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(target), "new data");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mode was set on the old file; a newly created replacement has it only if the commit
    // carries it over.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(AtomicFileTest, DiscardAndFailuresLeaveTheOldFile)
{
    const fs::path target = m_dir / "b.bin";
    ASSERT_TRUE(AtomicWriteFile(target.c_str(), "keep", 4));
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target.c_str()));
        ASSERT_TRUE(file.Write("lost", 4));
    } // destroyed without Commit
    EXPECT_EQ(Read(target), "keep");
    EXPECT_EQ(FileCount(), 1u);

    std::string error;
    EXPECT_FALSE(AtomicWriteFile((m_dir / "missing" / "c.bin").c_str(), "x", 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AtomicWriteFile("", "x", 1));
    // A folder in the way of the rename: the write fails and leaves no debris.
    fs::create_directories(m_dir / "dir.bin" / "inner");
    EXPECT_FALSE(AtomicWriteFile((m_dir / "dir.bin").c_str(), "x", 1, &error));
    EXPECT_TRUE(fs::is_directory(m_dir / "dir.bin"));
    // b.bin and dir.bin; the count does not descend, so inner is not in it.
    EXPECT_EQ(FileCount(), 2u);
}
