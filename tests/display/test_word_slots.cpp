#include "display/WordSlots.h"

#include <gtest/gtest.h>
#include <string>

// Compaction moves the held words together; every slot, empty ones too, must still read
// back what was stored in it.
TEST(WordSlots, EveryWordReadsBackAfterTheBufferIsCompacted) {
    WordSlots ring(8);
    ring.Set(0, "");
    ring.Set(1, "keep");
    const std::string filler(9000, 'a');
    for (int i = 0; i < 40; ++i)
        ring.Set(static_cast<std::uint16_t>(2 + i % 6), filler + std::to_string(i));
    ring.Set(2, "");
    for (int i = 0; i < 40; ++i)
        ring.Set(static_cast<std::uint16_t>(3 + i % 5), filler);
    EXPECT_EQ(ring[0], "");
    EXPECT_EQ(ring[1], "keep");
    EXPECT_EQ(ring[2], "");
    EXPECT_EQ(ring[3], filler);
}

// A split word's remainder is a slice of the word's stretch: it reads back, also after the
// word's own slot is set anew and the buffer is compacted.
TEST(WordSlots, ASliceReadsBackTheRestOfAWord) {
    WordSlots ring(4);
    const std::string word = std::string(5000, 'b') + "end";
    ring.Set(1, word);
    ring.Slice(2, 1, 4990);
    EXPECT_EQ(ring[2], "bbbbbbbbbbend");
    ring.Slice(3, 1, word.size());
    EXPECT_EQ(ring[3], "");
    ring.Set(1, "bb-");
    const std::string filler(70000, 'c');
    ring.Set(0, filler);
    ring.Set(0, filler);
    EXPECT_EQ(ring[1], "bb-");
    EXPECT_EQ(ring[2], "bbbbbbbbbbend");
    EXPECT_EQ(ring[3], "");
}
