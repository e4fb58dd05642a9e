/*
 * Reads small files through ReadWholeFile under different size limits and checks both the result
 * code and what is left in the output string.
 */
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "WholeFile.h"

TEST(WholeFile, ReadsWholeFilesAndRefusesWhatItCannotHold)
{
    TempFolder folder;
    // The explicit length keeps the zero byte, where a plain literal would end after "ab".
    const std::string content("ab\0cd", 5);
    const std::string path = folder.Write("data.bin", content).ToStdString();
    std::string bytes = "stale";

    // The limit is inclusive: five bytes pass with 5 and fail with 4.
    EXPECT_EQ(ReadWholeFile(path.c_str(), 5, bytes), WholeFileResult::Ok);
    EXPECT_EQ(bytes, content);

    // Refused from its size alone, before anything is read.
    EXPECT_EQ(ReadWholeFile(path.c_str(), 4, bytes), WholeFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());

    const std::string missing = folder.Dir().string() + "/missing";
    EXPECT_EQ(ReadWholeFile(missing.c_str(), 100, bytes), WholeFileResult::Open);
    // A folder counts as something that cannot be opened.
    EXPECT_EQ(ReadWholeFile(folder.Dir().string().c_str(), 100, bytes), WholeFileResult::Open);
    EXPECT_EQ(ReadWholeFile("", 100, bytes), WholeFileResult::Open);
    EXPECT_EQ(ReadWholeFile(nullptr, 100, bytes), WholeFileResult::Open);

    const std::string empty = folder.Write("empty", "").ToStdString();
    EXPECT_EQ(ReadWholeFile(empty.c_str(), 0, bytes), WholeFileResult::Ok);
    EXPECT_TRUE(bytes.empty());
}
