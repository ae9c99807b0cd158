#!/usr/bin/env python3
"""check.py RESULTS: checks what torvin printed in the QEMU guest against the
guest's dmidecode, ipmitool and sysfs (scripts/test-guest.sh writes RESULTS,
one file a command). Prints one line a check; exits 1 when one failed."""
import json
import re
import subprocess
import sys
from pathlib import Path

results = Path(sys.argv[1])
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures.append(what)


def text(name):
    path = results / name
    return path.read_text(errors="replace") if path.exists() else ""


def exit_code(name):
    found = re.search(r"^exit (\d+)$", text(name + ".stderr"), re.M)
    return int(found.group(1)) if found else None


def document(name):
    try:
        return json.loads(text(name))
    except ValueError:
        return None


def instances(doc, cls=None):
    """The first query's instances as (class, {property: value}), in order."""
    return [(c, dict(properties)) for c, properties in ordered_instances(doc, cls)]


def ordered_instances(doc, cls=None):
    """The first query's instances as (class, [(property, value), ...]), both in delivery order."""
    if doc is None:
        return []
    found = [(i["class"], [(p["name"], p["value"]) for p in i["properties"]]) for i in doc["queries"][0]["instances"]]
    return [i for i in found if cls is None or i[0] == cls]


def same(what, got, want):
    """got equals want, and neither is empty: two empty sides prove nothing."""
    check(what, bool(want) and got == want, f"{got} vs {want}")


def dmidecode_fields(name):
    """The 'Key: value' lines of a dmidecode output."""
    return dict(re.findall(r"^\t([^:\t]+): (.*)$", text(name), re.M))


def ipmitool_frus(output):
    """ipmitool fru print: the devices that answered with FRU fields, by ID."""
    devices = {}
    for block in output.split("FRU Device Description : ")[1:]:
        head, _, body = block.partition("\n")
        found = re.match(r"(.*) \(ID (\d+)\)$", head.strip())
        fields = dict((k.strip(), v.strip()) for k, v in re.findall(r"^ ([^:]+): ?(.*)$", body, re.M))
        if found and fields:
            devices[int(found.group(2))] = (found.group(1), fields)
    return devices


for name in ["live.json", "live-neighbours.json", "capture", "replay.json", "replay-neighbours.json"]:
    check(f"torvin {name} exits 0", exit_code(name) == 0, text(name + ".stderr").strip())
live = document("live.json")
check("the live query prints a JSON document", live is not None, text("live.json")[:200])

# The BIOS element against SMBIOS type 0.
bios = dmidecode_fields("dmidecode-bios")
elements = instances(live, "VeltroSG_SystemBIOSElement")
check("one BIOS element", len(elements) == 1, str(elements))
if elements:
    element = elements[0][1]
    version_text = bios.get("Version", "")
    inner = re.search(r"\[(.*)\]", version_text)
    build, _, version = (inner.group(1) if inner else version_text).rpartition("-")
    month, day, year = bios.get("Release Date", "//").split("/")
    check("BIOS Manufacturer is the type 0 vendor", element.get("Manufacturer") == bios.get("Vendor"),
          f"{element.get('Manufacturer')!r} vs {bios.get('Vendor')!r}")
    check("BIOS Version and BuildNumber come from the type 0 version",
          (element.get("Version"), element.get("BuildNumber")) == (version, build),
          f"{element.get('Version')!r}/{element.get('BuildNumber')!r} vs {version_text!r}")
    check("BIOS ReleaseDate is the type 0 date", element.get("ReleaseDate") == f"{year}{month}{day}000000.000000+000",
          f"{element.get('ReleaseDate')!r} vs {bios.get('Release Date')!r}")
    check("BIOS LoadedStartingAddress is the type 0 address",
          element.get("LoadedStartingAddress") == int(bios.get("Address", "0"), 16),
          f"{element.get('LoadedStartingAddress')} vs {bios.get('Address')}")

# The machine type, from type 1, and the BMC, from type 38 and the kernel.
capture = document("cap.json") or {}
product = dmidecode_fields("dmidecode-system").get("Product Name", "")
model = re.search(r"-\[(\w{4})", product)
check("the machine type comes from the type 1 product name",
      model is not None and capture.get("machineType") == model.group(1), f"{capture.get('machineType')!r} vs {product!r}")
check("dmidecode shows the BMC (type 38)", "IPMI Device Information" in text("dmidecode-ipmi"))
sp = capture.get("sp", {})
check("torvin sees a BMC machine with IPMI drivers", sp.get("bmc") is True and sp.get("ipmiDrivers") is True, str(sp))

# The Vexa card's version: the module's answer, as ipmitool received it.
answer = bytes(int(b, 16) for b in text("ipmitool-mwr").split()).decode("latin-1")
expected_vexa = re.sub(r"[- \x00]", "", answer)
vexa = instances(live, "VeltroSG_Vexa")
check("the Vexa version is the card's answer", [v[1].get("Version") for v in vexa] == [expected_vexa],
      f"{vexa} vs ipmitool's {answer!r}")

# The BMC's FRU devices against ipmitool fru print.
neighbours = document("live-neighbours.json")
frus = {i[1].get("FRUDeviceID"): i[1] for i in instances(neighbours, "VeltroSG_IPMIFRU")}
expected_frus = ipmitool_frus(text("ipmitool-fru"))
same("the FRU devices are ipmitool's", sorted(frus), sorted(expected_frus))
check("FRU device 0, the BMC's own, is among them", 0 in frus, str(sorted(frus)))
same("the default live query carries the FRU devices", instances(live, "VeltroSG_IPMIFRU"),
     instances(neighbours, "VeltroSG_IPMIFRU"))
for device, (name, fields) in expected_frus.items():
    fru = frus.get(device, {})
    want = {
        "Name": name,
        "Manufacturer": fields.get("Product Manufacturer") or fields.get("Board Mfg", ""),
        "ProductName": fields.get("Product Name") or fields.get("Board Product", ""),
        "PartNumber": fields.get("Product Part Number") or fields.get("Board Part Number", ""),
        "SerialNumber": fields.get("Product Serial") or fields.get("Board Serial", ""),
    }
    got = {k: fru.get(k) for k in want}
    check(f"FRU device {device} has ipmitool's fields", got == want, f"{got} vs {want}")

# USB devices and the tape drive against sysfs.
usb = [line.split("|") for line in text("usb-sysfs").splitlines() if line]
got_usb = [i[1] for i in instances(neighbours, "VeltroSG_USBDevice")]
want_usb = [{"DeviceID": f"USB\\VID_{v.upper()}&PID_{p.upper()}\\{serial or name}",
             "Description": product or f"USB device {v}:{p}", "Manufacturer": maker}
            for name, v, p, serial, maker, product in usb]
same("the USB devices are sysfs's", got_usb, want_usb)
tapes = [line.split("|") for line in text("tape-sysfs").splitlines() if re.match(r"st\d+\|", line)]
got_tapes = [i[1] for i in instances(neighbours, "VeltroSG_TapeDrive")]
want_tapes = [{"DeviceID": f"SCSI\\SEQUENTIAL&VEN_{vendor.rstrip()}&PROD_{model.rstrip()}&REV_{rev.rstrip()}\\{scsi}",
               "Name": f"/dev/{st}", "Description": f"{vendor.strip()} {model.strip()}"}
              for st, scsi, vendor, model, rev in tapes]
same("the tape drives are sysfs's", got_tapes, want_tapes)

# The firmware the second plug-in reports (Torvin_SoftwareIdentity), each
# source against the peer an engineer runs for it. Every check needs the
# peer's value to be there, so that both sides empty fail.
def firmware(doc):
    return {i[1].get("InstanceID"): i[1] for i in instances(doc, "Torvin_SoftwareIdentity")}


def colon_fields(name):
    """'Key : value' or 'Key: value' lines of a peer's output, blanks trimmed."""
    return {k: v.strip() for k, v in re.findall(r"^[ \t]*([^:\n]+?)[ \t]*:[ \t]*(.*)$", text(name), re.M)}


def check_firmware_keys(live):
    ids = [i[1].get("InstanceID") for i in instances(live, "Torvin_SoftwareIdentity")]
    check("every firmware has its own InstanceID", bool(ids) and len(ids) == len(set(ids)), str(ids))


def check_bmc_firmware(live):
    mc = colon_fields("ipmitool-mc")
    bmc = firmware(live).get("bmc", {})
    check("the BMC firmware is ipmitool mc info's", bool(mc.get("Firmware Revision")) and
          bmc.get("VersionString") == mc.get("Firmware Revision"), f"{bmc} vs {mc}")
    product = mc.get("Product ID", "").split(" ")[0]
    want = {"IPMIVersion": mc.get("IPMI Version"), "ManufacturerID": int(mc.get("Manufacturer ID", "-1")),
            "ProductID": int(product) if product.isdigit() else -1}
    got = {k: bmc.get(k) for k in want}
    check("the BMC's IPMI version, manufacturer and product are ipmitool's", got == want, f"{got} vs {want}")


def check_nvme_firmware(live):
    ctrl = document("nvme-id-ctrl.json") or {}
    sysfs = dict(line.split("=", 1) for line in text("nvme-sysfs").splitlines() if "=" in line)
    serial, model, revision = (str(ctrl.get(k, "")).strip() for k in ("sn", "mn", "fr"))
    nvme = firmware(live).get("nvme:" + serial, {})
    check("nvme id-ctrl names the controller QEMU was given", serial == "NVME0042", str(ctrl)[:200])
    check("the NVMe firmware is nvme id-ctrl's and sysfs's",
          bool(revision) and nvme.get("VersionString") == revision == sysfs.get("firmware_rev", "").strip(),
          f"{nvme} vs id-ctrl {revision!r}, sysfs {sysfs}")
    got = (nvme.get("ElementName"), nvme.get("DeviceSerialNumber"), nvme.get("DeviceBusAddress"))
    want = (model + " firmware", serial, sysfs.get("address", "").strip())
    check("the NVMe controller's model, serial and address are nvme id-ctrl's and sysfs's", got == want,
          f"{got} vs {want}")


def sg_inq_disk(name):
    fields = colon_fields("sg_inq-" + name)
    wwn = re.search(r"designator_type: NAA.*?\[0x([0-9a-f]{16})\]", text("sg_inq-" + name + "-wwn"), re.S)
    return fields, ("naa." + wwn.group(1)) if wwn else ""


def check_disk_firmware(live):
    found = firmware(live)
    # QEMU's ver= and serial= of each disk, in SCSI ID order.
    configured = {"DISK0042": "2.5+", "DISK0043": "1.07"}
    seen = {}
    for name in text("disks").split():
        fields, wwn = sg_inq_disk(name)
        serial = fields.get("Unit serial number", "")
        disk = found.get("disk:" + (wwn or serial), {})
        seen[serial] = disk.get("VersionString")
        want = {"VersionString": fields.get("Product revision level"), "Manufacturer": fields.get("Vendor identification"),
                "ElementName": f"{fields.get('Vendor identification')} {fields.get('Product identification')} firmware",
                "DeviceSerialNumber": serial, "DeviceName": name}
        got = {k: disk.get(k) for k in want}
        check(f"disk {name} is sg_inq's", bool(fields.get("Product revision level")) and got == want, f"{got} vs {want}")
    check("the disks' firmware revisions are the ver= QEMU was given", seen == configured, f"{seen} vs {configured}")


def check_nic_firmware(live):
    nic = colon_fields("ethtool-eth0")
    adapter = firmware(live).get("net:" + nic.get("bus-info", ""), {})
    check("ethtool -i names the e1000e adapter", nic.get("driver") == "e1000e" and bool(nic.get("bus-info")), str(nic))
    got = (adapter.get("VersionString"), adapter.get("DriverName"), adapter.get("DeviceName"))
    want = (nic.get("firmware-version"), nic.get("driver"), "eth0")
    check("the network adapter's firmware is ethtool -i's", bool(nic.get("firmware-version")) and got == want,
          f"{got} vs {want}")


check_firmware_keys(live)
check_bmc_firmware(live)
check_nvme_firmware(live)
check_disk_firmware(live)
check_nic_firmware(live)


# Every memory slot (Torvin_PhysicalMemory, SMBIOS type 17) against dmidecode
# -t 17: each field torvin has is dmidecode's line for it, and each line
# dmidecode prints for those fields torvin has (an empty slot has no speed,
# maker or numbers on either side).
MEMORY_FIELDS = {"ElementName": "Locator", "BankLabel": "Bank Locator", "Size": "Size", "MemoryTypeText": "Type",
                 "SpeedText": "Speed", "Manufacturer": "Manufacturer", "SerialNumber": "Serial Number",
                 "AssetTag": "Asset Tag", "PartNumber": "Part Number"}
SIZE_UNITS = {"kB": 10, "MB": 20, "GB": 30, "TB": 40}


def dmidecode_records(name):
    """dmidecode's records as {handle: {field: value}}."""
    records = {}
    for block in re.split(r"^(?=Handle 0x)", text(name), flags=re.M):
        found = re.match(r"Handle (0x[0-9A-F]{4}), DMI type \d+", block)
        if found:
            records[found.group(1)] = dict(re.findall(r"^\t([^:\t]+): (.*)$", block, re.M))
    return records


def check_memory(live):
    slots = dmidecode_records("dmidecode-memory")
    modules = {i[1].get("Tag"): i[1] for i in instances(live, "Torvin_PhysicalMemory")}
    same("the memory slots are dmidecode's", sorted(modules), sorted(slots))
    check("the guest has the three slots it was given", len(slots) == 3, str(sorted(slots)))
    for handle, fields in slots.items():
        module = modules.get(handle, {})
        want = {p: fields[f] for p, f in MEMORY_FIELDS.items() if f in fields}
        got = {p: module[p] for p in MEMORY_FIELDS if p in module}
        check(f"memory {handle} ({fields.get('Locator')}) is dmidecode's", bool(want) and got == want,
              f"{got} vs {want}")
        count, _, unit = fields.get("Size", "").partition(" ")
        capacity = int(count) << SIZE_UNITS[unit] if count.isdigit() and unit in SIZE_UNITS else None
        check(f"memory {handle}'s Capacity is its size in bytes", module.get("Capacity") == capacity,
              f"{module.get('Capacity')} vs {fields.get('Size')!r}")
    return slots


memory_slots = check_memory(live)

# What an engineer asks the guest for: one live query shows spfirmwarevpd's
# classes and, beside them, the BMC, disk, NVMe and NIC firmware and every
# memory slot; its table shows each module's locator, maker, part and serial
# number on the module's own line.
live_classes = {c for c, _ in instances(live)}
check("the live query delivers both plug-ins' classes",
      "VeltroSG_SystemBIOSElement" in live_classes and "Torvin_SoftwareIdentity" in live_classes, str(live_classes))
kinds = {key.split(":")[0] for key in firmware(live)}
check("the live query shows the BMC, disk, NVMe and NIC firmware", {"bmc", "disk", "nvme", "net"} <= kinds, str(kinds))
check("the table run exits 0", exit_code("live.table") == 0, text("live.table.stderr").strip())
table_lines = text("live.table").splitlines()
for handle, fields in memory_slots.items():
    wanted = [fields.get(f, "").strip() for f in ("Locator", "Manufacturer", "Part Number", "Serial Number")]
    check(f"the table shows memory {handle}'s locator, maker, part and serial number on one line",
          any(all(w in line for w in wanted) for line in table_lines), f"{wanted} in\n" + text("live.table")[:3000])

# The capture: its replay delivers what the live run delivered; its dump is
# read by dmidecode with the guest's entry point.
same("the replay delivers the live run's instances, in order", ordered_instances(document("replay.json")),
     ordered_instances(live))
same("the replay delivers the live run's neighbours, in order", ordered_instances(document("replay-neighbours.json")),
     ordered_instances(neighbours))
check("the live run names no host: the guest's kernel has none", live is not None and live["source"]["hostName"] is None,
      str(live and live["source"]))
dump = results / "cap.smbios.bin"
dump_version = subprocess.run(["dmidecode", "--from-dump", str(dump), "-t", "0"], capture_output=True, text=True).stdout
live_version = re.search(r"^SMBIOS .* present\.$", text("dmidecode-bios"), re.M)
check("the capture keeps the 64-bit entry point", dump.read_bytes()[:5] == b"_SM3_" and live_version is not None and
      live_version.group(0) in dump_version, dump_version[:200])

# The sanitized capture: no serial number and no UUID of the machine is left.
# Every serial number dmidecode shows (types 1, 2, 3, 4 and 17), the UUID, the
# FRU devices' serials, the serials of USB devices (a root hub's "serial" is
# its bus name).
secrets = set(re.findall(r"^\t(?:Serial Number|UUID): (.*)$", text("dmidecode-all"), re.M))
secrets |= {v for _, fields in expected_frus.values() for k, v in fields.items() if "Serial" in k}
secrets |= {line.split("|")[3] for line in text("usb-sysfs").splitlines() if not line.startswith("usb")}
secrets.add(str((document("nvme-id-ctrl.json") or {}).get("sn", "")).strip())
for disk in text("disks").split():
    fields, wwn = sg_inq_disk(disk)
    secrets |= {fields.get("Unit serial number", ""), wwn[4:]}
secrets = {s for s in secrets if len(s) >= 4 and s not in ("Not Specified", "Not Present")}
check("the machine has serial numbers to hide", len(secrets) >= 6, str(secrets))
sanitized_dump = subprocess.run(["dmidecode", "--from-dump", str(results / "sanitized.smbios.bin")],
                                capture_output=True, text=True).stdout
for secret in sorted(secrets):
    check(f"the sanitized capture holds no {secret!r}",
          secret not in text("sanitized.json") and secret not in sanitized_dump and secret not in text("sanitized-replay.json"))
check("the sanitized capture replays", exit_code("sanitized-replay.json") == 0, text("sanitized-replay.json.stderr"))


# The failure modes: each live run exits 4 and names what it could not read;
# its capture says and records the same, and the replay ends as the live run.
VEXA_DEFAULT = "the version 1.3.11.37 is the plug-in's default, not the card's: "


def problems_of(name):
    doc = document(name)
    return doc.get("problems") if isinstance(doc, dict) else None


def check_failure_mode(prefix, expected):
    """expected: (source, reason or None for any, or a callable) pairs the live run's problems must hold."""
    live_run = f"{prefix}-live.json"
    problems = problems_of(live_run) or []
    check(f"{prefix}: the live run exits 4", exit_code(live_run) == 4, text(live_run + ".stderr").strip())
    for source, reason in expected:
        found = [p for p in problems if p["source"] == source and
                 (reason is None or (reason(p["reason"]) if callable(reason) else p["reason"] == reason))]
        check(f"{prefix}: the live run names {source}", bool(found), str(problems))
    for p in problems:
        line = f"torvin: {p['source']}: {p['reason']}"
        check(f"{prefix}: standard error names {p['source']}", line in text(live_run + ".stderr"), text(live_run + ".stderr"))
    captured = document(f"{prefix}-cap.json") or {}
    check(f"{prefix}: the capture exits 4", exit_code(f"{prefix}-capture") == 4, text(f"{prefix}-capture.stderr").strip())
    same(f"{prefix}: the capture records the live run's problems", captured.get("problems"), problems)
    replay_run = f"{prefix}-replay.json"
    check(f"{prefix}: the replay exits as the live run", exit_code(replay_run) == exit_code(live_run),
          f"{exit_code(replay_run)} vs {exit_code(live_run)}")
    same(f"{prefix}: the replay has the live run's problems", problems_of(replay_run), problems)
    same(f"{prefix}: the replay delivers the live run's instances, in order", ordered_instances(document(replay_run)),
         ordered_instances(document(live_run)))


check("non-root: the run exits 4", exit_code("nonroot-live.json") == 4, text("nonroot-live.json.stderr"))
nonroot = problems_of("nonroot-live.json") or []
check("non-root: reading the SMBIOS table takes root",
      any(p["reason"].startswith("reading the SMBIOS table takes root") for p in nonroot), str(nonroot))
check("non-root: the IPMI device cannot be opened",
      any(p["source"] == "IPMI device /dev/ipmi0" and p["reason"].startswith("cannot open") for p in nonroot), str(nonroot))

check("refusing: ipmitool sees the BMC refuse the card's request", "rsp=0xc1" in text("refusing-mwr.stderr"),
      text("refusing-mwr.stderr"))
check_failure_mode("refusing", [("VeltroSG_Vexa", VEXA_DEFAULT + "the BMC answered with completion code C1h: invalid command")])
check_failure_mode("stopped", [("VeltroSG_Vexa", lambda r: r.startswith(VEXA_DEFAULT)),
                               ("IPMI device /dev/ipmi0", None)])
check("no BMC: the kernel shows no IPMI device", "/dev/ipmi0" not in text("no-ipmi-device"), text("no-ipmi-device"))
check_failure_mode("nobmc", [("VeltroSG_Vexa", VEXA_DEFAULT + "this machine shows no IPMI device")])
check("no BMC: the default query leaves the FRU class out",
      "VeltroSG_IPMIFRU" not in ((document("nobmc-live.json") or {}).get("queries") or [{}])[0].get("classes", ["?"]),
      text("nobmc-live.json")[:300])

print(f"{len(failures)} of the checks failed" if failures else "every check passed")
sys.exit(1 if failures else 0)
