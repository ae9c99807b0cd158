#!/usr/bin/python
# Groups hosts by the firmware version of each component and names those behind.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: firmware_drift
short_description: Which hosts run firmware behind the fleet's baseline
description:
  - Takes the firmware facts of many hosts (what M(torvin.fleet.torvin_facts) set) and groups the
    hosts by each component's version. A component is what C(torvin diff) matches instances by,
    class, node and name.
  - A component's baseline is the version I(baseline) gives for its name or class, else the
    version most hosts run (of two equally common, the newer). A host whose version sorts before
    the baseline is behind, one after it ahead; a host without the component is not counted.
  - Writes the report as JSON and as CSV (one row per host and component) on the host the module
    runs on, normally the controller (C(delegate_to) C(localhost), C(run_once) C(true)).
  - A CSV cell that begins with C(=), C(+), C(-), C(@), a tab or a carriage return, which a
    spreadsheet would take for a formula, is written with a leading single quote; the JSON
    report has every text as it is.
version_added: "1.0.0"
author:
  - The torvin developers
options:
  firmware:
    description:
      - The firmware facts by host name (C(ansible_facts.firmware) of each).
    type: dict
    required: true
  missing:
    description:
      - Hosts that have no firmware facts (their collection failed); named in the report.
    type: list
    elements: str
    default: []
  baseline:
    description:
      - Versions to hold the hosts to, by component name (C(System BIOS)) or class
        (C(VeltroSG_SystemBIOSElement)); the name wins when both are given.
    type: dict
    default: {}
  json_report:
    description: Where to write the report as JSON.
    type: path
  csv_report:
    description: Where to write the report as CSV.
    type: path
'''

EXAMPLES = r'''
- name: Hosts behind the most common versions, BIOS held to 1.07
  torvin.fleet.firmware_drift:
    firmware: "{{ dict(ansible_play_hosts | zip(ansible_play_hosts | map('extract', hostvars, ['ansible_facts', 'firmware']))) }}"
    baseline:
      System BIOS: "1.07"
    json_report: drift.json
    csv_report: drift.csv
  run_once: true
  delegate_to: localhost
'''

RETURN = r'''
components:
  description: One entry per component that has a version on at least one host.
  returned: always
  type: list
  elements: dict
  sample: [{"class": "VeltroSG_SystemBIOSElement", "node": "1", "name": "System BIOS",
            "baseline": "1.07", "baseline_from": "given",
            "versions": {"1.05": ["host007"], "1.07": ["host001", "host002"]},
            "behind": ["host007"], "ahead": []}]
hosts_behind:
  description: Every host behind on at least one component, sorted.
  returned: always
  type: list
  elements: str
missing:
  description: The hosts without firmware facts.
  returned: always
  type: list
  elements: str
summary:
  description: One line per component with hosts behind, for a person.
  returned: always
  type: list
  elements: str
'''

import csv
import json
from collections import Counter

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvin.fleet.plugins.module_utils.firmware import component_of, version_key


def versions_by_component(firmware):
    found = {}
    for host in sorted(firmware):
        facts = firmware[host] or {}
        for instance in facts.get('instances', []):
            version = instance.get('version')
            if version is None or version == '':
                continue
            found.setdefault(component_of(instance), {})[host] = str(version)
    return found


def baseline_of(component, hosts, given):
    cls, _, name = component
    if name in given:
        return str(given[name]), 'given'
    if cls in given:
        return str(given[cls]), 'given'
    counts = Counter(hosts.values())
    return max(counts, key=lambda v: (counts[v], version_key(v))), 'most common'


def drift_report(firmware, missing, given):
    components = []
    behind_hosts = set()
    for component, hosts in sorted(versions_by_component(firmware).items()):
        baseline, origin = baseline_of(component, hosts, given)
        versions = {}
        for host, version in sorted(hosts.items()):
            versions.setdefault(version, []).append(host)
        behind = sorted(h for h, v in hosts.items() if version_key(v) < version_key(baseline))
        ahead = sorted(h for h, v in hosts.items() if version_key(v) > version_key(baseline))
        behind_hosts.update(behind)
        components.append(dict(zip(('class', 'node', 'name'), component),
                               baseline=baseline, baseline_from=origin,
                               versions=versions, behind=behind, ahead=ahead))
    return dict(components=components, hosts_behind=sorted(behind_hosts), missing=sorted(missing))


def summary_of(report):
    lines = []
    for c in report['components']:
        if not c['behind']:
            continue
        where = c['class'] + (', node ' + c['node'] if c['node'] else '')
        versions = {h: v for v, hs in c['versions'].items() for h in hs}
        lines.append('%s (%s): baseline %s (%s); behind: %s' % (
            c['name'], where, c['baseline'], c['baseline_from'],
            ', '.join('%s (%s)' % (h, versions[h]) for h in c['behind'])))
    if report['missing']:
        lines.append('no firmware facts: ' + ', '.join(report['missing']))
    return lines


# A spreadsheet takes a cell that begins with one of these for a formula
# (=HYPERLINK(...), +cmd|...); host names and device fields come from the
# hosts, so such a cell is written with a leading single quote, which makes
# it text.
FORMULA_STARTS = ('=', '+', '-', '@', '\t', '\r')


def csv_cell(value):
    text = str(value)
    return "'" + text if text.startswith(FORMULA_STARTS) else text


def write_csv(path, report):
    with open(path, 'w', newline='') as f:
        out = csv.writer(f)
        out.writerow(['host', 'class', 'node', 'name', 'version', 'baseline', 'status'])
        for c in report['components']:
            for version, hosts in sorted(c['versions'].items()):
                for host in hosts:
                    status = 'behind' if host in c['behind'] else 'ahead' if host in c['ahead'] else 'current'
                    row = [host, c['class'], c['node'], c['name'], version, c['baseline'], status]
                    out.writerow([csv_cell(cell) for cell in row])


def main():
    module = AnsibleModule(
        argument_spec=dict(
            firmware=dict(type='dict', required=True),
            missing=dict(type='list', elements='str', default=[]),
            baseline=dict(type='dict', default={}),
            json_report=dict(type='path'),
            csv_report=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    p = module.params
    report = drift_report(p['firmware'], p['missing'], p['baseline'])
    report['summary'] = summary_of(report)
    changed = False
    if not module.check_mode:
        if p['json_report']:
            with open(p['json_report'], 'w') as f:
                json.dump(report, f, indent=2, sort_keys=True)
                f.write('\n')
            changed = True
        if p['csv_report']:
            write_csv(p['csv_report'], report)
            changed = True
    module.exit_json(changed=changed, **report)


if __name__ == '__main__':
    main()
