#pragma once
// ComponentRegistry: the one place that knows every component class. InstallComponentPools
// gives an ObjectManager one empty pool per class, in type order; the Application does it
// when it creates its ObjectManager, and a test that builds an ObjectManager of its own
// does the same before adding components.
class ObjectManager;

void InstallComponentPools(ObjectManager& objects);
