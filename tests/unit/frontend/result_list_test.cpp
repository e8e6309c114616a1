/*
 * Builds small result trees by hand and watches the global count of live lists to show who owns
 * what. A list owns the lists appended to it and frees them with itself, while tokens are only
 * pointed to and belong to the token list, which must outlive the tree. Deleting an item closes
 * the gap; clearing one leaves an empty place.
 */
#include <gtest/gtest.h>

#include "frontend/g_nodes.h"
#include "unit/frontend/frontend_test_support.h"

namespace lumov::testing {
namespace {

TEST(ResultList, DeletingItemsFreesNestedListsButNotTokens) {
  auto tokens = KernelGrammar().Tokenize("a b c");
  const int64_t before = LiveResultListCount();
  {
    G_Block block;
    auto* inner = new G_Expr;
    auto* innermost = new G_Err;
    innermost->AppendToken(&tokens->Item(1));
    // From here inner owns innermost, so neither is deleted by hand.
    inner->AppendList(innermost);
    block.AppendList(new G_Err);  // an empty group first
    block.AppendList(inner);
    block.AppendToken(&tokens->Item(2));
    for (int i = 0; i < 5; ++i) block.AppendToken(&tokens->Item(0));  // beyond the inline items
    // Four lists live: the block, the empty group, inner and innermost. The eight items are two
    // lists, "c" and five times "a".
    EXPECT_EQ(LiveResultListCount(), before + 4);
    EXPECT_EQ(block.Count(), 8u);

    // The first token reachable lies two lists down, after an empty list.
    EXPECT_EQ(block.FirstToken(), &tokens->Item(1));
    // The offset is that of the first reachable token, "b", at byte 2 of "a b c".
    EXPECT_EQ(block.SourceOffset(), 2);
    EXPECT_EQ(block.ItemAsResList(1), inner);
    EXPECT_EQ(block.ItemAsToken(1), nullptr);
    // Groups the code generator steps over are known without visiting them.
    EXPECT_TRUE(block.IsGroupItem(0));
    EXPECT_FALSE(block.IsGroupItem(1));
    EXPECT_FALSE(block.IsGroupItem(2));
    EXPECT_EQ(block.ItemAsList(0)->Count(), 0u);

    block.DeleteItem(1);
    // One deletion frees two lists, as innermost goes with inner. "c" moves from place 2 to 1 and
    // becomes the first token, at offset 4.
    EXPECT_EQ(LiveResultListCount(), before + 2);
    EXPECT_EQ(block.Count(), 7u);
    EXPECT_EQ(block.ItemAsToken(1), &tokens->Item(2));
    EXPECT_EQ(block.SourceOffset(), 4);
    block.DeleteItem(99);  // out of range: nothing happens
    EXPECT_EQ(block.Count(), 7u);
  }
  EXPECT_EQ(LiveResultListCount(), before);
  EXPECT_EQ(tokens->Count(), 3u);
  EXPECT_EQ(tokens->Item(1).Text(), "b");
}

TEST(ResultList, AClearedItemIsFreedAndLaterItemsKeepTheirPlaces) {
  auto tokens = KernelGrammar().Tokenize("a b");
  const int64_t before = LiveResultListCount();
  {
    G_Block block;
    auto* first = new G_Expr;
    first->AppendToken(&tokens->Item(0));
    block.AppendList(first);
    block.AppendToken(&tokens->Item(1));
    EXPECT_EQ(LiveResultListCount(), before + 2);  // the block and its list

    block.ClearItem(0);
    EXPECT_EQ(LiveResultListCount(), before + 1);
    EXPECT_EQ(block.Count(), 2u);
    // The place still counts but holds neither a list nor a token, so callers must expect null
    // from both. FirstToken passes over it, and the tree text shows nothing before the comma.
    EXPECT_EQ(block.ItemAsList(0), nullptr);
    EXPECT_EQ(block.ItemAsToken(0), nullptr);
    EXPECT_EQ(block.ItemAsToken(1), &tokens->Item(1));
    EXPECT_EQ(block.FirstToken(), &tokens->Item(1));
    EXPECT_EQ(ResultTreeText(block), "G_Block[, 'b']");
    block.ClearItem(1);  // a token: nothing happens
    EXPECT_EQ(block.ItemAsToken(1), &tokens->Item(1));
  }
  EXPECT_EQ(LiveResultListCount(), before);
}

TEST(ResultList, TreeTextQuotesTokensAsTheyStand) {
  auto tokens = KernelGrammar().Tokenize("\"it's\" \x88\xa4");
  G_Const list;
  list.AppendToken(&tokens->Item(0));
  list.AppendList(new G_Err);
  list.AppendToken(&tokens->Item(1));
  // Quotes inside a token are not escaped and two-byte characters keep their raw bytes, so this
  // text is for comparing, not for parsing back.
  EXPECT_EQ(ResultTreeText(list), "G_Const['\"it's\"', G_Err[], '\x88\xa4']");
}

}  // namespace
}  // namespace lumov::testing
