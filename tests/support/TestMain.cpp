#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test executable shares this entry point; tests run headless and deterministic. Save
// slots go to a data folder of this process's own, never to the user's.
int main(int argc, char** argv)
{
    std::string dataHome = (std::filesystem::temp_directory_path() / "bw-test-data-XXXXXX").string();
    const bool madeDataHome = mkdtemp(dataHome.data()) != nullptr;
    if (madeDataHome)
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (madeDataHome) {
        std::error_code ignored;
        std::filesystem::remove_all(dataHome, ignored);
    }
    return result;
}
