/*
 * Puts an IPMI session in front of another backend: the IPMI send has its own implementation here,
 * while the remaining calls go to the wrapped backend with arguments and results unchanged.
 */
#pragma once
#include <memory>
#include <optional>

#include "Backend.h"
#include "IpmiSession.h"

namespace torvin::spdriver {

// Sends IPMI requests through a real IPMI session (LAN or the kernel's
// device) and lets another backend answer everything else, IsBMCMachine too
// unless the owner knows better.
class IpmiBackend final : public Backend {
public:
    // bmcMachine empty: the other backend's answer.
    IpmiBackend(std::unique_ptr<Backend> other, std::shared_ptr<IpmiSession> session, std::optional<bool> bmcMachine);

    bool hasLibrary() override { return other_->hasLibrary(); }
    bool isDotcommand() override { return other_->isDotcommand(); }
    bool checkSPComm() override { return other_->checkSPComm(); }
    bool isOsric() override { return other_->isOsric(); }
    bool isPellStop() override { return other_->isPellStop(); }
    bool isRooklibrary() override { return other_->isRooklibrary(); }
    // An override of false counts as an answer; just an empty one defers to the other backend. The
    // argument of value_or is evaluated first either way, so the other backend is asked even when
    // its answer is not used.
    bool IsBMCMachine() override { return bmcMachine_.value_or(other_->IsBMCMachine()); }
    bool IsIPMIDriversPresent() override { return other_->IsIPMIDriversPresent(); }
    bool IsQBMCMachine() override { return other_->IsQBMCMachine(); }
    int discoverSPs() override { return other_->discoverSPs(); }
    int GetNumberBMCNode() override { return other_->GetNumberBMCNode(); }
    bool sendDotCommand(const NVeltroTorvin20::dotCmd& command, int node, std::span<std::uint8_t> answer,
                        int& length) override {
        return other_->sendDotCommand(command, node, answer, length);
    }
    bool buildDotCommandList(const DotCommandLists& lists) override { return other_->buildDotCommandList(lists); }
    int getComponentdotCmdList(std::span<const std::uint8_t> path, const DotCommandLists& lists) override {
        return other_->getComponentdotCmdList(path, lists);
    }
    bool sendIPMICommand(std::span<std::uint8_t> buffer, std::size_t requestLength, int& length, bool flag) override;
    bool sendOsricCommand(const NVeltroTorvin20::OsricCmd& command,
                          std::span<std::uint8_t, NVeltroTorvin20::SPLibrary::kOsricAnswerSize> answer,
                          int& length) override {
        return other_->sendOsricCommand(command, answer, length);
    }

private:
    // Owned here and used by the forwarding methods without a null check, so it must be set for
    // the whole life of this object.
    std::unique_ptr<Backend> other_;
    // Shared ownership: the session lives at least as long as this backend holds it, whoever else
    // lets go of it.
    std::shared_ptr<IpmiSession> session_;
    std::optional<bool> bmcMachine_;
};

}  // namespace torvin::spdriver
