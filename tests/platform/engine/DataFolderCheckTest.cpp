#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/DataFolder.h"
#include "support/TestWorld.h"

namespace {

// The window's start tests the data folder ahead, on its worker: that answer serves the next
// question about the same folder, once. A second question, or one about another folder, tests
// afresh.
TEST(DataFolderCheckTest, ACheckAheadAnswersTheNextQuestionAboutItsFolderOnce) {
    testing_support::TestWorld tw;  // its own data folder, set back at the end
    testing_support::TempDir dir;
    const std::string folder = dir.file("data");
    engine::setDataFolder(folder);  // made
    engine::checkDataFolderAhead(folder);
    // The folder becomes a file after the check: the answer given is the check's...
    std::filesystem::remove_all(folder);
    dir.write("data", "a file now\n");
    std::string reason;
    EXPECT_TRUE(engine::dataFolderWritable(reason));
    EXPECT_EQ(reason, "");
    // ...and only once.
    EXPECT_FALSE(engine::dataFolderWritable(reason));
    EXPECT_EQ(reason, folder + " is not a folder");

    // A failed check ahead gives its reason.
    reason.clear();
    engine::checkDataFolderAhead(folder);
    EXPECT_FALSE(engine::dataFolderWritable(reason));
    EXPECT_EQ(reason, folder + " is not a folder");

    // A check of another folder than the one asked about is dropped: the folder is tested.
    engine::checkDataFolderAhead(folder);
    engine::setDataFolder(dir.file("other"));
    reason.clear();
    EXPECT_TRUE(engine::dataFolderWritable(reason)) << reason;
    EXPECT_TRUE(engine::dataFolderWritable(reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(dir.file("other/.write-test"))) << "the test leaves nothing";
    engine::setDataFolder(tw.data().path());
}

}  // namespace
