/*
 * Keeps one task in a never-freed std::function. RunAtExit, registered with atexit by the first
 * ExitHook, takes it out and runs it. A new hook replaces the task; destroying a hook empties it.
 */
#include "platform/ExitHook.h"

#include <cstdlib>
#include <utility>

namespace zelvane {
namespace {

std::function<void()>& Task() {
    static auto* task = new std::function<void()>;  // never destroyed: exit() may need it last
    return *task;
}

void RunAtExit() {
    // Emptying the slot before the call makes the task run at most once.
    std::function<void()> task = std::exchange(Task(), nullptr);
    if (task) task();
}

}  // namespace

ExitHook::ExitHook(std::function<void()> task) {
    static const bool registered = std::atexit(RunAtExit) == 0;
    (void)registered;
    Task() = std::move(task);
}

ExitHook::~ExitHook() { Task() = nullptr; }

}  // namespace zelvane
