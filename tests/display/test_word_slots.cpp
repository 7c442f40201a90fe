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
