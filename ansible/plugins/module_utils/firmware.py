# The firmware facts of one host, made from the document `torvin query
# --format json` prints, and what the drift report needs of them.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import re

# Where the instances of a class are found in the facts besides
# `instances`: classes a server has one of per node give the first delivered
# (node 1's) as a dictionary, so that a playbook writes
# ansible_facts.firmware.bios.version.
SINGLE_CLASSES = {
    'VeltroSG_SystemBIOSElement': 'bios',
    'VeltroSG_DiagnosticVPD': 'diagnostics',
    'VeltroSG_SPROMFirmwareVPDMain': 'sp_main',
    'VeltroSG_SPROMFirmwareVPDBootROM': 'sp_boot_rom',
    'VeltroSG_HardwareRevisionLevel': 'sp_hardware',
    'VeltroSG_Vexa': 'vexa',
}
# Classes a server has several of: lists, empty when there are none.
LIST_CLASSES = {
    'VeltroSG_Vpd': 'vpd',
    'VeltroSG_USBTapeFirmwareElement': 'tape_drives',
    'VeltroSG_IPMIFRU': 'ipmi_frus',
}
# Parts among the VPD instances, by their names ("DIMM 2", "Node 2: DIMM 1").
VPD_PARTS = {
    'dimms': re.compile(r'^(Node \d+ ?: ?)?DIMM \d+$'),
    'power_supplies': re.compile(r'^(Node \d+ ?: ?)?Power Supply \d+$'),
}

_WORD_START = re.compile(r'(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])')


def snake_case(name):
    """CIM property names as Ansible facts name things: SourceNode is
    source_node, FRUNumber fru_number, PrimaryBIOS primary_bios."""
    return _WORD_START.sub('_', name).lower()


def instance_facts(instance):
    """One instance of the document as a flat dictionary: `class`, then every
    property under its snake_case name with its value as torvin gave it."""
    facts = {'class': instance['class']}
    for prop in instance['properties']:
        facts[snake_case(prop['name'])] = prop['value']
    return facts


def firmware_facts(document):
    """The facts of a host from torvin's document: the instances of its last
    query, by class as SINGLE_CLASSES, LIST_CLASSES and VPD_PARTS say, and all
    of them in delivery order under `instances`; torvin's `source` and
    `problems` as it gave them."""
    instances = [instance_facts(i) for i in document['queries'][-1]['instances']]
    facts = {
        'source': document.get('source'),
        'problems': document.get('problems', []),
        'instances': instances,
    }
    for key in LIST_CLASSES.values():
        facts[key] = []
    for key in VPD_PARTS:
        facts[key] = []
    for instance in instances:
        cls = instance['class']
        if cls in SINGLE_CLASSES:
            facts.setdefault(SINGLE_CLASSES[cls], instance)
        elif cls in LIST_CLASSES:
            facts[LIST_CLASSES[cls]].append(instance)
        if cls == 'VeltroSG_Vpd':
            for key, pattern in VPD_PARTS.items():
                if pattern.match(str(instance.get('name', ''))):
                    facts[key].append(instance)
    return facts


def component_of(instance):
    """What tells an instance from the others of a host, as `torvin diff`
    matches them: class, node (source_node) and name (software_element_id
    for classes without one)."""
    name = instance.get('name')
    if name is None:
        name = instance.get('software_element_id', '')
    node = instance.get('source_node')
    return (instance['class'], '' if node is None else str(node), str(name))


_VERSION_PIECE = re.compile(r'\d+|[^\d.\-_ ]+')


def version_key(version):
    """A sort key that orders firmware versions as people read them: 1.10
    after 1.9, 2.01(b) after 2.01. Numbers compare as numbers and come after
    letters at the same place (1.2 before 1.2.1, 1.2A before 1.2.1)."""
    key = []
    for piece in _VERSION_PIECE.findall(str(version)):
        key.append((1, int(piece), '') if piece.isdigit() else (0, 0, piece))
    return key
