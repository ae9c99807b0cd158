/*
 * Builds and installs an Ansible collection in a temporary folder, then runs Ansible commands
 * against that folder's configuration. The constructor writes the configuration first, because the
 * build and install already go through run(), which points Ansible at it. play() adds timing and
 * JSON parsing on top of run(), and the query methods of the result walk the parsed plays, tasks
 * and hosts.
 */
#include "AnsibleWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>

namespace spfw::test {

using nlohmann::json;

json PlaybookRun::hostResult(const std::string& task, const std::string& host) const {
    json found;
    for (const json& play : output["plays"]) {
        for (const json& t : play["tasks"]) {
            // No break here: a later match overwrites an earlier one. Without a match the result
            // stays JSON null.
            if (t["task"]["name"] == task && t["hosts"].contains(host)) found = t["hosts"][host];
        }
    }
    return found;
}

double PlaybookRun::torvinSeconds(const std::string& task) const {
    double seconds = 0;
    for (const json& play : output["plays"]) {
        for (const json& t : play["tasks"]) {
            if (t["task"]["name"] != task) continue;
            // A host whose result lacks the field adds zero.
            for (const auto& [host, result] : t["hosts"].items()) seconds += result.value("torvin_seconds", 0.0);
        }
    }
    return seconds;
}

AnsibleWorkspace::AnsibleWorkspace(int forks) {
    const std::string d = dir().string();
    dir_.writeText("ansible.cfg",
                   "[defaults]\n"
                   "forks = " +
                       std::to_string(forks) +
                       "\n"
                       "gathering = explicit\n"
                       "fact_caching = jsonfile\n"
                       "fact_caching_connection = " +
                       d +
                       "/facts\n"
                       "stdout_callback = json\n"
                       "collections_path = " +
                       d +
                       "/collections\n"
                       "local_tmp = " +
                       d +
                       "/tmp\n"
                       "remote_tmp = " +
                       d +
                       "/tmp-hosts\n"
                       "interpreter_python = " SPFW_SYSTEM_PYTHON
                       "\n"
                       "host_key_checking = False\n"
                       "retry_files_enabled = False\n"
                       "nocolor = True\n");
    const auto built =
        run({SPFW_ANSIBLE_GALAXY, "collection", "build", SPFW_COLLECTION_DIR, "--output-path", d + "/dist"});
    if (built.exitCode != 0) {
        problem_ = "ansible-galaxy collection build failed: " + built.out + built.err;
        // Leaves ready_ false, so a caller must check ready() before playing anything.
        return;
    }
    // The archive name carries the collection's version, so a version change has to be made here
    // too.
    const auto installed = run({SPFW_ANSIBLE_GALAXY, "collection", "install", d + "/dist/torvin-fleet-1.0.0.tar.gz",
                                "-p", d + "/collections"});
    if (installed.exitCode != 0) {
        problem_ = "ansible-galaxy collection install failed: " + installed.out + installed.err;
        return;
    }
    ready_ = true;
}

TorvinResult AnsibleWorkspace::run(std::vector<std::string> argv, const std::vector<std::string>& environment) const {
    // Through env, so that the settings reach Ansible alone and the test
    // process's own environment stays as it is.
    argv.insert(argv.begin(), environment.begin(), environment.end());
    // Goes in front of the caller's settings, giving env, workspace settings, caller's settings,
    // command. As env applies assignments from left to right, a caller can override a workspace
    // setting.
    argv.insert(argv.begin(), {"/usr/bin/env", "ANSIBLE_CONFIG=" + (dir() / "ansible.cfg").string(),
                               "ANSIBLE_HOME=" + (dir() / "home").string(), "HOME=" + dir().string()});
    return runProgram(argv);
}

PlaybookRun AnsibleWorkspace::play(const std::string& playbook, const std::filesystem::path& inventory,
                                   const std::vector<std::string>& extraArgs,
                                   const std::vector<std::string>& environment) const {
    std::vector<std::string> argv{SPFW_ANSIBLE_PLAYBOOK, "-i", inventory.string(), playbook};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    const auto start = std::chrono::steady_clock::now();
    // The braces follow the member order result, seconds, output. The time is filled in afterwards
    // and covers the whole process, its start-up included.
    PlaybookRun played{run(argv, environment), 0, nlohmann::json::object()};
    played.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    try {
        played.output = json::parse(played.result.out);
    } catch (const json::exception& e) {
        // Records a failure without throwing, so the caller still gets the exit code and both
        // output streams.
        ADD_FAILURE() << "ansible-playbook printed no JSON: " << e.what() << "\n"
                      << played.result.out << played.result.err;
    }
    return played;
}

}  // namespace spfw::test
