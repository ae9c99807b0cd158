#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "spdriver/Export.h"

namespace NVeltroTorvin20 {

// One dot-command request: a path of one byte per element (4.3.5.6.1 is the
// bytes 4, 3, 5, 6, 1) and optional data bytes. The constructor copies both;
// a negative length counts as 0.
class SPDRIVER_API dotCmd {
public:
    dotCmd(std::uint8_t kind, int pathLength, int dataLength, const std::uint8_t* path, const std::uint8_t* data);
    ~dotCmd();

    std::uint8_t kind() const { return kind_; }
    std::span<const std::uint8_t> path() const { return {bytes(), pathLength_}; }
    std::span<const std::uint8_t> data() const { return {bytes() + pathLength_, dataLength_}; }

private:
    const std::uint8_t* bytes() const { return longBytes_.empty() ? shortBytes_.data() : longBytes_.data(); }

    std::uint8_t kind_;
    std::size_t pathLength_ = 0;
    std::size_t dataLength_ = 0;
    // The path, then the data. A command is a few bytes and is made for every
    // send, so it keeps them without a heap block of its own unless they are
    // more than shortBytes_ holds.
    std::array<std::uint8_t, 16> shortBytes_{};
    std::vector<std::uint8_t> longBytes_;
};

// One Osric request to a Quell service processor.
class SPDRIVER_API OsricCmd {
public:
    OsricCmd(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, const std::uint8_t* data,
             int dataLength, bool flag1, bool flag2);
    ~OsricCmd();

    const std::vector<std::uint8_t>& header() const { return header_; }
    const std::vector<std::uint8_t>& data() const { return data_; }
    bool flag1() const { return flag1_; }
    bool flag2() const { return flag2_; }

private:
    std::vector<std::uint8_t> header_;
    std::vector<std::uint8_t> data_;
    bool flag1_;
    bool flag2_;
};

// The service-processor library. Its answers come from the backend the host
// program configured (simulated from a profile, or live).
class SPDRIVER_API SPLibrary {
public:
    // The library object, never to be freed by the caller; null when the
    // configured server has no library.
    static SPLibrary* GetSplibraryInstance(int which);

    bool isDotcommand();
    bool checkSPComm();
    bool isOsric();
    bool isPellStop();
    bool isRooklibrary();
    bool IsBMCMachine();
    bool IsIPMIDriversPresent();
    bool IsQBMCMachine();
    int discoverSPs();
    int GetNumberBMCNode();

    // answer: caller's buffer of answerSize bytes; nothing is written past it.
    // On true, *length is the answer's length as the SP reports it.
    bool sendDotCommand(dotCmd* command, std::uint8_t* answer, int* length, int node, int answerSize);
    // Three caller-owned 4096-byte buffers.
    bool buildDotCommandList(std::uint8_t* list1, std::uint8_t* list2, std::uint8_t* list3);
    int getComponentdotCmdList(std::uint8_t* path, int pathLength, std::uint8_t* list1, std::uint8_t* list2,
                               std::uint8_t* list3);
    // buffer: `size` bytes holding the request; on true the response and its
    // length in *length (never more than size).
    bool sendIPMICommand(std::uint8_t* buffer, int* length, int size, bool flag);
    // answer: a 255-byte buffer. *length: the length of the text at offset 3.
    bool sendOsricCommand(OsricCmd* command, int* length, std::uint8_t* answer);

    static constexpr int kOsricAnswerSize = 255;
    static constexpr int kDotCommandListSize = 4096;
};

}  // namespace NVeltroTorvin20
