/*
 * Keeps one test hook in a function-local static, created on first use; while the hook is empty,
 * BeforeReadBack does nothing.
 */
#include "VerifyTestHook.h"

namespace verify_test_hook {
namespace {

std::function<void(const QString&)>& Hook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void Set(std::function<void(const QString& destination)> hook) {
    Hook() = std::move(hook);
}

void BeforeReadBack(const QString& destination) {
    if (Hook())
        Hook()(destination);
}

} // namespace verify_test_hook
