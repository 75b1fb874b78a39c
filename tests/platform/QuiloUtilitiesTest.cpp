/*
 * Table tests for QuiloUtilities::IsEmailAddressValid: ordinary addresses must pass, including a
 * plus tag, an apostrophe, non-ASCII letters and a numeric domain, and malformed ones must fail.
 */
#include "platform/QuiloUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IsEmailAddressValid, AcceptsOrdinaryAddresses) {
    const std::vector<std::u16string> valid = {
        u"a@b.co",
        u"first.last@sub.example.org",
        u"x+tag@ex-ample.com",
        u"o'neil@example.ie",
        u"m\u00FCller@b\u00FCcher.de",
        u"1234@10.0.0.1",
    };
    for (const auto& address : valid)
        EXPECT_TRUE(QuiloUtilities::IsEmailAddressValid(address))
            << std::string(address.begin(), address.end());
}

TEST(IsEmailAddressValid, RejectsMalformedAddresses) {
    const std::vector<std::u16string> invalid = {
        u"",        u"plain",    u"@b.co",    u"a@",         u"a@b",         u"a@.b.co",
        u"a@b.co.", u"a@b..co",  u"a@@b.co",  u"a@b@c.co",   u"a b@c.co",    u"a@b.co ",
        u" a@b.co", u"a\t@b.co", u".a@b.co",  u"a.@b.co",    u"a..b@c.co",   u"a@-b.co",
        u"a@b-.co", u"a<b@c.co", u"a@b,c.co", u"\"a\"@b.co", u"a@[1.2.3.4]", u"a\u0085@b.co",
    };
    for (const auto& address : invalid)
        EXPECT_FALSE(QuiloUtilities::IsEmailAddressValid(address))
            << std::string(address.begin(), address.end());
}

} // namespace
