#include "platform/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The layout the file dialogs read: each text with its zero, then one more zero.
TEST(ByteBuffer, BuildsAListOfWideStrings) {
    ByteBuffer filter;
    filter.AppendWideString(u"Phonebooks");
    filter.AppendWideString(u"*.qpb;*.pb");
    filter.AppendWideZero();
    const std::u16string expected(u"Phonebooks\0*.qpb;*.pb\0\0", 23);
    ASSERT_EQ(filter.Size(), expected.size() * sizeof(char16_t));
    EXPECT_EQ(std::u16string(filter.AsWide(), expected.size()), expected);
}

TEST(ByteBuffer, AppendsBytes) {
    ByteBuffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    buffer.AppendByte(1);
    buffer.Append("\x02\x03", 2);
    buffer.Append(nullptr, 0);
    ASSERT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(buffer.Data()[2], 3);
    buffer.Clear();
    EXPECT_TRUE(buffer.IsEmpty());
}

} // namespace
