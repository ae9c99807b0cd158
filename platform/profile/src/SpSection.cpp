#include <algorithm>
#include <climits>

#include "SpSection.h"

namespace torvin::profile {

namespace {

using namespace torvin::spdriver;

SpKind kind(const Node& node) {
    const std::string k = node.text();
    if (k == "dot") return SpKind::dot;
    if (k == "osric") return SpKind::osric;
    if (k == "none") return SpKind::none;
    if (k == "absent") return SpKind::absent;
    node.fail("expected \"dot\", \"osric\", \"none\" or \"absent\"");
}

std::map<ComponentKey, int> counts(const Node& node) {
    if (!node.isObject()) node.fail("expected an object such as {\"4.3.5.11\": 4}");
    std::map<ComponentKey, int> result;
    for (const auto& item : node.json().items()) {
        const Node value = node.at(item.key());
        // The key is a path too; its faults are reported where the key stands.
        const nlohmann::json keyText = item.key();
        const Node key(keyText, node.origin(), value.pointer());
        const std::vector<std::uint8_t> path = key.dottedPath();
        if (path.size() != std::tuple_size_v<ComponentKey>) {
            key.fail("expected a component path of four elements such as \"4.3.5.11\"");
        }
        ComponentKey component{};
        std::copy(path.begin(), path.end(), component.begin());
        if (!result.emplace(component, intValue(value)).second) value.fail("component given twice");
    }
    return result;
}

SimulatedNode simulatedNode(const Node& node, std::size_t index, DotEntryReader& dots) {
    node.expectObject({"dot", "counts"});
    SimulatedNode result;
    if (auto dot = node.get("dot")) {
        dot->expectArray();
        result.dot = dots.entriesOf(index);
    }
    if (auto c = node.get("counts")) result.counts = counts(*c);
    return result;
}

OsricAnswer osric(const Node& node) {
    node.expectObject({"text", "hex", "length", "ok"});
    if (node.has("text") == node.has("hex")) node.fail("expected exactly one of \"text\" and \"hex\"");
    // The answer buffer starts with three bytes before the text.
    constexpr std::size_t kLead = 3;
    OsricAnswer answer;
    if (auto text = node.get("text")) {
        const std::string t = text->text();
        answer.bytes.assign(kLead, 0);
        answer.bytes.insert(answer.bytes.end(), t.begin(), t.end());
    } else {
        const Node hex = node.at("hex");
        answer.bytes = hex.hex();
        if (answer.bytes.size() < kLead) hex.fail("expected at least the three leading bytes");
    }
    answer.length = static_cast<int>(std::min<std::size_t>(answer.bytes.size() - kLead, INT_MAX));
    if (auto length = node.get("length")) answer.length = intValue(*length);
    answer.ok = node.booleanOr("ok", true);
    return answer;
}

IpmiRule ipmiRule(const Node& node) {
    node.expectObject({"request", "ok", "response", "length"});
    IpmiRule rule;
    rule.request = node.at("request").hex();
    rule.ok = node.booleanOr("ok", true);
    if (auto response = node.get("response")) rule.response = response->hex();
    if (auto length = node.get("length")) rule.length = intValue(*length);
    return rule;
}

}  // namespace

SimulatedServer parseSpSection(const Node& node, DotEntryReader& dots) {
    node.expectObject({"kind", "reachable", "pellStop", "rookLibrary", "bmc", "ipmiDrivers", "qbmc", "bmcNodes",
                       "dotCommandList", "latencyMs", "nodes", "osric", "ipmi"});
    SimulatedServer server;
    if (auto k = node.get("kind")) server.kind = kind(*k);
    server.reachable = node.booleanOr("reachable", server.reachable);
    server.pellStop = node.booleanOr("pellStop", server.pellStop);
    server.rookLibrary = node.booleanOr("rookLibrary", server.rookLibrary);
    server.bmc = node.booleanOr("bmc", server.bmc);
    server.ipmiDrivers = node.booleanOr("ipmiDrivers", server.ipmiDrivers);
    server.qbmc = node.booleanOr("qbmc", server.qbmc);
    if (auto n = node.get("bmcNodes")) server.bmcNodes = static_cast<int>(n->integerIn(0, INT_MAX));
    server.dotCommandList = node.booleanOr("dotCommandList", server.dotCommandList);
    if (auto latency = node.get("latencyMs")) {
        const double ms = latency->number();
        if (!(ms >= 0 && ms <= kMaxLatencyMs)) {
            latency->fail("expected milliseconds from 0 to " + std::to_string(static_cast<int>(kMaxLatencyMs)));
        }
        server.latencyMs = ms;
    }
    if (auto nodes = node.get("nodes")) {
        for (std::size_t i = 0; i < nodes->size(); ++i) {
            server.nodes.push_back(simulatedNode(nodes->item(i), i, dots));
        }
    }
    if (auto o = node.get("osric")) server.osric = osric(*o);
    if (auto rules = node.get("ipmi")) {
        for (std::size_t i = 0; i < rules->size(); ++i) server.ipmi.push_back(ipmiRule(rules->item(i)));
    }
    return server;
}

}  // namespace torvin::profile
