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
    class, node and name; every instance of it on a host counts (two drives of one model, told
    apart by serial number or place, as torvin's metrics label them with C(id)).
  - A component's version is its C(version) (C(version_string) for CIM software identities), else
    its C(build_number) (the diagnostics firmware has an empty version).
  - A component's baseline is the version I(baseline) gives for its name or class, else the
    version most instances run (of two equally common, the newer). A host with an instance whose
    version sorts before the baseline is behind, one after it ahead; a host without the component
    is not counted.
  - Writes the report as JSON and as CSV (one row per host and instance) on the host the module
    runs on, normally the controller (a play on C(localhost)); a report is rewritten, and the task
    changed, only when its content changes.
  - A CSV cell that a spreadsheet would take for a formula, one that begins with C(=), C(+),
    C(@), a tab or a carriage return, or with C(-) and an expression after it (C(-1.07),
    C(-SUM(A1)), C(-cmd|...)), is written with a leading single quote; other texts, such as
    C(-[D6E150AUS-1.07]-), are written as they are, and the JSON report has every text as it is.
version_added: "1.0.0"
attributes:
  check_mode:
    support: full
    description: In check mode the report is made and changed says whether the files would change.
  diff_mode:
    support: none
author:
  - The torvin developers
options:
  firmware:
    description:
      - The firmware facts by host name (C(ansible_facts.firmware) of each).
    type: dict
    required: true
  hosts:
    description:
      - Every host the report is about; those without facts in I(firmware) are named missing.
    type: list
    elements: str
    default: []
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
      - Each version is a text. A number is refused, since YAML reads C(1.10) as the number 1.1,
        another version; write C("1.10"). A name that no host's component or class has is refused.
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
# In a play on localhost, after the hosts' facts were collected.
- name: Hosts behind the most common versions, BIOS held to 1.07
  torvin.fleet.firmware_drift:
    firmware: "{{ dict(groups.servers | zip(groups.servers | map('extract', hostvars, ['ansible_facts', 'firmware']))) }}"
    hosts: "{{ groups.servers }}"
    baseline:
      System BIOS: "1.07"
    json_report: drift.json
    csv_report: drift.csv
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
            "instances": [{"host": "host007", "id": "SN7", "version": "1.05", "status": "behind"}],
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
import io
import json
from collections import Counter

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.torvin.fleet.plugins.module_utils.firmware import (
    csv_cell, replace_if_changed, instance_keys, version_key, version_of)


def versions_by_component(firmware):
    """component -> host -> [(id, version)]: every instance of a host counts,
    two drives of one model with their own versions included."""
    found = {}
    for host in sorted(firmware):
        instances = (firmware[host] or {}).get('instances', [])
        for instance, (component, ident) in zip(instances, instance_keys(instances)):
            version = version_of(instance)
            if version is not None:
                found.setdefault(component, {}).setdefault(host, []).append((ident, version))
    return found


class BaselineError(Exception):
    pass


def checked_baseline(given, components):
    """The baseline as texts, by component name or class. A number is refused
    (YAML makes 1.10 the number 1.1, which is another version), and so is a
    name no host's component has (a misspelt one would hold nothing)."""
    names = set(name for _, _, name in components) | set(cls for cls, _, _ in components)
    for key, value in given.items():
        if isinstance(value, bool) or not isinstance(value, str):
            raise BaselineError('baseline %r: %r is a %s, not a version text; quote it ("%s")'
                                % (key, value, type(value).__name__, value))
        if key not in names:
            raise BaselineError('baseline %r names no component or class of the hosts; they have: %s'
                                % (key, ', '.join(sorted(names))))
    return given


def baseline_of(component, hosts, given):
    cls, _, name = component
    if name in given:
        return given[name], 'given'
    if cls in given:
        return given[cls], 'given'
    counts = Counter(v for found in hosts.values() for _, v in found)
    return max(counts, key=lambda v: (counts[v], version_key(v))), 'most common'


def drift_report(firmware, missing, given):
    found = versions_by_component(firmware)
    given = checked_baseline(given, found)
    components = []
    behind_hosts = set()
    for component, hosts in sorted(found.items()):
        baseline, origin = baseline_of(component, hosts, given)
        versions = {}
        instances = []
        behind = set()
        ahead = set()
        for host, found_on_host in sorted(hosts.items()):
            for ident, version in found_on_host:
                versions.setdefault(version, [])
                if host not in versions[version]:
                    versions[version].append(host)
                order = (version_key(version) > version_key(baseline)) - (version_key(version) < version_key(baseline))
                status = {-1: 'behind', 0: 'current', 1: 'ahead'}[order]
                (behind if order < 0 else ahead if order > 0 else set()).add(host)
                instances.append(dict(host=host, id=ident, version=version, status=status))
        behind_hosts.update(behind)
        components.append(dict(zip(('class', 'node', 'name'), component),
                               baseline=baseline, baseline_from=origin, versions=versions,
                               instances=instances, behind=sorted(behind), ahead=sorted(ahead - behind)))
    return dict(components=components, hosts_behind=sorted(behind_hosts), missing=sorted(missing))


def summary_of(report):
    lines = []
    for c in report['components']:
        if not c['behind']:
            continue
        where = c['class'] + (', node ' + c['node'] if c['node'] else '')
        behind = ['%s (%s)' % (i['host'], i['version']) for i in c['instances'] if i['status'] == 'behind']
        lines.append('%s (%s): baseline %s (%s); behind: %s' % (
            c['name'], where, c['baseline'], c['baseline_from'], ', '.join(behind)))
    if report['missing']:
        lines.append('no firmware facts: ' + ', '.join(report['missing']))
    return lines


def csv_text(report):
    out = io.StringIO(newline='')
    rows = csv.writer(out)
    rows.writerow(['host', 'class', 'node', 'name', 'version', 'baseline', 'status', 'id'])
    for c in report['components']:
        for i in c['instances']:
            row = [i['host'], c['class'], c['node'], c['name'], i['version'], c['baseline'], i['status'], i['id']]
            rows.writerow([csv_cell(cell) for cell in row])
    return out.getvalue()


def main():
    module = AnsibleModule(
        argument_spec=dict(
            firmware=dict(type='dict', required=True),
            hosts=dict(type='list', elements='str', default=[]),
            missing=dict(type='list', elements='str', default=[]),
            baseline=dict(type='dict', default={}),
            json_report=dict(type='path'),
            csv_report=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    p = module.params
    missing = set(p['missing']) | set(h for h in p['hosts'] if h not in p['firmware'])
    try:
        report = drift_report(p['firmware'], missing, p['baseline'])
    except BaselineError as e:
        module.fail_json(msg=str(e))
    report['summary'] = summary_of(report)
    changed = False
    if p['json_report']:
        text = json.dumps(report, indent=2, sort_keys=True) + '\n'
        changed = replace_if_changed(p['json_report'], text, module.check_mode) or changed
    if p['csv_report']:
        changed = replace_if_changed(p['csv_report'], csv_text(report), module.check_mode) or changed
    module.exit_json(changed=changed, **report)


if __name__ == '__main__':
    main()
