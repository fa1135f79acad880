#pragma once

#include <QChar>
#include <gtest/gtest.h>

// Each case starts with a fresh run context, no queued answers and the locale's decimal mark.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The workstation's decimal mark for this case.
    static void setMark(QChar mark);
};
