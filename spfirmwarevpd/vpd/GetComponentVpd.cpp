#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "plugin/Nodes.h"
#include "plugin/SPFirmwareVpd.h"
#include "sp/SpCommands.h"
#include "vpd/ComponentVpdRequest.h"

namespace spfirmwarevpd {

namespace {

using Buffer = std::vector<std::uint8_t>;

// The SP's dot-command list, read once per step and handed to every count query.
struct DotCommandList {
    // The library gets raw pointers without a size, so each buffer must be allocated in full
    // before the calls.
    Buffer list1 = Buffer(SPLibrary::kDotCommandListSize, 0);
    Buffer list2 = Buffer(SPLibrary::kDotCommandListSize, 0);
    Buffer list3 = Buffer(SPLibrary::kDotCommandListSize, 0);
};

enum class SendResult { Answered, SendFailed, NotPopulated };

// A component that is not populated answers with no bytes.
SendResult sendRequest(SPLibrary& library, const std::array<std::uint8_t, 5>& path,
                       const std::array<std::uint8_t, 4>& data, Buffer& answer, int node) {
    const AnsweredLength answered = sendDotCommand(library, path, data, node, answer);
    if (!answered) return SendResult::SendFailed;
    return *answered > 0 ? SendResult::Answered : SendResult::NotPopulated;
}

// text: the caller's buffer, reused for every message of a node's requests.
void report(const VpdFailureMessage& message, int number, std::string& text) {
    // Replaces what the last message left in the buffer; appending at once would run the messages
    // together.
    text.assign(message.text);
    if (message.afterNumber != nullptr)
        text.append(" ").append(std::to_string(number)).append(" ").append(message.afterNumber);
    if (message.alsoFdr) {
        SPFirmwareVpd::logBoth(message.severity, text);
    } else {
        SPFirmwareVpd::log(message.severity, text);
    }
}

void build(SPFirmwareVpd& plugin, const ComponentVpdRequest& request, const std::string& nodeName, const Buffer& answer,
           int number, const NamespacePtr& ns) {
    switch (request.builder) {
        case VpdBuilder::Dimm:
            plugin.createDimmVpdInstance(request.component, nodeName.c_str(), answer.data(), number, ns);
            break;
        case VpdBuilder::Component: {
            // Power supply 2 is named "Power Supply 2"; a component without this flag keeps the
            // same name for each instance.
            const std::string component = request.numberedComponent
                                              ? std::string(request.component) + " " + std::to_string(number)
                                              : std::string(request.component);
            plugin.createVpdInstance(component.c_str(), nodeName.c_str(), answer.data(), ns);
            break;
        }
        case VpdBuilder::Planar:
            plugin.createPlanarVpdInstance(request.component, nodeName.c_str(), answer.data(), ns);
            break;
    }
}

// How many instances of the component to ask this node for. Numbers start at
// 1 on every node, so the count query always names instance 1.
int instanceCount(SPLibrary& library, const ComponentVpdRequest& request, DotCommandList& list) {
    if (!request.counted) {
        return 1;
    }
    std::array<std::uint8_t, 5> path{request.path[0], request.path[1], request.path[2], request.path[3], 1};
    const int count = library.getComponentdotCmdList(path.data(), static_cast<int>(path.size()), list.list1.data(),
                                                     list.list2.data(), list.list3.data());
    // A negative count leads to no requests, and 300 is cut to 255, since a larger number would
    // wrap in the path byte: 256 would be sent as 0.
    return std::clamp(count, 0, kMaxInstanceNumber);
}

void requestComponent(SPFirmwareVpd& plugin, SPLibrary& library, const ComponentVpdRequest& request, int node,
                      const std::string& nodeName, DotCommandList& list, Buffer& answer, std::string& message,
                      const NamespacePtr& ns) {
    // Both conditions have to hold; on a BMC machine without the IPMI drivers the component is
    // still asked for.
    if (request.leftToIpmi && library.IsBMCMachine() && library.IsIPMIDriversPresent()) {
        return;
    }
    if (request.announcement != nullptr) {
        message.assign(request.announcement);
        SPFirmwareVpd::log(3, message);
    }
    const int count = instanceCount(library, request, list);
    for (int number = 1; number <= count; ++number) {
        const std::array<std::uint8_t, 5> path{request.path[0], request.path[1], request.path[2], request.path[3],
                                               static_cast<std::uint8_t>(number)};
        // A failed send moves on to the next data set just as an empty answer does, without
        // repeating the same one.
        for (const VpdDataSet& dataSet : request.dataSets) {
            const SendResult result = sendRequest(library, path, dataSet.data, answer, node);
            if (result == SendResult::Answered) {
                // The builder's status is dropped here, so an instance that could not be created
                // does not bring on the next data set.
                build(plugin, request, nodeName, answer, number, ns);
                break;
            }
            report(result == SendResult::SendFailed ? dataSet.sendFailed : dataSet.notPopulated, number, message);
        }
    }
}

}  // namespace

unsigned SPFirmwareVpd::getComponentVpd(SPLibrary& library, NamespacePtr ns) {
    Buffer answer(kAnswerSize, 0);
    DotCommandList list;
    if (library.buildDotCommandList(list.list1.data(), list.list2.data(), list.list3.data())) {
        log(3, "1.1 command passed : got dotcommand list ");
    } else {
        log(3, "1.1 command failed: can not build dotcommand list ");
    }
    const int nodes = spNodeCount(library);
    // One buffer for every message the requests log, rather than new strings
    // each time.
    std::string message;
    for (int node = 0; node < nodes; ++node) {
        const std::string nodeName = nodes > 1 ? "Node " + std::to_string(node + 1) : std::string();
        for (const ComponentVpdRequest& request : componentVpdRequests()) {
            requestComponent(*this, library, request, node, nodeName, list, answer, message, ns);
        }
    }
    return kStatusOk;
}

}  // namespace spfirmwarevpd
