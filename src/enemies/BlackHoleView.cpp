/*
 * Holds the one registered view and routes the free functions through it.
 */
#include "enemies/BlackHoleView.h"

namespace
{
BlackHoleView* view = nullptr;
}

BlackHoleView* BlackHoleView::Instance() { return view; }

BlackHoleView::BlackHoleView() { view = this; }

BlackHoleView::~BlackHoleView()
{
    // An older view's end must not unregister a newer one.
    if (view == this) view = nullptr;
}

bool BlackHoleReached() { return view && view->BlackHoleReached(); }

void ClearBlackHoleReached()
{
    if (view) view->ClearBlackHoleReached();
}
