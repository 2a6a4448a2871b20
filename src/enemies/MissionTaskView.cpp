/*
 * Keeps the most recently constructed view in one pointer, which the free functions consult on
 * each call.
 */
#include "enemies/MissionTaskView.h"

#include <algorithm>

namespace
{
MissionTaskView* view = nullptr;
}

MissionTaskView* MissionTaskView::Instance() { return view; }

MissionTaskView::MissionTaskView() { view = this; }

MissionTaskView::~MissionTaskView()
{
    // A later view may have replaced this one and must stay registered.
    if (view == this) view = nullptr;
}

std::string CurrentTaskName() { return view ? view->TaskName() : std::string(); }

int CurrentTaskType() { return view ? view->TaskType() : 0; }

bool KillTaskNames(int object, int groupRoot)
{
    // Without a view the type is 0, so passing this test also proves view is not null.
    if (CurrentTaskType() != KILL_TASK_TYPE) return false;
    const std::vector<int>* list = view->TaskKillObjects();
    if (!list) return false;
    const auto named = [&](int entry) { return entry != -1 && (entry == object || entry == groupRoot); };
    return std::any_of(list->begin(), list->end(), named);
}
