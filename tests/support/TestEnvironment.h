#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vesmar::test {

// The fixed start of the test clock: 2026-03-02 10:00:00 Asia/Shanghai (a Monday).
inline constexpr double kTestClockStart = 1772416800.0;

class PerTestEnvironment : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

// The current test's sandbox home.
QString sandboxHome();

} // namespace vesmar::test
