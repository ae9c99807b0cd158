#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunTorvin.h"
#include "TempDir.h"

namespace spfw::test {

struct PlaybookRun {
    TorvinResult result;
    double seconds = 0;
    nlohmann::json output;  // what the json callback printed
    // The result a host had in the task of that name (the last such task).
    nlohmann::json hostResult(const std::string& task, const std::string& host) const;
    // What torvin_facts says torvin took, added up over the hosts of a task.
    double torvinSeconds(const std::string& task) const;
};

// Ansible set up in a folder of its own: the collection of ansible/ built
// with ansible-galaxy and installed there, an ansible.cfg that keeps every
// temporary file, the fact cache and the collections in the folder, results
// printed by the json callback.
class AnsibleWorkspace {
public:
    explicit AnsibleWorkspace(int forks);

    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
    // Whether the collection built and installed; problem() says why not.
    bool ready() const { return ready_; }
    const std::string& problem() const { return problem_; }

    // A command of Ansible's (ansible-playbook, ansible-doc) with this
    // workspace's configuration.
    TorvinResult run(std::vector<std::string> argv, const std::vector<std::string>& environment = {}) const;
    // ansible-playbook on an inventory, timed; `environment` as NAME=VALUE.
    PlaybookRun play(const std::string& playbook, const std::filesystem::path& inventory,
                     const std::vector<std::string>& extraArgs = {},
                     const std::vector<std::string>& environment = {}) const;

private:
    TempDir dir_{"spfw-fleet"};
    bool ready_ = false;
    std::string problem_;
};

}  // namespace spfw::test
