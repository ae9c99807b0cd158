#!/usr/bin/python
# Writes the firmware facts of many hosts, one JSON file per host, in one run.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: firmware_files
short_description: One JSON file per host of the hosts' firmware facts
description:
  - Writes the firmware facts of every host given (what M(torvin.fleet.torvin_facts) set) into
    I(dest), as C(HOST.json), in one run on the host the module runs on, normally the controller
    (C(delegate_to) C(localhost), C(run_once) C(true)). One run for the whole fleet costs far less
    than a copy task per host.
  - A file is rewritten only when its content changes.
version_added: "1.0.0"
author:
  - The torvin developers
options:
  firmware:
    description:
      - The firmware facts by host name (C(ansible_facts.firmware) of each).
    type: dict
    required: true
  dest:
    description:
      - The folder of the files; made when it is missing.
    type: path
    required: true
'''

EXAMPLES = r'''
- name: One JSON file per host
  torvin.fleet.firmware_files:
    firmware: "{{ dict(ansible_play_hosts | zip(ansible_play_hosts | map('extract', hostvars, ['ansible_facts', 'firmware']))) }}"
    dest: /srv/firmware
  run_once: true
  delegate_to: localhost
'''

RETURN = r'''
written:
  description: The files written or rewritten.
  returned: always
  type: list
  elements: str
'''

import json
import os

from ansible.module_utils.basic import AnsibleModule


def main():
    module = AnsibleModule(
        argument_spec=dict(
            firmware=dict(type='dict', required=True),
            dest=dict(type='path', required=True),
        ),
        supports_check_mode=True,
    )
    dest = module.params['dest']
    firmware = module.params['firmware']
    # Host names become file names: none may leave the folder.
    for host in firmware:
        if not host or '/' in host or host.startswith('.') or '\0' in host:
            module.fail_json(msg='host name %r cannot be a file name in %s' % (host, dest))
    written = []
    if not module.check_mode:
        os.makedirs(dest, exist_ok=True)
    for host in sorted(firmware):
        path = os.path.join(dest, host + '.json')
        text = json.dumps(firmware[host], indent=4, sort_keys=True) + '\n'
        try:
            with open(path) as f:
                if f.read() == text:
                    continue
        except (IOError, OSError):
            pass
        written.append(path)
        if not module.check_mode:
            tmp = path + '.tmp'
            with open(tmp, 'w') as f:
                f.write(text)
            os.replace(tmp, path)
    module.exit_json(changed=bool(written), written=written)


if __name__ == '__main__':
    main()
