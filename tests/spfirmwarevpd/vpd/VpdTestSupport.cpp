/*
 * Runs the component VPD step on a plug-in and turns its results and SP calls into texts that
 * tests can compare. The trace is shared state: runComponentVpd empties it before the step, and
 * sentDotCommands and countQueries each pick one kind of call from it afterwards.
 */
#include "VpdTestSupport.h"

#include <cstdio>

#include "spdriver/SPLibrary.h"
#include "spdriver/Trace.h"
#include "torvincore/Log.h"

namespace spfw::test {

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char pair[4];
        // The space goes in front of a pair only once text holds something, so 00h, 7Fh gives "00
        // 7F" with no blank at either end.
        std::snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", byte);
        text += pair;
    }
    return text;
}

}  // namespace

Texts texts(const Delivered& instance) {
    Texts result;
    for (const auto& [name, value] : instance.properties) result.emplace_back(name, value.ToString());
    return result;
}

std::vector<Delivered> runComponentVpd(TestHost& host) {
    auto& plugin = host.plugin();
    plugin.ipmiFruChecked = true;
    plugin.collected = true;
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    // Cleared after the library is fetched, so nothing that call logs or traces is mixed with the
    // step's own entries.
    torvin::core::clearLog();
    torvin::spdriver::clearTrace();
    plugin.getComponentVpd(*library, host.ns());
    return host.query({"VeltroSG_Vpd"});
}

std::vector<std::string> sentDotCommands() {
    std::vector<std::string> sent;
    for (const auto& call : torvin::spdriver::trace()) {
        if (call.call == "sendDotCommand") {
            sent.push_back(std::to_string(call.node) + " " + dottedPath(call.path) + " / " + hex(call.data));
        }
    }
    return sent;
}

std::vector<std::string> countQueries() {
    std::vector<std::string> paths;
    for (const auto& call : torvin::spdriver::trace()) {
        if (call.call == "getComponentdotCmdList") paths.push_back(dottedPath(call.path));
    }
    return paths;
}

}  // namespace spfw::test
