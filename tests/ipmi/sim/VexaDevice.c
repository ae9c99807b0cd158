/*
 * An ipmi_sim module that plays the Vexa card's controller behind Master
 * Write-Read (NetFn App, command 52h): private bus 2 (bus byte F5h), slave
 * 68h, which answers the write 1D 01 00 with its version text.
 *
 * The module's option string is the path of an answer file that the test
 * rewrites before each request: byte 0 is the completion code to return,
 * the bytes after it are what the device holds. The file is read on every
 * request. A request to another device, another write or a missing file is
 * a NAK on write (83h), as a bus without that device gives.
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <OpenIPMI/mcserv.h>
#include <OpenIPMI/msg.h>

enum {
    kNetFnApp = 0x06,
    kMasterWriteRead = 0x52,
    kBusByte = 0xF5,
    kSlave = 0x68,
    kNakOnWrite = 0x83,
    kBadLength = 0xC7,
    /* ipmi_sim's response buffer holds IPMI_SIM_MAX_MSG_LENGTH bytes. */
    kMaxData = IPMI_SIM_MAX_MSG_LENGTH - 1,
};

static const unsigned char kWritten[] = {0x1D, 0x01, 0x00};
static char answerPath[4096];

static void reply(unsigned char *rdata, unsigned int *rdata_len, unsigned char code) {
    rdata[0] = code;
    *rdata_len = 1;
}

static void handleMasterWriteRead(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len,
                                  void *cb_data) {
    (void)mc;
    (void)cb_data;
    if (msg->len < 3) {
        reply(rdata, rdata_len, kBadLength);
        return;
    }
    const unsigned int readCount = msg->data[2];
    if (msg->data[0] != kBusByte || msg->data[1] != kSlave || msg->len - 3 != sizeof kWritten ||
        memcmp(msg->data + 3, kWritten, sizeof kWritten) != 0) {
        reply(rdata, rdata_len, kNakOnWrite);
        return;
    }
    FILE *file = fopen(answerPath, "rb");
    if (file == NULL) {
        reply(rdata, rdata_len, kNakOnWrite);
        return;
    }
    unsigned char answer[1 + kMaxData];
    const size_t got = fread(answer, 1, sizeof answer, file);
    fclose(file);
    if (got == 0) {
        reply(rdata, rdata_len, kNakOnWrite);
        return;
    }
    if (answer[0] != 0) {
        reply(rdata, rdata_len, answer[0]);
        return;
    }
    /* The device sends what it holds, at most what was asked for. */
    unsigned int count = (unsigned int)(got - 1);
    if (count > readCount) count = readCount;
    rdata[0] = 0;
    memcpy(rdata + 1, answer + 1, count);
    *rdata_len = 1 + count;
}

int ipmi_sim_module_print_version(sys_data_t *sys, char *options) {
    (void)sys;
    (void)options;
    printf("vexa_device test module 1\n");
    return 0;
}

int ipmi_sim_module_init(sys_data_t *sys, char *options) {
    (void)sys;
    if (options == NULL || options[0] == '\0' || strlen(options) >= sizeof answerPath) return EINVAL;
    strcpy(answerPath, options);
    return ipmi_emu_register_cmd_handler(kNetFnApp, kMasterWriteRead, handleMasterWriteRead, NULL);
}
