// The record windows start out absent until the program creates them.
#include "RecordsFormsU.h"

#include <gtest/gtest.h>

TEST(RecordsForms, GlobalsStartNull)
{
    EXPECT_EQ(FRM_Members, nullptr);
    EXPECT_EQ(FRM_MemberGup, nullptr);
}
