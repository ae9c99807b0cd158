/*
 * Answers a plug-in's questions about files, folders and network drivers from one of three
 * sources: a live directory tree, a record, or nothing. The serve functions choose the source, and
 * the TMachine methods look up which one is set and pass the question on, all under one mutex.
 * Live answers are noted as they are given, so that liveMachineReads can return a record which
 * serveRecordedMachine replays with the same outcomes. Things that are absent are not noted, since
 * a failed lookup in the record says the same.
 */
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <variant>

#include "NetDriverQuery.h"
#include "torvin/TMachine.h"
#include "torvincore/MachineSource.h"
#include "torvincore/RegularFile.h"

namespace torvin::core {

namespace {

using NVeltroTorvin20::EMachineStatus;
using NVeltroTorvin20::TMachineFile;
using NVeltroTorvin20::TMachineFolder;
using NVeltroTorvin20::TNetDriverInfo;

// root is put before each path asked for; reads grows with every file, folder or driver that was
// answered or could not be read, and starts empty with each serveLiveMachine call.
struct LiveMachine {
    std::filesystem::path root;
    MachineRecord reads;
};

// lock guards both other members. It is not recursive and is held while onProblem runs, so a
// handler must not call back into TMachine or the functions that set or read the source.
struct MachineState {
    std::mutex lock;
    std::variant<std::monostate, LiveMachine, MachineRecord> source;
    MachineProblemHandler onProblem;
};

// A function-local static is made at the first call, so the state is ready even for code that runs
// during static initialisation.
MachineState& state() {
    static MachineState machine;
    return machine;
}

}  // namespace

// Accepts only relative paths made of plain steps, because the live source appends them to its
// root. "sys/class" is checked as "sys" (0 to 3), then "class" (4 to 9), and the start of 10 ends
// the loop. "a//b" fails on its empty step and "a/../b" on "..".
bool isMachinePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view step(path.data() + start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

void tell(MachineState& machine, const std::string& source, const std::string& reason) {
    if (machine.onProblem) machine.onProblem(source, reason);
}

bool isAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

TMachineFile readLive(MachineState& machine, LiveMachine& live, const std::string& path, std::size_t maxBytes) {
    const std::filesystem::path file = live.root / path;
    RegularFile in(file);
    std::string bytes;
    // Absence has to be sorted out first: it is an ordinary answer, neither recorded nor reported
    // as a problem.
    if (!in.isOpen() && isAbsence(in.error())) return {};
    // A sysfs attribute that has no value refuses the read: the kernel's
    // wwid of a disk without an identification descriptor says EINVAL, others
    // say ENODATA. Neither is a file that could not be read.
    const bool read = in.read(0, maxBytes, bytes);
    if (!read && (in.error() == EINVAL || in.error() == ENODATA)) return {};
    // A file that did not open and one whose read failed both end here, with the reason in
    // problem(). The reason is recorded too, so a replay finds the file unreadable again.
    if (!read) {
        live.reads.files[path] = RecordedFile{"", in.problem()};
        tell(machine, file.string(), in.problem());
        return {EMachineStatus::unreadable, ""};
    }
    // The record takes its copy before the bytes are moved into the answer. A later read of the
    // same path replaces this entry.
    live.reads.files[path] = RecordedFile{bytes, std::nullopt};
    return {EMachineStatus::ok, std::move(bytes)};
}

TMachineFolder listLive(MachineState& machine, LiveMachine& live, const std::string& path) {
    const std::filesystem::path folder = live.root / path;
    std::error_code ec;
    std::filesystem::directory_iterator entries(folder, ec);
    TMachineFolder listed{EMachineStatus::ok, {}};
    // An error from opening the folder or from a step within it ends the loop and stays in ec, so
    // the checks below cover both. Names gathered before an error are dropped.
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        listed.names.push_back(entries->path().filename().string());
    }
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return {};
    if (ec) {
        live.reads.folders[path] = RecordedFolder{{}, ec.message()};
        tell(machine, folder.string(), ec.message());
        return {EMachineStatus::unreadable, {}};
    }
    // Directory order is unspecified; sorting makes the answer and the record repeatable.
    std::sort(listed.names.begin(), listed.names.end());
    live.reads.folders[path] = RecordedFolder{listed.names, std::nullopt};
    return listed;
}

// A path the record lacks gets the same default answer as a file absent on a live machine. The cap
// applies here as well: ten recorded bytes with a maxBytes of 4 give the first four. Recorded
// errors are not passed to the problem handler.
TMachineFile readRecorded(const MachineRecord& record, const std::string& path, std::size_t maxBytes) {
    const auto found = record.files.find(path);
    if (found == record.files.end()) return {};
    if (found->second.error) return {EMachineStatus::unreadable, ""};
    return {EMachineStatus::ok, found->second.bytes.substr(0, maxBytes)};
}

TMachineFolder listRecorded(const MachineRecord& record, const std::string& path) {
    const auto found = record.folders.find(path);
    if (found == record.folders.end()) return {};
    if (found->second.error) return {EMachineStatus::unreadable, {}};
    std::vector<std::string> names = found->second.names;
    // Sorts a copy, so that names recorded in any order are listed as a live folder would be.
    std::sort(names.begin(), names.end());
    return {EMachineStatus::ok, std::move(names)};
}

TNetDriverInfo driverInfo(EMachineStatus status, const RecordedNetDriver& answer) {
    if (status != EMachineStatus::ok) return {status, "", "", "", ""};
    return {status, answer.driver, answer.version, answer.firmwareVersion, answer.busInfo};
}

}  // namespace

void serveLiveMachine(const std::filesystem::path& root) {
    std::lock_guard guard(state().lock);
    state().source = LiveMachine{root, {}};
}

void serveRecordedMachine(MachineRecord record) {
    std::lock_guard guard(state().lock);
    state().source = std::move(record);
}

void serveNoMachine() {
    std::lock_guard guard(state().lock);
    state().source = std::monostate{};
}

// Returns a copy taken under the lock, which later reads do not change; it is empty unless a live
// machine is being served.
MachineRecord liveMachineReads() {
    std::lock_guard guard(state().lock);
    const auto* live = std::get_if<LiveMachine>(&state().source);
    return live != nullptr ? live->reads : MachineRecord{};
}

void setMachineProblemHandler(MachineProblemHandler handler) {
    std::lock_guard guard(state().lock);
    state().onProblem = std::move(handler);
}

}  // namespace torvin::core

namespace NVeltroTorvin20 {

using torvin::core::LiveMachine;
using torvin::core::MachineRecord;
using torvin::core::state;

TMachineFile TMachine::ReadFile(const std::string& path, std::size_t maxBytes) {
    if (!torvin::core::isMachinePath(path)) return {};
    maxBytes = std::min(maxBytes, kMaxFileBytes);
    // Held for the whole read, so live reads run one at a time and the source cannot be replaced
    // under the pointer taken from it.
    std::lock_guard guard(state().lock);
    if (auto* live = std::get_if<LiveMachine>(&state().source)) return readLive(state(), *live, path, maxBytes);
    if (auto* record = std::get_if<MachineRecord>(&state().source)) {
        return torvin::core::readRecorded(*record, path, maxBytes);
    }
    return {};
}

TMachineFolder TMachine::ListFolder(const std::string& path) {
    if (!torvin::core::isMachinePath(path)) return {};
    std::lock_guard guard(state().lock);
    if (auto* live = std::get_if<LiveMachine>(&state().source)) return listLive(state(), *live, path);
    if (auto* record = std::get_if<MachineRecord>(&state().source)) return torvin::core::listRecorded(*record, path);
    return {};
}

TNetDriverInfo TMachine::NetDriverInfo(const std::string& name) {
    std::lock_guard guard(state().lock);
    auto& machine = state();
    const std::string source = "network interface " + name;
    if (auto* live = std::get_if<LiveMachine>(&machine.source)) {
        EMachineStatus status = EMachineStatus::absent;
        // The name goes to the running system's driver query and not through live->root;
        // queryNetDriver makes its own checks on it and sets status.
        torvin::core::RecordedNetDriver answer = torvin::core::queryNetDriver(name, status);
        if (status != EMachineStatus::absent) live->reads.netDrivers[name] = answer;
        if (status == EMachineStatus::unreadable) tell(machine, source, answer.error.value_or(""));
        return torvin::core::driverInfo(status, answer);
    }
    if (auto* record = std::get_if<MachineRecord>(&machine.source)) {
        const auto found = record->netDrivers.find(name);
        if (found == record->netDrivers.end()) return {};
        return torvin::core::driverInfo(found->second.error ? EMachineStatus::unreadable : EMachineStatus::ok, found->second);
    }
    return {};
}

}  // namespace NVeltroTorvin20
