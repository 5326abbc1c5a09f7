// Taking URLs apart.
#include <gtest/gtest.h>

#include "net/http/uri.h"

TEST(URI, AbsoluteURLsAreTakenApart) {
    struct TCase {
        const char* URL;
        const char* Protocol;
        const char* Host;
        const char* Port;
        const char* Path;
        const char* Document;
        const char* Params;
    };
    const TCase cases[] = {
        {"http://h.example/Softwares/HueSmith/Version.txt", "http", "h.example", "", "/Softwares/HueSmith/",
         "Version.txt", ""},
        {"HTTP://h.example", "HTTP", "h.example", "", "/", "", ""},
        {"http://h.example:8080/a?x=/y#z", "http", "h.example", "8080", "/", "a", "x=/y"},
        {"http://h.example\\dir\\file.txt?a\\b", "http", "h.example", "", "/dir/", "file.txt", "a\\b"},
        {"http://[::1]:81/v.txt", "http", "::1", "81", "/", "v.txt", ""},
    };
    for (const TCase& expected : cases) {
        const TIdURI uri(expected.URL);
        EXPECT_EQ(uri.Protocol, expected.Protocol) << expected.URL;
        EXPECT_EQ(uri.Host, expected.Host) << expected.URL;
        EXPECT_EQ(uri.Port, expected.Port) << expected.URL;
        EXPECT_EQ(uri.Path, expected.Path) << expected.URL;
        EXPECT_EQ(uri.Document, expected.Document) << expected.URL;
        EXPECT_EQ(uri.Params, expected.Params) << expected.URL;
    }
    EXPECT_EQ(TIdURI("http://[::1]/").IPVersion, Id_IPv6);
    EXPECT_EQ(TIdURI("http://h.example/#top").Bookmark, "top");
}

TEST(URI, UserInformationAndRelativePaths) {
    const TIdURI withUser("http://me:secret@h.example:81/x");
    EXPECT_EQ(withUser.Username, "me");
    EXPECT_EQ(withUser.Password, "secret");
    EXPECT_EQ(withUser.Host, "h.example");
    EXPECT_EQ(withUser.Port, "81");
    const TIdURI relative("dir/file.txt");
    EXPECT_EQ(relative.Host, "");
    EXPECT_EQ(relative.Path, "dir/");
    EXPECT_EQ(relative.Document, "file.txt");
}
