#!/usr/bin/python
# Writes one CSV (and JSON Lines) of every host's firmware and parts, for a CMDB.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: firmware_export
short_description: One CSV of the firmware and parts of every host, for a CMDB
description:
  - Reads the host files M(torvin.fleet.torvin_facts) wrote into I(src) (its option C(out)) and
    writes one row per instance of every host into I(csv), and one JSON object per row into
    I(jsonl) when given; that is what a CMDB imports.
  - Columns, in this order; the file's first row names them. C(host), C(class), C(node), C(name),
    C(id) (what tells apart instances of one class, node and name, as torvin's metrics label
    them), C(kind) (C(firmware) for what has a version, C(part) for the rest), C(version),
    C(build_number), C(manufacturer) (C(vendor) for parts), C(release_date) (ISO 8601),
    C(part_number), C(fru_number), C(serial_number), C(product_name), C(torvin_version).
    An empty cell is a property the instance does not have or left empty.
  - Texts are trimmed of blanks and control characters; a cell that a spreadsheet would take for a
    formula gets a leading single quote (one that begins with C(=), C(+), C(@), or with C(-) and
    an expression after it, as in C(-1.07) or C(-SUM(A1))); other texts, such as the BIOS version
    C(-[D6E150AUS-1.07]-), are written as they are, and JSON Lines keeps every text. The CSV is
    UTF-8 with CR LF line ends (RFC 4180).
  - The files hold the last inventory each host delivered; a host without a file is named in
    C(missing). A file is rewritten, and the task changed, only when its content changes.
version_added: "1.0.0"
attributes:
  check_mode:
    support: full
    description: In check mode nothing is written; changed says whether a file would change.
  diff_mode:
    support: none
author:
  - The torvin developers
options:
  src:
    description: The folder of the host files.
    type: path
    required: true
  hosts:
    description: The hosts to export, in this order.
    type: list
    elements: str
    required: true
  csv:
    description: Where to write the CSV.
    type: path
    required: true
  jsonl:
    description: Where to write the same rows as JSON Lines, one object a line.
    type: path
'''

EXAMPLES = r'''
- name: One CSV of the fleet
  torvin.fleet.firmware_export:
    src: /srv/firmware
    hosts: "{{ groups.servers }}"
    csv: /srv/firmware.csv
'''

RETURN = r'''
rows:
  description: How many rows the CSV has, its heading apart.
  returned: always
  type: int
missing:
  description: The hosts without a file in I(src).
  returned: always
  type: list
  elements: str
'''

import csv
import io
import json
import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvin.fleet.plugins.module_utils.firmware import (
    csv_cell, replace_if_changed, firmware_facts, instance_keys, version_of)

COLUMNS = ['host', 'class', 'node', 'name', 'id', 'kind', 'version', 'build_number', 'manufacturer',
           'release_date', 'part_number', 'fru_number', 'serial_number', 'product_name', 'torvin_version']


def rows_of(host, facts):
    instances = facts['instances']
    torvin_version = (facts.get('source') or {}).get('torvin_version')
    for instance, ((cls, node, name), ident) in zip(instances, instance_keys(instances)):
        version = version_of(instance)
        yield dict(host=host, **{'class': cls}, node=node, name=name, id=ident,
                   kind='firmware' if version is not None else 'part',
                   version=instance.get('version', instance.get('version_string')),
                   build_number=instance.get('build_number'),
                   manufacturer=instance.get('manufacturer', instance.get('vendor')),
                   release_date=instance.get('release_date', instance.get('build_date')),
                   part_number=instance.get('part_number'), fru_number=instance.get('fru_number'),
                   serial_number=instance.get('serial_number'), product_name=instance.get('product_name'),
                   torvin_version=torvin_version)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            src=dict(type='path', required=True),
            hosts=dict(type='list', elements='str', required=True),
            csv=dict(type='path', required=True),
            jsonl=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    p = module.params
    rows = []
    missing = []
    for host in p['hosts']:
        path = os.path.join(p['src'], host + '.json')
        if '/' in host or host.startswith('.') or not os.path.isfile(path):
            missing.append(host)
            continue
        try:
            with open(path, encoding='utf-8') as f:
                facts = firmware_facts(json.load(f))
        except (IOError, OSError, ValueError, KeyError, TypeError, IndexError) as e:
            module.fail_json(msg='%s: not a host file torvin_facts wrote: %s' % (path, e))
        rows.extend(rows_of(host, facts))
    out = io.StringIO(newline='')
    table = csv.writer(out)
    table.writerow(COLUMNS)
    for row in rows:
        table.writerow([csv_cell(row[c]) for c in COLUMNS])
    changed = replace_if_changed(p['csv'], out.getvalue(), module.check_mode)
    if p['jsonl']:
        text = ''.join(json.dumps(row, sort_keys=False) + '\n' for row in rows)
        changed = replace_if_changed(p['jsonl'], text, module.check_mode) or changed
    module.exit_json(changed=changed, rows=len(rows), missing=missing)


if __name__ == '__main__':
    main()
