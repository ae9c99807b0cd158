// torvin's writers on texts from outside: the table, the JSON document and
// MOF. Each takes any bytes without failing, and the JSON and MOF output,
// read back by a JSON parser and torvin's MOF reader, give the instances'
// texts (made valid UTF-8, as JSON and MOF hold only that).
#include <iterator>
#include <sstream>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "JsonPropertyTexts.h"
#include "output/JsonOutput.h"
#include "output/MofOutput.h"
#include "output/TableOutput.h"
#include "text/Utf8Text.h"
#include "MofInstances.h"

namespace {

const char* const kClass = "VeltroSG_TapeDrive";
const char* const kProperties[] = {"DeviceID", "Name", "Description"};

// One stream for every input, emptied before each.
std::ostringstream& emptied(std::ostringstream& stream) {
    stream.str({});
    stream.clear();
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using NVeltroTorvin20::ECIMType;
    const torvin::core::Schema& schema = spfw::fuzz::sourceSchema();
    spfw::fuzz::FuzzInput input(data, size);
    std::vector<torvin::cli::QueryAnswer> runs(1);
    torvin::cli::QueryAnswer& run = runs.front();
    run.classes = {kClass};
    const int count = 1 + input.byte() % 3;
    run.instances.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& properties = run.instances.emplace_back(torvin::cli::DeliveredInstance{kClass, {}}).properties;
        properties.reserve(std::size(kProperties));
        for (const char* name : kProperties)
            properties.emplace_back(name, NVeltroTorvin20::TCIMValue(input.textPart()));
    }

    static std::ostringstream table, json, mof;
    torvin::cli::writeTable(emptied(table), runs, torvin::cli::TableStyle{});
    torvin::cli::writeJson(emptied(json), torvin::cli::SourceDescription{}, runs, {}, {});
    torvin::cli::writeMof(emptied(mof), runs);

    // What both outputs must give back, in the order they were written: each
    // property's name and its text made valid UTF-8.
    const std::size_t total = std::size(kProperties) * run.instances.size();
    std::vector<std::string_view> names;
    std::vector<std::string> texts;
    names.reserve(total);
    texts.reserve(total);
    for (const auto& instance : run.instances) {
        for (const auto& [name, value] : instance.properties) {
            names.push_back(name);
            texts.push_back(torvin::cli::validUtf8(value.GetString()));
        }
    }
    spfw::fuzz::expectJsonPropertyTexts(json.view(), names, texts);

    const auto read = spfw::test::readMofInstances(mof.view(), "mof output", schema);
    spfw::fuzz::expect(read.size() == run.instances.size(), "MOF output reads back another number of instances");
    std::size_t next = 0;
    for (const auto& instance : read) {
        spfw::fuzz::expect(instance.properties.size() == std::size(kProperties),
                           "MOF output reads back other properties");
        for (const auto& [name, back] : instance.properties) {
            spfw::fuzz::expect(name == names[next], "a property reads back renamed");
            spfw::fuzz::expect(back.GetType() == ECIMType::String && back.GetString() == texts[next],
                               "a MOF text reads back changed");
            ++next;
        }
    }
    return 0;
}
