#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "spdriver/SPLibrary.h"

namespace torvin::spdriver {

// The three dot-command list buffers; a null buffer from the caller is empty.
using DotCommandLists = std::array<std::span<std::uint8_t>, 3>;

// Where SPLibrary's answers come from: the simulated server or a live SP.
// SPLibrary has checked the caller's pointers and sizes before a call gets
// here, and records the call in the trace afterwards.
class Backend {
public:
    virtual ~Backend() = default;

    // False: GetSplibraryInstance returns null.
    virtual bool hasLibrary() = 0;
    virtual bool isDotcommand() = 0;
    virtual bool checkSPComm() = 0;
    virtual bool isOsric() = 0;
    virtual bool isPellStop() = 0;
    virtual bool isRooklibrary() = 0;
    virtual bool IsBMCMachine() = 0;
    virtual bool IsIPMIDriversPresent() = 0;
    virtual bool IsQBMCMachine() = 0;
    virtual int discoverSPs() = 0;
    virtual int GetNumberBMCNode() = 0;

    // Writes at most answer.size() bytes; on true `length` is the SP's length.
    virtual bool sendDotCommand(const NVeltroTorvin20::dotCmd& command, int node, std::span<std::uint8_t> answer,
                                int& length) = 0;
    virtual bool buildDotCommandList(const DotCommandLists& lists) = 0;
    // path: the component path as given, at least four elements.
    virtual int getComponentdotCmdList(std::span<const std::uint8_t> path, const DotCommandLists& lists) = 0;
    // buffer: the caller's whole buffer; its first requestLength bytes are the
    // request. On true the response is in buffer and `length` at most its size.
    virtual bool sendIPMICommand(std::span<std::uint8_t> buffer, std::size_t requestLength, int& length, bool flag) = 0;
    virtual bool sendOsricCommand(const NVeltroTorvin20::OsricCmd& command,
                                  std::span<std::uint8_t, NVeltroTorvin20::SPLibrary::kOsricAnswerSize> answer,
                                  int& length) = 0;
};

// The backend SPLibrary answers from; a simulated server of kind none until
// the host program installs another.
Backend& activeBackend();
void installBackend(std::unique_ptr<Backend> backend);
// Hands the active backend to a caller that wraps it; a server of kind none
// answers until installBackend is called again.
std::unique_ptr<Backend> releaseBackend();

}  // namespace torvin::spdriver
