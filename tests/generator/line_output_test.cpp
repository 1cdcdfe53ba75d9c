#include "generator/line_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// Pieces of lines, drawn by index: the middle by the model, the tail by the profile. Names
// need no slack after them: each lives in a string of exactly its size.
struct Pieces {
  PieceArena arena;
  std::string_view head = arena.Add("<head>");
  std::vector<std::string_view> middles = {arena.Add(""), arena.Add("|m|"),
                                           arena.Add(std::string(40, 'M'))};
  std::vector<std::string_view> tails = {arena.Add("t\r\n"), arena.Add(std::string(17, 'T'))};
  std::vector<std::string> names = {std::string(60, 'n')};

  LineOutput::Resolve Resolver() {
    return [this](const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines) {
      for (std::size_t i = 0; i < count; ++i)
        lines[i] = LineOutput::MakeLine(names[drawn[i].name], middles[drawn[i].model],
                                        tails[drawn[i].profile]);
    };
  }
  std::string Text(const LineOutput::Drawn& drawn) const {
    return std::string(head) + names[drawn.name] + std::string(middles[drawn.model]) +
           std::string(tails[drawn.profile]);
  }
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
// across many blocks: the file gets each line whole and in order, with and without threads,
// in blocks that end at lines or that hold exactly kBlockBytes but the last (which cut lines,
// the one of megabytes across several blocks).
TEST(LineOutputTest, WritesEveryLineInOrderAcrossBlocks) {
  Pieces pieces;
  pieces.names.clear();
  for (std::size_t n = 0; n <= 40; ++n)
    pieces.names.emplace_back(n, static_cast<char>('a' + n % 26));
  pieces.names.emplace_back(3 << 20, 'L');
  const auto short_names = static_cast<std::uint32_t>(pieces.names.size() - 1);
  struct Case {
    const char* what;
    LineOutput::Threads threads;
    LineOutput::Blocks blocks;
  };
  const Case cases[] = {
      {"threads, blocks at lines", LineOutput::Threads::kOwn, LineOutput::Blocks::kAtLines},
      {"threads, exact blocks", LineOutput::Threads::kOwn, LineOutput::Blocks::kExact},
      {"no threads", LineOutput::Threads::kNone, LineOutput::Blocks::kExact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Written written;
    std::string expected;
    std::vector<std::size_t> line_ends;
    {
      LineOutput out(pieces.head, pieces.Resolver(), written.Writer(), {}, c.threads, c.blocks);
      for (std::uint32_t i = 0; i < 300000; ++i) {
        const LineOutput::Drawn drawn{i % 3, 0, i % 2, i == 150000 ? short_names : i % short_names};
        out.Append(drawn);
        expected += pieces.Text(drawn);
        line_ends.push_back(expected.size());
      }
      out.Finish();
    }
    EXPECT_GT(written.blocks.size(), 5u);
    EXPECT_TRUE(written.All() == expected) << "the written bytes differ from the lines";
    const bool exact =
        c.threads == LineOutput::Threads::kOwn && c.blocks == LineOutput::Blocks::kExact;
    std::size_t end = 0;
    for (std::size_t block = 0; block < written.blocks.size(); ++block) {
      end += written.blocks[block].size();
      if (exact && block + 1 < written.blocks.size()) {
        ASSERT_EQ(written.blocks[block].size(), LineOutput::kBlockBytes) << "block " << block;
      } else if (!exact) {
        ASSERT_TRUE(std::binary_search(line_ends.begin(), line_ends.end(), end))
            << "block " << block << " ends within a line";
      }
    }
  }
}

// Names that lie in the names' text, given to the output, as a run's do: the short ones are
// copied in whole steps that read on past them within the text, and the last ones, too near
// its end for a step, as any other name. The text is exactly its bytes (the sanitizers catch a
// read past it), its names of every length run up to its very end, and a name from elsewhere
// goes between.
TEST(LineOutputTest, NamesInTheirTextAreCopiedUpToItsLastByteAndNoFurther) {
  std::string joined;
  std::vector<std::pair<std::size_t, std::size_t>> places;
  for (std::size_t n = 40;; --n) {
    places.emplace_back(joined.size(), n);
    for (std::size_t k = 0; k < n; ++k) joined += static_cast<char>('a' + (n + k) % 26);
    if (n == 0) break;
  }
  const std::unique_ptr<char[]> text(new char[joined.size()]);
  std::memcpy(text.get(), joined.data(), joined.size());
  const std::string_view names(text.get(), joined.size());
  const std::string elsewhere = "Elsewhere";
  Pieces pieces;
  const auto resolve = [&](const LineOutput::Drawn* drawn, std::size_t count,
                           LineOutput::Line* lines) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t name = drawn[i].name;
      const std::string_view text_name = name < places.size()
                                             ? names.substr(places[name].first, places[name].second)
                                             : std::string_view(elsewhere);
      lines[i] = LineOutput::MakeLine(text_name, pieces.middles[drawn[i].model],
                                      pieces.tails[drawn[i].profile]);
    }
  };
  const auto name_count = static_cast<std::uint32_t>(places.size() + 1);

  Written written;
  std::string expected;
  {
    LineOutput out(pieces.head, resolve, written.Writer(), names);
    for (std::uint32_t i = 0; i < 100000; ++i) {
      const std::uint32_t name = i % name_count;
      out.Append({i % 3, 0, i % 2, name});
      expected +=
          std::string(pieces.head) +
          (name < places.size() ? std::string(names.substr(places[name].first, places[name].second))
                                : elsewhere) +
          std::string(pieces.middles[i % 3]) + std::string(pieces.tails[i % 2]);
    }
    out.Finish();
  }
  EXPECT_TRUE(written.All() == expected) << "the written bytes differ from the lines";
}

TEST(LineOutputTest, NoLinesWriteNothing) {
  Pieces pieces;
  Written written;
  LineOutput out(pieces.head, pieces.Resolver(), written.Writer());
  out.Finish();
  EXPECT_TRUE(written.blocks.empty());
}

// A failing write, or a failure to make the lines of the draws, ends the writing: no later
// block reaches the file, and the failure comes out of Append or at the latest Finish, as it
// was thrown.
TEST(LineOutputTest, AFailureOfTheWritingStopsTheOutputAndComesOut) {
  for (const bool in_resolve : {false, true}) {
    SCOPED_TRACE(in_resolve ? "resolving fails" : "writing fails");
    Pieces pieces;
    int writes = 0;
    int resolves = 0;
    std::mutex mutex;
    const LineOutput::Resolve resolve = pieces.Resolver();
    bool thrown = false;
    {
      LineOutput out(
          pieces.head,
          [&](const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines) {
            if (in_resolve && ++resolves == 3) throw std::runtime_error("no memory");
            resolve(drawn, count, lines);
          },
          [&](std::string_view) {
            std::lock_guard lock(mutex);
            ++writes;
            if (!in_resolve && writes == 2) throw std::runtime_error("disk full");
          });
      try {
        // Far more lines than the blocks and batches in flight hold.
        for (int i = 0; i < 2000000; ++i) out.Append({1, 0, 0, 0});
        out.Finish();
      } catch (const std::runtime_error& error) {
        thrown = true;
        EXPECT_STREQ(error.what(), in_resolve ? "no memory" : "disk full");
      }
    }
    EXPECT_TRUE(thrown);
    if (in_resolve) {
      EXPECT_EQ(resolves, 3);
    } else {
      EXPECT_EQ(writes, 2);
    }
  }
}

// An output given up without Finish (a failed or stopped run) ends its threads without writing
// what was still queued.
TEST(LineOutputTest, GivingUpWithoutFinishEndsWithoutWritingTheRest) {
  Pieces pieces;
  Written written;
  std::string lines;
  {
    LineOutput out(pieces.head, pieces.Resolver(), written.Writer());
    for (int i = 0; i < 100000; ++i) {
      out.Append({1, 0, 0, 0});
      lines += pieces.Text({1, 0, 0, 0});
    }
  }
  const std::string all = written.All();
  EXPECT_LT(all.size(), lines.size());
  EXPECT_EQ(all, lines.substr(0, all.size()));
}

}  // namespace
}  // namespace yarrowin
