// A test's way to change a destination between the copy and its check, as a
// medium that drops or garbles writes does. Unset in the program.
#pragma once

#include <QString>

#include <functional>

namespace verify_test_hook {

void Set(std::function<void(const QString& destination)> hook);
// Runs the hook, if a test set one, right before the destination is read
// back, on the thread that runs the job.
void BeforeReadBack(const QString& destination);

} // namespace verify_test_hook
