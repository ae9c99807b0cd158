#include <mutex>

#include "UnreadSourceReport.h"
#include "spdriver/UnreadSources.h"

namespace torvin::spdriver {

namespace {

// Reports can come from a plug-in's query thread while the host sets the handler.
std::mutex handlerMutex;
UnreadSourceHandler currentHandler;

}  // namespace

void setUnreadSourceHandler(UnreadSourceHandler handler) {
    const std::lock_guard<std::mutex> lock(handlerMutex);
    currentHandler = std::move(handler);
}

void reportUnreadSource(const std::string& source, const std::string& reason) {
    UnreadSourceHandler handler;
    {
        const std::lock_guard<std::mutex> lock(handlerMutex);
        handler = currentHandler;
    }
    if (handler) handler(source, reason);
}

}  // namespace torvin::spdriver
