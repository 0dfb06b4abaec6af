/*
 * Builds a small page by hand and checks what the frame tree answers about its frames, their
 * script contexts and the numbers it hands out for them. The tests start from the same page of two
 * frames and then add, remove or clear contexts by id. Three lifetimes are kept apart: clearing
 * the contexts leaves the frames, clearing the tree drops the frames, and handles outlive even
 * that.
 */
#include "engine/view/frame_tree.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A page of a main frame "M" with a child "C", as its events build it.
FrameTree PageWithChild() {
  FrameTree tree;
  tree.SetFrame("M", "http://a.test/", true);
  // Attaching carries the id alone; the address comes with SetFrame, as a child's navigation event
  // follows its attachment.
  tree.Attach("C");
  tree.SetFrame("C", "http://b.test/frame", false);
  return tree;
}

TEST(FrameTree, KnowsItsFramesTheirAddressesAndTheMainOne) {
  FrameTree tree = PageWithChild();
  EXPECT_EQ(tree.MainId(), "M");
  EXPECT_TRUE(tree.IsMain("M"));
  EXPECT_FALSE(tree.IsMain("C"));
  EXPECT_EQ(tree.Url("M"), "http://a.test/");
  EXPECT_EQ(tree.Url("C"), "http://b.test/frame");
  EXPECT_EQ(tree.Url("unknown"), "");
  EXPECT_FALSE(tree.Has("unknown"));

  // Attaching a known frame keeps its address.
  tree.Attach("C");
  EXPECT_EQ(tree.Url("C"), "http://b.test/frame");

  tree.Clear();
  EXPECT_EQ(tree.MainId(), "");
  EXPECT_FALSE(tree.Has("M"));
}

// Remote means known, not the main frame, and without a default context: isolated context 7 leaves
// C remote, default context 8 ends it.
TEST(FrameTree, AChildWithoutAScriptContextOfItsOwnIsRemote) {
  FrameTree tree = PageWithChild();
  EXPECT_TRUE(tree.IsRemote("C"));
  EXPECT_FALSE(tree.IsRemote("M")) << "the main frame never is";
  EXPECT_FALSE(tree.IsRemote("unknown"));
  tree.AddContext(7, "C", false);
  EXPECT_TRUE(tree.IsRemote("C")) << "an isolated world is not the frame's own context";
  tree.AddContext(8, "C", true);
  EXPECT_FALSE(tree.IsRemote("C"));
  EXPECT_EQ(tree.DefaultContext("C"), 8);
}

// Either way of detaching ends context 8, but a swapped frame stays known.
TEST(FrameTree, DetachedFramesGoUnlessSwappedForAnotherRenderer) {
  struct Case {
    bool swapped;
    bool stillKnown;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    FrameTree tree = PageWithChild();
    tree.AddContext(8, "C", true);
    tree.Detach("C", c.swapped);
    EXPECT_EQ(tree.Has("C"), c.stillKnown) << "swapped " << c.swapped;
    EXPECT_EQ(tree.DefaultContext("C"), std::nullopt) << "swapped " << c.swapped;
  }
}

// Frame M has two default contexts for a while, 1 and then 3. Removing 1 must report it and still
// leave 3 as the default, so the frame's default may go only with the context that holds it now.
// World 0 is the frame's own and 1 the isolated one.
TEST(FrameTree, AContextGoneTellsItsFrameAndWorldAndSparesTheFramesNewerOne) {
  FrameTree tree = PageWithChild();
  tree.AddContext(1, "M", true);
  tree.AddContext(2, "M", false);
  tree.AddContext(3, "M", true);  // a new document's context before the old one's end
  const FrameTree::Contexts old = tree.RemoveContext(1);
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].first, 1);
  EXPECT_EQ(old[0].second.frameId, "M");
  EXPECT_EQ(old[0].second.worldId, 0);
  EXPECT_EQ(tree.DefaultContext("M"), 3);

  const FrameTree::Contexts isolated = tree.RemoveContext(2);
  ASSERT_EQ(isolated.size(), 1u);
  EXPECT_EQ(isolated[0].second.worldId, 1);
  EXPECT_TRUE(tree.RemoveContext(2).empty()) << "gone once";
  EXPECT_TRUE(tree.RemoveContext(99).empty());

  tree.RemoveContext(3);
  EXPECT_EQ(tree.DefaultContext("M"), std::nullopt);
}

TEST(FrameTree, ClearedContextsAreAllTold) {
  FrameTree tree = PageWithChild();
  tree.AddContext(1, "M", true);
  tree.AddContext(2, "C", true);
  tree.AddContext(3, "C", false);
  const FrameTree::Contexts gone = tree.ClearContexts();
  // The fatal check guards the indexing below, since a shorter list would be read past its end.
  ASSERT_EQ(gone.size(), 3u);
  EXPECT_EQ(gone[2].first, 3);
  EXPECT_EQ(gone[2].second.frameId, "C");
  EXPECT_EQ(tree.DefaultContext("M"), std::nullopt);
  EXPECT_EQ(tree.DefaultContext("C"), std::nullopt);
  EXPECT_TRUE(tree.ClearContexts().empty());
  EXPECT_TRUE(tree.Has("C")) << "frames stay";
}

// Zero means no frame for Handle and FrameOfHandle, yet ExecState(0) is a state like the others,
// nonzero and different in each tree.
TEST(FrameTree, HandlesAreStableTheTreesOwnAndNeverReused) {
  FrameTree tree = PageWithChild();
  FrameTree other = PageWithChild();  // another view's page, of the same frame ids
  EXPECT_EQ(tree.Handle(""), 0u);
  const std::uint32_t main = tree.Handle("M");
  const std::uint32_t child = tree.Handle("C");
  EXPECT_NE(main, 0u);
  EXPECT_NE(main, child);
  EXPECT_EQ(tree.Handle("M"), main) << "one handle per frame";
  ASSERT_NE(tree.FrameOfHandle(child), nullptr);
  EXPECT_EQ(*tree.FrameOfHandle(child), "C");
  EXPECT_EQ(tree.FrameOfHandle(0), nullptr);

  const std::uint32_t otherMain = other.Handle("M");
  EXPECT_NE(otherMain, main) << "handles are unique in the process";
  EXPECT_EQ(tree.FrameOfHandle(otherMain), nullptr) << "another tree's handle is no frame here";
  EXPECT_EQ(other.FrameOfHandle(main), nullptr);

  const std::uint32_t state = tree.ExecState(0);
  EXPECT_NE(state, 0u);
  EXPECT_EQ(tree.ExecState(0), state);
  EXPECT_NE(tree.ExecState(child), state);
  EXPECT_NE(other.ExecState(0), state);

  // A page replaced: its frames go, the handles handed out stay what they were.
  tree.Clear();
  EXPECT_FALSE(tree.Has("C"));
  ASSERT_NE(tree.FrameOfHandle(child), nullptr);
  EXPECT_EQ(*tree.FrameOfHandle(child), "C");
  EXPECT_EQ(tree.Handle("C"), child);
  EXPECT_EQ(tree.ExecState(0), state);
}

}  // namespace
}  // namespace engine
