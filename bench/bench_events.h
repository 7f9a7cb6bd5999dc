// Event-loop helpers of the window benchmarks.
#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace bench {

// Runs pending events and deferred deletes, so an unloaded window is gone.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace bench
