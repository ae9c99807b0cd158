// torvin's writers on texts from outside: the table, the JSON document and
// MOF. Each takes any bytes without failing, and the MOF output read back
// gives the instances' texts (made valid UTF-8, as MOF holds only that).
#include <sstream>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "JsonOutput.h"
#include "MofOutput.h"
#include "TableOutput.h"
#include "Utf8Text.h"
#include "torvincore/MofInstances.h"
#include "torvincore/ObjectManager.h"

namespace {

const char* const kProperties[] = {"DeviceID", "Name", "Description"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const spfw::fuzz::InputHost inputHost;
    spfw::fuzz::FuzzInput input(data, size);
    torvin::cli::QueryRun run;
    run.classes = {"VeltroSG_TapeDrive"};
    const int count = 1 + input.byte() % 3;
    for (int i = 0; i < count; ++i) {
        torvin::cli::DeliveredInstance instance{"VeltroSG_TapeDrive", {}};
        for (const char* name : kProperties) {
            const auto bytes = input.part();
            instance.properties.emplace_back(name, NVeltroTorvin20::TCIMValue(std::string(bytes.begin(), bytes.end())));
        }
        run.instances.push_back(std::move(instance));
    }
    const std::vector<torvin::cli::QueryRun> runs = {run};

    std::ostringstream table, json, mof;
    torvin::cli::writeTable(table, runs, torvin::cli::TableStyle{});
    torvin::cli::writeJson(json, torvin::cli::RunSource{}, runs, {}, {});
    torvin::cli::writeMof(mof, runs);

    const auto read =
        torvin::core::readMofInstances(mof.str(), "mof output", torvin::core::ObjectManager::instance().schema());
    spfw::fuzz::expect(read.size() == run.instances.size(), "MOF output reads back another number of instances");
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto& written = run.instances[i].properties;
        spfw::fuzz::expect(read[i].properties.size() == written.size(), "MOF output reads back other properties");
        for (std::size_t p = 0; p < written.size(); ++p) {
            spfw::fuzz::expect(read[i].properties[p].first == written[p].first, "a property reads back renamed");
            spfw::fuzz::expect(
                read[i].properties[p].second.ToString() == torvin::cli::validUtf8(written[p].second.ToString()),
                "a MOF text reads back changed");
        }
    }
    return 0;
}
