// Handing a picture to the desktop: runs without a desktop only record, a viewer is started
// without a shell and without waiting, and a missing viewer is reported rather than hidden.
#include "platform/services/Share.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(ShareService, RecordsByDefaultAndRoutesToAnInjectedSink)
{
    Share::SetSink({});
    Share::ClearRecorded();
    const Share::Request request{.File = "/tmp/card.png", .Subject = "Zapatilo Share", .Text = "hola"};
    EXPECT_FALSE(Share::Open(request).ViewerStarted);
    ASSERT_EQ(Share::Recorded().size(), 1u);
    EXPECT_EQ(Share::Recorded()[0].Text, "hola");

    int calls = 0;
    Share::SetSink([&calls](const Share::Request&) {
        ++calls;
        return Share::Outcome{.ViewerStarted = true, .Message = "shown"};
    });
    EXPECT_TRUE(Share::Open(request).ViewerStarted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Share::Recorded().size(), 1u);
    Share::SetSink({});
}

TEST(ShareService, StartsAViewerOnlyWhenThereIsOne)
{
    // `true` stands in for a viewer: it is found on the PATH and exits at once.
    EXPECT_TRUE(Share::StartViewer("/tmp/card.png", "true"));
    EXPECT_FALSE(Share::StartViewer("/tmp/card.png", "zapatilo-no-such-viewer"));
    // A file name is one argument, never shell text.
    EXPECT_TRUE(Share::StartViewer("/tmp/a card; rm -rf x.png", "true"));
}
