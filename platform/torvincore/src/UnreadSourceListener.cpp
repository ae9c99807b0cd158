/*
 * Keeps one process-wide listener and passes it the reports of sources that could not be read; a
 * mutex guards the listener, and without one a report is dropped.
 */
#include "torvincore/UnreadSourceListener.h"

#include <mutex>

#include "torvin/UnreadSource.h"

namespace torvin::core {

namespace {

std::mutex listenerMutex;
UnreadSourceListener currentListener;

}  // namespace

void setUnreadSourceListener(UnreadSourceListener listener) {
    const std::lock_guard<std::mutex> lock(listenerMutex);
    currentListener = std::move(listener);
}

}  // namespace torvin::core

namespace NVeltroTorvin20 {

void hostReportUnreadSource(const char* source, const char* reason) {
    torvin::core::UnreadSourceListener listener;
    {
        const std::lock_guard<std::mutex> lock(torvin::core::listenerMutex);
        // Copied under the lock and called after it, so a listener may itself call
        // setUnreadSourceListener without deadlock. A replaced listener can still receive a report
        // already under way.
        listener = torvin::core::currentListener;
    }
    if (listener) listener(source == nullptr ? "" : source, reason == nullptr ? "" : reason);
}

}  // namespace NVeltroTorvin20
