// The tool's pieces alone: the header probe against the decoders, the output
// folders, the format list.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "app/core/source_loading.h"
#include "app/palette_tool/command_line.h"
#include "app/palette_tool/memory_budget.h"
#include "app/palette_tool/output_folders.h"
#include "base/thread_budget.h"

TEST(OutputFolders, NamesWithoutExtensionNumberedOnClashes) {
    EXPECT_EQ(PictureFolders({"a/x.png", "b/x.jpg", "x-2.gif", "y.tar.gz", ".hidden", "dir/", "z"}, "out/"),
              (std::vector<std::string>{"out/x", "out/x-2", "out/x-2-2", "out/y.tar", "out/.hidden", "out/picture",
                                        "out/z"}));
    EXPECT_EQ(PictureFolders({"x.png", "x.png"}, ""), (std::vector<std::string>{"x", "x-2"}));
    EXPECT_EQ(PictureFolders({"-", "dir/-"}, ""), (std::vector<std::string>{"standard-input", "-"}));
}

namespace {

std::string Names(const TPaletteWriters& writers) {
    std::string names;
    for (const TPaletteWriter* writer : writers) {
        if (!names.empty()) names += ' ';
        names += writer->Name;
    }
    return names;
}

}  // namespace

TEST(CommandLine, FormatListsAndOptions) {
    const TToolOptions options =
        ParseCommandLine({"--format=gpl,png,gpl,txt", "--sort", "hue", "-j", "3", "--json-summary", "a.png", "b.png"});
    ASSERT_EQ(options.Problem, "");
    // The strip files first, whatever the order given; each file once.
    EXPECT_EQ(Names(options.Outputs), "txt png gpl");
    EXPECT_EQ(options.Order, TPaletteOrder::Hue);
    EXPECT_EQ(options.Jobs, 3u);
    EXPECT_EQ(options.Pictures.size(), 2u);
    EXPECT_NE(ParseCommandLine({"--format", "", "a.png"}).Problem, "");
    EXPECT_NE(ParseCommandLine({"--jobs", "99999", "a.png"}).Problem, "");
    // The default is today's pair.
    const TToolOptions plain = ParseCommandLine({"a.png"});
    EXPECT_EQ(Names(plain.Outputs), "txt,bmp");
    // The text and the bitmap, named in any order, go together as the pair;
    // the other formats keep the order given.
    EXPECT_EQ(Names(ParseCommandLine({"-f", "json,bmp,hex,png,txt,json", "a.png"}).Outputs), "txt,bmp png json hex");
    EXPECT_EQ(Names(ParseCommandLine({"-f", "bmp", "a.png"}).Outputs), "bmp");
    EXPECT_EQ(ParseCommandLine({"-f", "txt,bmp,gif", "a.png"}).Problem,
              "unknown format 'gif' (bmp, txt, png, gpl, ase, aco, pal, hex, csv, json)");
}

TEST(MemoryBudget, APictureWaitsUntilTheOthersLeaveRoom) {
    TMemoryBudget budget(100);
    std::optional<TMemoryReservation> first(std::in_place, budget, 60);
    std::atomic<bool> secondStarted{false};
    std::thread second([&] {
        TMemoryReservation reservation(budget, 60);
        secondStarted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondStarted) << "60 + 60 exceed the budget of 100";
    first.reset();
    second.join();
    EXPECT_TRUE(secondStarted);
    // A picture larger than the whole budget takes all of it rather than
    // waiting for ever.
    EXPECT_EQ(budget.Reserve(500), 100u);
}

// A picture waiting for memory holds no thread slot: the slot is free while
// it waits, and the picture goes on only once it has memory and a slot again.
TEST(MemoryBudget, AWaitingPictureLendsItsThreadSlot) {
    TThreadBudget threads(1);
    TMemoryBudget memory(100);
    std::optional<TMemoryReservation> held(std::in_place, memory, 100);
    std::atomic<bool> inScope{false}, reserved{false};
    std::thread waiter([&] {
        const TBudgetScope scope(threads);  // the only slot
        inScope = true;
        TMemoryReservation reservation(memory, 50);
        reserved = true;
    });
    while (!inScope) std::this_thread::yield();
    // Kept by a waiter that did not lend it, the slot would come only once
    // the memory is given back below.
    std::future<TBudgetSlot> taker = std::async(std::launch::async, [&] { return TBudgetSlot::Take(threads); });
    const bool lent = taker.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(lent) << "the waiting picture kept its thread slot";
    EXPECT_FALSE(reserved);
    held.reset();
    if (lent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(reserved) << "memory is had, but no slot yet";
    }
    taker.get();  // the slot goes back at once
    waiter.join();
    EXPECT_TRUE(reserved);
    EXPECT_EQ(threads.Peak(), 1u);
}
