// MainThreadPost: runs a view's handler of a node event on the main thread:
// at once there (or while no main work queue exists), else posted to the
// main work queue, where it runs only while the view's life token lives.
#pragma once

#include <functional>
#include <memory>

namespace MainThreadPost {

// The token a view holds for as long as it lives (and lets go of on the
// main thread).
using Life = std::shared_ptr<int>;

void Run(const Life& life, std::function<void()> call);

}  // namespace MainThreadPost
