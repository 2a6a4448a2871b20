#pragma once
// BehaviourTree: the staged behaviour of enemies and missiles. Two node kinds only: a
// sequence runs its children in the order they were added and stops at the first false (an
// empty one answers true); an action answers what its bound callable answers. A tree keeps no
// memory between passes: the owning component runs its root once per frame and keeps all
// progress in its own fields.
// Every node is a data member of the owning component, and sequences and the root point at
// those members without owning them, so nothing is allocated while a tree runs and a tree is
// valid only while its component stays where it was at Load (the pools are reserved for this).
// A copied node or tree comes out unbuilt (no children, no action, no root), so a copied or
// cloned component never runs its source's tree: it builds its own on its own members.
#include <functional>
#include <string>
#include <vector>

class Node
{
public:
    virtual ~Node() = default;
    virtual void AddChild(Node* child) = 0; // Appended, not owned
    virtual void ClearChildren() = 0;       // The former children stay intact
    virtual bool Run() = 0;                 // False ends the pass here
};

class SequenceNode : public Node
{
public:
    SequenceNode() = default;
    SequenceNode(const SequenceNode&) : Node() {}
    SequenceNode& operator=(const SequenceNode&)
    {
        children.clear();
        return *this;
    }
    void AddChild(Node* child) override { children.push_back(child); } // The same child may come twice
    void ClearChildren() override { children.clear(); }
    bool Run() override;

    std::vector<Node*> children; // In the order added
};

class ActionNode : public Node
{
public:
    ActionNode() = default;
    ActionNode(const ActionNode& other)
        : Node(), fixedResult(other.fixedResult), useFixedResult(other.useFixedResult), name(other.name)
    {
    }
    ActionNode& operator=(const ActionNode& other)
    {
        action = nullptr;
        fixedResult = other.fixedResult;
        useFixedResult = other.useFixedResult;
        name = other.name;
        return *this;
    }
    void AddChild(Node*) override {} // An action is always a leaf
    void ClearChildren() override {}
    bool Run() override;
    void SetAction(std::function<bool()> callable) { action = std::move(callable); }

    std::function<bool()> action; // A member function of the owning component, bound to it
    bool fixedResult = false;
    bool useFixedResult = false; // Run answers fixedResult without calling action
    std::string name;
};

struct BehaviourTree
{
    BehaviourTree() = default;
    BehaviourTree(const BehaviourTree&) {}
    BehaviourTree& operator=(const BehaviourTree&)
    {
        root = nullptr;
        return *this;
    }

    Node* root = nullptr; // The component's outermost sequence, set by its Load
};
