# Runs the torvin_facts module where the task runs and, with `out`, writes the
# host's file on the controller: one task per host, no task or template over
# the whole fleet, and changed only when the file's content changes.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import tempfile

from ansible.errors import AnsibleActionFail
from ansible.module_utils.common.text.converters import to_native
from ansible.plugins.action import ActionBase


def file_name_of(host):
    """The host's file name; a host name that would leave the folder is refused."""
    if not host or '/' in host or host.startswith('.') or '\0' in host:
        raise AnsibleActionFail('host name %r cannot be a file name' % host)
    return host + '.json'


def write_if_changed(path, text, check_mode):
    """Writes `text` to `path` (beside and renamed, so that a reader never
    sees half a file) unless the file holds it already; whether it changed."""
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return False
    except (IOError, OSError):
        pass
    if check_mode:
        return True
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=folder, prefix='.', suffix='.tmp')
    try:
        with os.fdopen(fd, 'w', encoding='utf-8') as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise
    return True


class ActionModule(ActionBase):
    _supports_check_mode = True

    def run(self, tmp=None, task_vars=None):
        result = super(ActionModule, self).run(tmp, task_vars)
        args = dict(self._task.args)
        result.update(self._execute_module(module_name='torvin.fleet.torvin_facts', module_args=args,
                                           task_vars=task_vars))
        document = result.pop('document', None)
        out = args.get('out')
        if result.get('failed') or not out or document is None:
            return result
        try:
            path = os.path.join(os.path.expanduser(out), file_name_of(self._task_vars_host(task_vars)))
            text = json.dumps(document, indent=2, sort_keys=True) + '\n'
            result['changed'] = write_if_changed(path, text, self._task.check_mode)
            result['file'] = path
        except (IOError, OSError) as e:
            result.update(failed=True, msg='cannot write the host file in %s: %s' % (out, to_native(e)))
        return result

    @staticmethod
    def _task_vars_host(task_vars):
        return (task_vars or {}).get('inventory_hostname', '')
