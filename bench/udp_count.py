#!/usr/bin/env python3
"""Relays UDP between one client and a BMC and counts the datagrams each way.

    udp_count.py LISTEN_PORT BMC_PORT COUNT_FILE

Listens on 127.0.0.1:LISTEN_PORT, passes every datagram to 127.0.0.1:BMC_PORT
and the answers back to the last sender; on SIGTERM writes "SENT ANSWERED" to
COUNT_FILE. For bench/fru-bmc.sh: the packets of one FRU inventory.
"""
import select
import signal
import socket
import sys

listen_port, bmc_port, count_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
local = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
local.bind(("127.0.0.1", listen_port))
upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
upstream.connect(("127.0.0.1", bmc_port))
counts = [0, 0]
client = None


def finish(*_):
    with open(count_file, "w") as out:
        out.write(f"{counts[0]} {counts[1]}\n")
    sys.exit(0)


signal.signal(signal.SIGTERM, finish)
while True:
    ready, _, _ = select.select([local, upstream], [], [])
    if local in ready:
        data, client = local.recvfrom(65536)
        upstream.send(data)
        counts[0] += 1
    if upstream in ready:
        try:
            data = upstream.recv(65536)
        except ConnectionRefusedError:
            continue
        if client is not None:
            local.sendto(data, client)
            counts[1] += 1
