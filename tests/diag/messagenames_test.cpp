// The message-name table of the debug log: the window system's and the program's own messages
// by name, an unknown number by its value.
#include "resources/messagenames.h"

#include "resources/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageNames, KnownAndUnknownNumbers)
{
    const struct {
        ULONG msg;
        const char* name;
    } cases[] = {
        {0x0020, "WM_COMMAND"},        {0x007A, "WM_CHAR"},
        {476, "UM_SIZE_INFO_REFRESH"}, {768, "DD_QUERY_INSTANCE"},
        {4161, "UM_SCAN_FINISHED"},    {4192, "UM_WORKER_BOX"},
        {769, "DD_DROP_LIST"},         {815, "DM_DROP"},
        {4106, "UM_XFER_PROGRESS"},    {4121, "UM_DEL_PROGRESS"},
        {4130, "UM_DEL_NO_TRASH"},     {4131, "UM_XFER_REMOVE_DIRECTORY"},
        {4158, "UM_DOS_BOX_MISSING"},  {4166, "UM_DISK_CHANGED"},
        {4099, "message 4099"},        {0, "WM_NULL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageName(c.msg), c.name) << c.msg;
}

}  // namespace
