#include <gtest/gtest.h>

// Every test executable shares this entry point; tests run headless and deterministic.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
