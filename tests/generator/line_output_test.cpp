#include "generator/line_output.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin {
namespace {

// What the writing thread was given, block by block.
struct Written {
  std::mutex mutex;
  std::vector<std::string> blocks;

  LineOutput::BlockWrite Writer() {
    return [this](std::string_view bytes) {
      std::lock_guard lock(mutex);
      blocks.emplace_back(bytes);
    };
  }
  std::string All() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const std::string& block : blocks) all += block;
    return all;
  }
};

struct Pieces {
  PieceArena arena;
  std::string_view head = arena.Add("<head>");
  std::vector<std::string_view> middles = {arena.Add(""), arena.Add("|m|"),
                                           arena.Add(std::string(40, 'M'))};
  std::vector<std::string_view> tails = {arena.Add("t\r\n"), arena.Add(std::string(17, 'T'))};
};

TEST(PieceArenaTest, PiecesKeepTheirPlaceAndTextWhileMoreAreAdded) {
  PieceArena arena;
  std::vector<std::string> texts;
  std::vector<std::string_view> pieces;
  // Enough to fill many chunks, with one piece larger than a chunk among them.
  for (int i = 0; i < 20000; ++i) {
    texts.push_back(i == 777 ? std::string(200000, 'x') : "piece " + std::to_string(i));
    pieces.push_back(arena.Add(texts.back()));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(pieces[i], texts[i]) << i;
    // The slack after a piece is readable and holds zeros.
    for (std::size_t k = 0; k < PieceArena::kSlack; ++k)
      ASSERT_EQ(pieces[i].data()[pieces[i].size() + k], '\0') << i;
  }
}

// Names of every length up to past the copy's short cases, and one of several megabytes,
// across many blocks: the file gets each line whole and in order.
TEST(LineOutputTest, WritesEveryLineInOrderAcrossBlocks) {
  Pieces pieces;
  // Names need no slack after them: each lives in a string of exactly its size.
  std::vector<std::string> names;
  for (std::size_t n = 0; n <= 40; ++n) names.emplace_back(n, static_cast<char>('a' + n % 26));
  names.emplace_back(3 << 20, 'L');

  Written written;
  std::string expected;
  {
    LineOutput out(pieces.head, written.Writer());
    for (int i = 0; i < 300000; ++i) {
      const std::string& name =
          i == 150000 ? names.back() : names[static_cast<std::size_t>(i) % (names.size() - 1)];
      const std::string_view middle = pieces.middles[static_cast<std::size_t>(i) % 3];
      const std::string_view tail = pieces.tails[static_cast<std::size_t>(i) % 2];
      out.Append(LineOutput::MakeLine(name, middle, tail));
      expected += pieces.head;
      expected += name;
      expected += middle;
      expected += tail;
    }
    out.Finish();
  }
  EXPECT_GT(written.blocks.size(), 5u);
  EXPECT_TRUE(written.All() == expected) << "the written bytes differ from the lines";
}

TEST(LineOutputTest, NoLinesWriteNothing) {
  Pieces pieces;
  Written written;
  LineOutput out(pieces.head, written.Writer());
  out.Finish();
  EXPECT_TRUE(written.blocks.empty());
}

// A failing write ends the writing: no later block reaches the file, and the failure comes out
// of Append or at the latest Finish, as it was thrown.
TEST(LineOutputTest, AFailedWriteStopsTheOutputAndComesOut) {
  Pieces pieces;
  const std::string name(60, 'n');
  int calls = 0;
  std::mutex mutex;
  bool thrown = false;
  {
    LineOutput out(pieces.head, [&](std::string_view) {
      std::lock_guard lock(mutex);
      if (++calls == 2) throw std::runtime_error("disk full");
    });
    try {
      // Far more lines than the blocks and batches in flight hold.
      for (int i = 0; i < 2000000; ++i)
        out.Append(LineOutput::MakeLine(name, pieces.middles[1], pieces.tails[0]));
      out.Finish();
    } catch (const std::runtime_error& error) {
      thrown = true;
      EXPECT_STREQ(error.what(), "disk full");
    }
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(calls, 2);
}

// An output given up without Finish (a failed or stopped run) ends its threads without writing
// what was still queued.
TEST(LineOutputTest, GivingUpWithoutFinishEndsWithoutWritingTheRest) {
  Pieces pieces;
  const std::string name(60, 'n');
  Written written;
  std::string lines;
  {
    LineOutput out(pieces.head, written.Writer());
    for (int i = 0; i < 100000; ++i) {
      out.Append(LineOutput::MakeLine(name, pieces.middles[1], pieces.tails[0]));
      lines += std::string(pieces.head) + name + std::string(pieces.middles[1]) +
               std::string(pieces.tails[0]);
    }
  }
  const std::string all = written.All();
  EXPECT_LT(all.size(), lines.size());
  EXPECT_EQ(all, lines.substr(0, all.size()));
}

}  // namespace
}  // namespace yarrowin
