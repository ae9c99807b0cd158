#!/usr/bin/python
# Runs torvin and returns the firmware and parts of a server as facts.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: torvin_facts
short_description: Firmware and field-replaceable parts of a server, as facts
description:
  - Runs C(torvin query --format json) and returns what it delivers as C(ansible_facts.firmware).
  - On the managed host it reads that host (I(source=live)), an SMBIOS dump or a profile. For
    out-of-band collection it runs on the controller (C(delegate_to) C(localhost)) and sends the
    IPMI requests to the host's BMC (I(source=bmc)).
  - The module fails, with torvin's message, whenever torvin fails or a source could not be read;
    it never returns empty facts as a success.
  - The BMC password reaches torvin through its environment (C(TORVIN_BMC_PASSWORD)), never on a
    command line, and is not logged.
version_added: "1.0.0"
author:
  - The torvin developers
options:
  source:
    description:
      - What torvin reads. C(live) this machine (its SMBIOS table needs root, so use C(become)),
        C(dump) this machine with the SMBIOS table of I(dump), C(profile) the simulated server
        I(profile) describes, C(bmc) the server I(profile) describes with its IPMI requests sent
        to the BMC at I(bmc).
      - The source is always passed to torvin explicitly, whatever torvin's own default.
    type: str
    choices: [live, profile, dump, bmc]
    default: live
  profile:
    description:
      - The profile (JSON) of the server, for I(source=profile) and I(source=bmc). For a BMC it
        says what the machine is; C(torvin profile capture) on the server writes one.
    type: path
  dump:
    description:
      - A C(dmidecode --dump-bin) file, for I(source=dump).
    type: path
  bmc:
    description:
      - The BMC, C(HOST) or C(HOST:PORT) (default port 623), for I(source=bmc).
    type: str
  bmc_user:
    description:
      - The BMC user name, for I(source=bmc).
    type: str
  bmc_password:
    description:
      - The BMC user's password, for I(source=bmc); keep it in Ansible Vault.
    type: str
  bmc_cipher_suite:
    description:
      - The RMCP+ cipher suite of the BMC session, for I(source=bmc), as torvin's
        C(--bmc-cipher-suite) takes it. C(3) (RAKP-HMAC-SHA1, HMAC-SHA1-96, AES-CBC-128) every
        IPMI 2.0 BMC offers; C(17) (RAKP-HMAC-SHA256, HMAC-SHA256-128, AES-CBC-128) newer BMCs
        require. No suite without authentication and integrity is offered.
    type: int
    choices: [3, 17]
    default: 3
  classes:
    description:
      - The classes to ask for (C(torvin classes) lists them). Default, every class torvin's
        plug-ins serve.
      - They reach torvin after C(--), as names only; a class beginning with C(-) is refused, as
        are a I(profile), I(dump), I(bmc) or I(bmc_user) beginning with C(-), so that no value of
        an inventory can become an option of torvin.
    type: list
    elements: str
    default: []
  torvin:
    description:
      - The torvin program, a path or a name looked up on C(PATH).
    type: str
    default: torvin
  timeout:
    description:
      - Seconds torvin may run; past them it is stopped and the host fails, saying so.
    type: int
    default: 300
  out:
    description:
      - A folder on the controller for one file per host, C(HOST.json), holding torvin's document
        (without its log and its time, so that it changes only when the inventory does);
        C(torvin diff) compares two of them. The task reports changed only when the file changes;
        in check mode nothing is written. Default, no file.
    type: path
attributes:
  check_mode:
    support: full
    description: torvin only reads; in check mode the facts are set and no file is written.
  diff_mode:
    support: none
  facts:
    support: full
notes:
  - Read-only on the host.
  - With I(source=bmc) and C(delegate_to), the facts still belong to the host, not to the
    controller (C(delegate_facts) is false by default).
requirements:
  - torvin on the host that runs the module
'''

EXAMPLES = r'''
- name: Firmware of the host itself
  torvin.fleet.torvin_facts:
    source: live
  become: true

- name: Print the BIOS version
  ansible.builtin.debug:
    msg: "{{ inventory_hostname }} runs BIOS {{ ansible_facts.firmware.bios.version }}"

- name: Every DIMM's part and serial number
  ansible.builtin.debug:
    msg: "{{ item.name }}: {{ item.part_number }} {{ item.serial_number }}"
  loop: "{{ ansible_facts.firmware.dimms }}"

- name: Out-of-band, from the controller, through the host's BMC
  torvin.fleet.torvin_facts:
    source: bmc
    profile: "profiles/{{ inventory_hostname }}.json"
    bmc: "{{ bmc_address }}"
    bmc_user: "{{ bmc_user }}"
    bmc_password: "{{ vault_bmc_password }}"
    classes: [VeltroSG_Vexa, VeltroSG_IPMIFRU]
  delegate_to: localhost
'''

RETURN = r'''
ansible_facts:
  description: The facts set for the host.
  returned: success
  type: complex
  contains:
    firmware:
      description:
        - What torvin delivered. Every instance is a dictionary of its C(class) and its
          properties under snake_case names (C(Version) is C(version), C(SourceNode)
          C(source_node), C(FRUNumber) C(fru_number)); texts without the blanks and control
          characters around them, datetimes in ISO 8601 (C(2010-03-29T00:00:00+00:00)).
      type: complex
      contains:
        instances:
          description: Every instance in the order torvin delivered them.
          type: list
          elements: dict
        bios:
          description: The system BIOS (of node 1 on a server of several nodes; every node's is in I(instances)).
          type: dict
          returned: when the server has one
          sample: {"class": "VeltroSG_SystemBIOSElement", "source_node": 1, "name": "System BIOS",
                   "version": "1.05", "build_number": "D6E150AUS", "manufacturer": "Veltro",
                   "release_date": "2010-03-29T00:00:00+00:00"}
        diagnostics:
          description: The diagnostics firmware (node 1's).
          type: dict
          returned: when the server has it
        sp_main:
          description: The service processor's main firmware (node 1's).
          type: dict
          returned: when the server has it
        sp_boot_rom:
          description: The service processor's boot ROM (node 1's).
          type: dict
          returned: when the server has it
        sp_hardware:
          description: The service processor's hardware revision level (node 1's).
          type: dict
          returned: when the server has it
        vexa:
          description: The Vexa console card's firmware.
          type: dict
          returned: when the server has the card
        vpd:
          description: The vital product data of every field-replaceable part.
          type: list
          elements: dict
        dimms:
          description: The DIMMs among I(vpd).
          type: list
          elements: dict
          sample: [{"class": "VeltroSG_Vpd", "name": "DIMM 1", "vendor": "Samsung",
                    "part_number": "M470T5663QZ3-CE6", "serial_number": "7638D307"}]
        power_supplies:
          description: The power supplies among I(vpd).
          type: list
          elements: dict
        tape_drives:
          description: The firmware of the USB tape drives.
          type: list
          elements: dict
        ipmi_frus:
          description: The FRU devices the BMC reported (I(source=bmc) or live with a BMC).
          type: list
          elements: dict
        source:
          description: What torvin read (kind, path, host, torvin_version, host_name, time), as torvin reports it.
          type: dict
        problems:
          description: The sources torvin could not read, with the reasons; empty on success.
          type: list
          elements: dict
problems:
  description: The sources torvin could not read, with the reasons (also on failure).
  returned: always
  type: list
  elements: dict
cmd:
  description: The torvin command line that ran (it never holds the password).
  returned: always
  type: list
  elements: str
torvin_seconds:
  description: How long torvin ran, in seconds (what the host spent beside Ansible's own work).
  returned: always
  type: float
file:
  description: The host's file in I(out), when I(out) is given.
  returned: when out is given
  type: str
rc:
  description: torvin's exit code (0 success, 1 a query failed, 2 bad usage, 3 no plug-in, 4 a source could not be read).
  returned: always
  type: int
'''

import json
import os
import re
import subprocess
import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvin.fleet.plugins.module_utils.firmware import firmware_facts

SOURCE_ARGS = {
    'live': lambda p: ['--live'],
    'dump': lambda p: ['--smbios-dump', p['dump']],
    'profile': lambda p: ['--profile', p['profile']],
    'bmc': lambda p: ['--profile', p['profile'], '--bmc', p['bmc'], '--bmc-user', p['bmc_user'],
                      '--bmc-cipher-suite', str(p['bmc_cipher_suite'])],
}


# torvin copies log messages to standard error as "torvin: [core 0] ...";
# its verdicts (the failed query, the source it could not read) are the
# other lines.
LOG_COPY = re.compile(r'^torvin: \[\w+ \d+\] ')


def torvin_message(stderr, rc):
    lines = [line for line in stderr.splitlines() if line.strip()]
    verdicts = [line for line in lines if not LOG_COPY.match(line)]
    return '\n'.join(verdicts or lines) or 'torvin exited with %d' % rc


# The values that reach torvin's command line; none may begin with '-', so
# that an inventory variable can never become one of torvin's options (a
# plug-in to load, a file to write). Classes come after '--' as well.
OPERANDS = ('profile', 'dump', 'bmc', 'bmc_user')


def option_like(params):
    """The first parameter value that torvin would read as an option, as
    (parameter, value), or None."""
    for name in OPERANDS:
        value = params.get(name)
        if value is not None and str(value).startswith('-'):
            return name, value
    for value in params['classes']:
        if str(value).startswith('-'):
            return 'classes', value
    return None


def main():
    module = AnsibleModule(
        argument_spec=dict(
            source=dict(type='str', default='live', choices=list(SOURCE_ARGS)),
            profile=dict(type='path'),
            dump=dict(type='path'),
            bmc=dict(type='str'),
            bmc_user=dict(type='str'),
            bmc_password=dict(type='str', no_log=True),
            bmc_cipher_suite=dict(type='int', choices=[3, 17], default=3),
            classes=dict(type='list', elements='str', default=[]),
            torvin=dict(type='str', default='torvin'),
            timeout=dict(type='int', default=300),
            out=dict(type='path'),
        ),
        required_if=[
            ('source', 'profile', ['profile']),
            ('source', 'dump', ['dump']),
            ('source', 'bmc', ['profile', 'bmc', 'bmc_user', 'bmc_password']),
        ],
        supports_check_mode=True,
    )
    p = module.params
    refused = option_like(p)
    if refused:
        module.fail_json(msg='%s: %r begins with "-", which torvin would take for an option; refused'
                         % refused, changed=False)
    torvin = p['torvin'] if '/' in p['torvin'] else module.get_bin_path(p['torvin'], required=True)
    cmd = [torvin, 'query', '--format', 'json'] + SOURCE_ARGS[p['source']](p) + ['--'] + list(p['classes'])
    # The password stays out of torvin's environment unless a BMC is asked.
    environ = dict(os.environ)
    environ.pop('TORVIN_BMC_PASSWORD', None)
    if p['source'] == 'bmc':
        environ['TORVIN_BMC_PASSWORD'] = p['bmc_password']
    started = time.monotonic()
    try:
        done = subprocess.run(cmd, env=environ, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=p['timeout'], check=False)
        rc, out, err = done.returncode, done.stdout.decode('utf-8', 'replace'), done.stderr.decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        module.fail_json(msg='torvin did not finish within %d s (timeout) and was stopped' % p['timeout'],
                         changed=False, cmd=cmd, rc=-1, problems=[], torvin_seconds=p['timeout'])
    except OSError as e:
        module.fail_json(msg='cannot run %s: %s' % (torvin, e), changed=False, cmd=cmd, rc=-1, problems=[],
                         torvin_seconds=0)
    seconds = round(time.monotonic() - started, 6)

    document = None
    try:
        document = json.loads(out) if out else None
    except ValueError:
        pass
    problems = document.get('problems', []) if isinstance(document, dict) else []
    result = dict(changed=False, cmd=cmd, rc=rc, problems=problems, torvin_seconds=seconds)
    if rc != 0:
        module.fail_json(msg=torvin_message(err, rc), stderr=err, **result)
    if not isinstance(document, dict) or not document.get('queries'):
        module.fail_json(msg='torvin printed no document: %s' % torvin_message(err, rc), stderr=err, **result)
    if problems:
        module.fail_json(msg='torvin could not read: %s' % json.dumps(problems), stderr=err, **result)
    try:
        facts = firmware_facts(document)
    except (KeyError, TypeError, IndexError) as e:
        module.fail_json(msg='torvin printed a document of another layout: %s' % e, stderr=err, **result)
    if p['out']:
        # For the action plugin, which writes it on the controller and
        # takes it out of the result.
        result['document'] = host_document(document)
    module.exit_json(ansible_facts=dict(firmware=facts), **result)


def host_document(document):
    """torvin's document as the host's file keeps it: without the log and the
    run's time, which change on every run."""
    kept = dict((key, value) for key, value in document.items() if key != 'log')
    if isinstance(kept.get('source'), dict):
        kept['source'] = dict((k, v) for k, v in kept['source'].items() if k != 'time')
    return kept


if __name__ == '__main__':
    main()
