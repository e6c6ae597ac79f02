#include "base/StrStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrStream, AppendsEveryWriteToTheGivenTextAndHandsItOver)
{
    StrStream stream(Str("head:"));
    stream << "text " << 42 << ' ' << -7;
    stream.put('!');
    // Bytes after a NUL are kept.
    stream.write("a\0b", 3);
    // Enough to grow the buffer several times.
    std::string const longText(5000, 'x');
    stream << longText;
    EXPECT_TRUE(stream.good());

    Str text = stream.TakeText();
    std::string const expected = std::string("head:text 42 -7!a") + '\0' + "b" + longText;
    ASSERT_EQ(expected.size(), text.GetLength());
    EXPECT_EQ(0, memcmp(expected.data(), text.GetBuffer(), expected.size()));

    // Taken: the stream starts again from nothing.
    stream << "next";
    EXPECT_STREQ("next", stream.TakeText().GetBuffer());
}

} // namespace
