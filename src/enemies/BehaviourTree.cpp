#include "enemies/BehaviourTree.h"

bool SequenceNode::Run()
{
    for (Node* child : children)
        if (!child->Run()) return false;
    return true;
}

bool ActionNode::Run()
{
    if (useFixedResult) return fixedResult;
    // An unbound action never runs in play; it answers false so a pass stops harmlessly.
    return action ? action() : false;
}
