# The firmware facts of one host, made from the document `torvin query
# --format json` prints, and what the drift report and the export need of
# them.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os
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
    'Torvin_SoftwareIdentity': 'software',
}
# Parts among the VPD instances, by their names ("DIMM 2", "Node 2: DIMM 1").
VPD_PARTS = {
    'dimms': re.compile(r'^(Node \d+ ?: ?)?DIMM \d+$'),
    'power_supplies': re.compile(r'^(Node \d+ ?: ?)?Power Supply \d+$'),
}

_WORD_START = re.compile(r'(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])')
# Control characters and the blanks around a text: SMBIOS and the SP pad
# their fields ("Node 1 : ", " ") and leave bytes such as \u0002 in them.
_CONTROL = re.compile(r'[\x00-\x1f\x7f]')
# A CIM datetime: yyyymmddhhmmss.mmmmmm, then +/- and the offset in minutes.
_CIM_DATETIME = re.compile(r'^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})\.(\d{6})([+-])(\d{3})$')


def snake_case(name):
    """CIM property names as Ansible facts name things: SourceNode is
    source_node, FRUNumber fru_number, PrimaryBIOS primary_bios."""
    return _WORD_START.sub('_', name).lower()


def iso_datetime(text):
    """A CIM datetime in ISO 8601 (20100329000000.000000+000 is
    2010-03-29T00:00:00+00:00); a date alone when the time is midnight UTC
    would hide the offset, so the full form is always given. Text that is no
    CIM datetime is returned as it is."""
    m = _CIM_DATETIME.match(text)
    if not m:
        return text
    year, month, day, hour, minute, second, micro, sign, offset = m.groups()
    offset = int(offset)
    iso = '%s-%s-%sT%s:%s:%s' % (year, month, day, hour, minute, second)
    if micro != '000000':
        iso += '.' + micro
    return iso + '%s%02d:%02d' % (sign, offset // 60, offset % 60)


def fact_value(prop):
    value = prop.get('value')
    if not isinstance(value, str):
        return value
    if prop.get('type') == 'datetime':
        return iso_datetime(value)
    return _CONTROL.sub('', value).strip()


def instance_facts(instance):
    """One instance of the document as a flat dictionary: `class`, then every
    property under its snake_case name, texts trimmed of blanks and control
    characters, datetimes in ISO 8601."""
    facts = {'class': instance['class']}
    for prop in instance['properties']:
        facts[snake_case(prop['name'])] = fact_value(prop)
    return facts


def source_facts(source):
    if not isinstance(source, dict):
        return source
    return dict((snake_case(key), value) for key, value in source.items())


def firmware_facts(document):
    """The facts of a host from torvin's document: the instances of its last
    query, by class as SINGLE_CLASSES, LIST_CLASSES and VPD_PARTS say, and all
    of them in delivery order under `instances`; torvin's `source` (its keys
    in snake_case) and `problems`."""
    instances = [instance_facts(i) for i in document['queries'][-1]['instances']]
    facts = {
        'source': source_facts(document.get('source')),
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
    """What a fleet compares across hosts, as `torvin diff` matches
    instances: class, node (source_node) and name (software_element_id or
    element_name for classes without one)."""
    name = instance.get('name')
    for other in ('software_element_id', 'element_name'):
        if name is None:
            name = instance.get(other)
    node = instance.get('source_node')
    return (instance['class'], '' if node is None else str(node), '' if name is None else str(name))


# What tells apart instances of one component on one host, as torvin's
# metrics label them: the first of these that is not blank.
DISTINGUISHING = ('device_id', 'instance_id', 'fru_device_id', 'serial_number', 'slot_number')


def instance_keys(instances):
    """Each instance's key within its host: its component and `id` (the
    first DISTINGUISHING value, else its place, 1, 2, ..., among the
    instances of its component; `#2` after an id given twice)."""
    seen = {}
    keys = []
    for instance in instances:
        component = component_of(instance)
        ident = ''
        for prop in DISTINGUISHING:
            value = instance.get(prop)
            if value is not None and str(value).strip():
                ident = str(value).strip()
                break
        nth = seen[(component, ident)] = seen.get((component, ident), 0) + 1
        if not ident:
            ident = str(nth)
        elif nth > 1:
            ident += '#%d' % nth
        keys.append((component, ident))
    return keys


def version_of(instance):
    """The version a component is compared by: Version (VersionString for
    CIM's software identities), else its build number (the diagnostics
    firmware has an empty Version and is told by its build); None when the
    instance has neither."""
    for prop in ('version', 'version_string', 'build_number'):
        value = instance.get(prop)
        if value is not None and str(value).strip():
            return str(value).strip()
    return None


_VERSION_PIECE = re.compile(r'\d+|[^\d.\-_ ]+')


def version_key(version):
    """A sort key that orders firmware versions as people read them: 1.10
    after 1.9, 2.01(b) after 2.01. Numbers compare as numbers and come after
    letters at the same place (1.2 before 1.2.1, 1.2A before 1.2.1)."""
    key = []
    for piece in _VERSION_PIECE.findall(str(version)):
        key.append((1, int(piece), '') if piece.isdigit() else (0, 0, piece))
    return key


# A spreadsheet takes a cell that begins with one of these for a formula
# (=HYPERLINK(...), +cmd|...); host names and device fields come from the
# hosts, so such a cell is written with a leading single quote, which makes
# it text.
FORMULA_STARTS = ('=', '+', '@', '\t', '\r')
# A leading minus makes a formula only when an expression follows it, after
# any further signs: a number (-1.07, -.5, --1), a bracket, a quoted text or
# an absolute reference, a name called or joined to others (-SUM(...),
# -cmd|' /C calc'!A0, -A1+A2), or a name or cell alone (-A1). Texts such as
# the BIOS version -[D6E150AUS-1.07]-, "--" or "- none -" are no expression
# and stay as they are.
_MINUS_FORMULA = re.compile(
    r'''-[\s+\-]*(?:\.?\d|[("'$=@]|[A-Za-z_][\w.]*\s*(?:[(|!:]|[-+*/^&<>=%,;]\s*\S|$))''')


def csv_cell(value):
    text = '' if value is None else str(value)
    if text.startswith(FORMULA_STARTS) or _MINUS_FORMULA.match(text):
        return "'" + text
    return text


def replace_if_changed(path, text, check_mode):
    """Whether the file at `path` would change to `text`; unless in check
    mode it is then written beside and renamed, so a reader never sees half
    of it."""
    try:
        with open(path, newline='', encoding='utf-8') as f:
            if f.read() == text:
                return False
    except (IOError, OSError):
        pass
    if not check_mode:
        with open(path + '.tmp', 'w', newline='', encoding='utf-8') as f:
            f.write(text)
        os.replace(path + '.tmp', path)
    return True
