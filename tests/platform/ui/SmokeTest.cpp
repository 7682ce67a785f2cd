/*
 * Checks that a newly made window measures 375 by 812 before anything is set on it.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

TEST(WindowSmoke, HasPhoneSize)
{
    platform::Window w;
    EXPECT_EQ(w.size(), QSize(375, 812));
}
