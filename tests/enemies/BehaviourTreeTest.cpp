/*
 * Checks how sequence and action nodes run, using an owner whose three actions log a letter and
 * return a preset answer. Build binds the actions to that owner and links them into a sequence
 * with another nested inside, so it must come before the tree's root is run. The log then shows
 * which actions ran and in what order, apart from the result that comes back. The later tests
 * cover what clearing and copying do to the links and bindings.
 */
#include "enemies/BehaviourTree.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
// A component-like owner whose actions log their letter and answer a set result.
struct Owner
{
    std::string log;
    bool aAnswer = true;
    bool bAnswer = true;
    bool cAnswer = true;
    ActionNode a, b, c;
    SequenceNode inner, outer;
    BehaviourTree tree;

    bool A()
    {
        log += 'a';
        return aAnswer;
    }
    bool B()
    {
        log += 'b';
        return bAnswer;
    }
    bool C()
    {
        log += 'c';
        return cAnswer;
    }

    // outer = [a, inner = [b], c]
    void Build()
    {
        // The callbacks capture this owner's address, so they are valid only for the object that
        // Build was called on.
        a.SetAction([this] { return A(); });
        b.SetAction([this] { return B(); });
        c.SetAction([this] { return C(); });
        inner.AddChild(&b);
        outer.AddChild(&a);
        outer.AddChild(&inner);
        outer.AddChild(&c);
        tree.root = &outer;
    }
};
} // namespace

TEST(BehaviourTree, SequenceStopsAtTheFirstFalseAndAnswersItsChildren)
{
    struct Case
    {
        bool a, b, c;
        const char* log;
        bool result;
    };
    const Case cases[] = {
        {true, true, true, "abc", true},
        {false, true, true, "a", false},  // Nothing after the first child, nested ones included
        {true, false, true, "ab", false}, // A false inside the inner sequence ends the outer one
        {true, true, false, "abc", false},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        owner.aAnswer = c.a;
        owner.bAnswer = c.b;
        owner.cAnswer = c.c;
        owner.Build();
        EXPECT_EQ(owner.tree.root->Run(), c.result) << c.log;
        EXPECT_EQ(owner.log, c.log);
    }
}

// With no child to answer false, the result is true, so an empty sequence does not stop a parent
// sequence.
TEST(BehaviourTree, EmptySequenceAnswersTrue)
{
    SequenceNode empty;
    EXPECT_TRUE(empty.Run());
}

TEST(BehaviourTree, ChildrenRunInTheOrderAddedAndTwiceWhenAddedTwice)
{
    Owner owner;
    owner.a.SetAction([&owner] { return owner.A(); });
    owner.c.SetAction([&owner] { return owner.C(); });
    // Build is not called here, so outer holds just these three links.
    owner.outer.AddChild(&owner.c); // c is declared after a, added first
    owner.outer.AddChild(&owner.a);
    owner.outer.AddChild(&owner.c);
    EXPECT_TRUE(owner.outer.Run());
    EXPECT_EQ(owner.log, "cac");
}

TEST(BehaviourTree, FixedResultAnswersWithoutCallingTheAction)
{
    Owner owner;
    owner.Build();
    for (const bool fixed : {true, false})
    {
        owner.log.clear();
        owner.a.useFixedResult = true;
        owner.a.fixedResult = fixed;
        EXPECT_EQ(owner.a.Run(), fixed);
        EXPECT_EQ(owner.log, "");
    }
}

// Clearing only drops the links: the nodes are members of the owner, and inner keeps its own
// child.
TEST(BehaviourTree, ClearChildrenLeavesTheFormerChildrenUsable)
{
    Owner owner;
    owner.Build();
    owner.outer.ClearChildren();
    EXPECT_TRUE(owner.outer.Run());
    EXPECT_EQ(owner.log, "");
    EXPECT_TRUE(owner.inner.Run());
    EXPECT_EQ(owner.log, "b");
    owner.a.AddChild(&owner.b); // An action ignores children
    owner.a.ClearChildren();
    // The "b" is left from running inner above; this run adds only "a".
    EXPECT_TRUE(owner.a.Run());
    EXPECT_EQ(owner.log, "ba");
}

TEST(BehaviourTree, UnboundActionAnswersFalse)
{
    ActionNode unbound;
    EXPECT_FALSE(unbound.Run());
}

TEST(BehaviourTree, ACopyRunsNothingOfItsSourceUntilItBuildsItsOwn)
{
    Owner source;
    source.Build();
    // A copied link or callback would still point into source, so the copy has to start without
    // root, children or actions and call Build itself.
    Owner copy = source;
    EXPECT_EQ(copy.tree.root, nullptr);
    EXPECT_TRUE(copy.outer.children.empty());
    EXPECT_FALSE(copy.a.Run()); // Unbound: the source's action is not carried over
    copy.Build();
    copy.tree.root->Run();
    EXPECT_EQ(copy.log, "abc");
    EXPECT_EQ(source.log, "");

    Owner assigned;
    // Built before the assignment, so the checks show that assigning also drops the target's own
    // links and actions, not just the source's.
    assigned.Build();
    assigned = source;
    EXPECT_EQ(assigned.tree.root, nullptr);
    EXPECT_TRUE(assigned.outer.children.empty());
    EXPECT_FALSE(assigned.b.Run());
    EXPECT_EQ(source.log, "");
}
