/*
 * Covers which addresses may be opened, and that the desktop opener and the recording double both
 * apply that choice.
 */
#include <gtest/gtest.h>

#include "platform/desktop/url_opener_desktop.h"
#include "platform/doubles/url_opener_recording.h"

namespace {

TEST(UrlOpener, OnlyHttpAddressesWithAHost) {
    for (const char* ok : {"https://store.pawnroll.invalid/app-details?id=com.pawnroll.game",
                           "http://127.0.0.1:8080/", "HTTPS://h"})
        EXPECT_TRUE(plat::IsOpenableUrl(ok)) << ok;
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://", "https:///path",
          "ftp://h/", "http://h/a b", "http://h/\n", "market://details?id=x", ""})
        EXPECT_FALSE(plat::IsOpenableUrl(bad)) << bad;
}

// The two failures must be told apart by their messages: a refused address, and an accepted one
// whose opener program cannot be started.
TEST(UrlOpener, DesktopRunsTheOpenerOnlyForAcceptedAddresses) {
    std::string error;
    // `true` stands in for the browser; a refused address never reaches it.
    EXPECT_TRUE(plat::UrlOpenerDesktop("true").Open("https://store.pawnroll.invalid/x", &error))
        << error;
    EXPECT_FALSE(plat::UrlOpenerDesktop("true").Open("file:///etc/passwd", &error));
    EXPECT_NE(error.find("only http"), std::string::npos);
    EXPECT_FALSE(plat::UrlOpenerDesktop("/nonexistent/opener").Open("https://h/", &error));
    EXPECT_NE(error.find("cannot run"), std::string::npos) << error;
}

TEST(UrlOpener, RecordingKeepsBothKinds) {
    plat::UrlOpenerRecording r;
    EXPECT_TRUE(r.Open("https://h/?id=a"));
    // Refused here with the same false a caller gets from the desktop opener, yet kept so a test
    // can see the attempt.
    EXPECT_FALSE(r.Open("mailto:x@y"));
    EXPECT_EQ(r.Opened(), std::vector<std::string>{"https://h/?id=a"});
    EXPECT_EQ(r.Refused(), std::vector<std::string>{"mailto:x@y"});
}

}  // namespace
