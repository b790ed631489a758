#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""replay_commands.py: the host programs a traced backup run started, as a
shell script that starts them again directly, in the same order, in the same
directories, with the renames and deletions the run made between them.

    replay_commands.py TRACE START_DIR BUILD_DIR > replay.sh

TRACE is the output of
    strace -f -y -s 1000000 -e trace=execve,chdir,clone,clone3,fork,vfork,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir -o TRACE ...
(-y: a name relative to a directory's descriptor is taken in that directory).
Programs under BUILD_DIR (qmbackup itself, the bridges) are left out: what
is left is the archivers' and the reader's own work. A program that execs
another in its place (a wrapper script such as lha's or 7z's) is one
command: only the first program a process becomes is replayed. Only the
renames and deletions of the run's own processes (qmbackup and the bridges)
are replayed, with the directories they make and remove (the run's work
directory): the archivers make theirs again themselves.

A command started under a bridge (an archiver) writes to the script's own
output, as it wrote to the channel the bridge was given; one qmbackup
started itself (the reader) writes to /dev/null, as its output is only
kept. So the script run with its output on a pseudo-terminal gives what
the archivers cost on a terminal, with nothing of ours reading it.
"""
import ast
import re
import shlex
import sys

trace, start, build = sys.argv[1], sys.argv[2], sys.argv[3]
cwd = {}
ours = {}       # pid -> whether it runs one of our programs now
replayed = set()  # pids whose host program is already in the script
bridged = set()   # pids of a bridge or started under one
root = None       # qmbackup's own pid
out = ["#!/bin/sh", "# replayed host commands of one backup run"]
line_re = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')


def strings(args):
    """The C strings and string arrays of a syscall's arguments."""
    found = []
    for m in re.finditer(r'\[(?:"(?:[^"\\]|\\.)*"(?:\.\.\.)?(?:, )?)*\]|"(?:[^"\\]|\\.)*"', args):
        text = m.group(0).replace('"...', '"')
        try:
            found.append(ast.literal_eval(text))
        except (ValueError, SyntaxError):
            found.append(None)
    return found


def absolute(pid, path, args=""):
    """path as the call took it: relative to the directory of its first
    argument's descriptor (strace -y shows its path), else to the cwd."""
    if path.startswith("/"):
        return path
    at = re.match(r'\s*\d+<([^>]*)>', args)
    return (at.group(1) if at else cwd.get(pid, start)).rstrip("/") + "/" + path


def whole_lines(path):
    """The trace's lines, a call that strace split into "<unfinished ...>"
    and "<... call resumed>" (another process ran meanwhile, as a parent
    does while a vfork child starts) put back together."""
    pending = {}
    for raw in open(path, encoding="utf-8", errors="replace"):
        raw = raw.rstrip("\n")
        cut = re.match(r'^(\d+)\s+(.*) <unfinished \.\.\.>$', raw)
        if cut:
            pending[cut.group(1)] = cut.group(2)
            continue
        resumed = re.match(r'^(\d+)\s+<\.\.\. \w+ resumed>(.*)$', raw)
        if resumed and resumed.group(1) in pending:
            yield resumed.group(1) + " " + pending.pop(resumed.group(1)) + resumed.group(2)
            continue
        yield raw


for raw in whole_lines(trace):
    m = line_re.match(raw)
    if not m:
        continue
    pid, call, args, ret = m.group(1), m.group(2), m.group(3), int(m.group(4))
    ours.setdefault(pid, True)  # the first process is qmbackup
    root = root or pid
    if ret < 0:
        continue
    if call in ("clone", "clone3", "fork", "vfork"):
        # A vfork parent's call ends only once the child has execed: what
        # the child did by then (its chdir, its exec) stands.
        cwd.setdefault(str(ret), cwd.get(pid, start))
        ours.setdefault(str(ret), ours.get(pid, True))
        if pid in bridged:
            bridged.add(str(ret))
    elif call == "chdir":
        cwd[pid] = absolute(pid, strings(args)[0])
    elif call == "execve":
        s = strings(args)
        if len(s) < 2 or s[1] is None:
            continue
        prog, argv = s[0], s[1]
        ours[pid] = prog.startswith(build.rstrip("/") + "/")
        if ours[pid] and pid != root:
            bridged.add(pid)
        if ours[pid] or pid in replayed:
            continue
        replayed.add(pid)
        out.append("(cd %s && exec %s)%s || true"
                   % (shlex.quote(cwd.get(pid, start)), " ".join(shlex.quote(a) for a in [prog] + argv[1:]),
                      " 2>&1" if pid in bridged else " >/dev/null 2>&1"))
    elif not ours.get(pid, True):
        continue
    elif call in ("rename", "renameat", "renameat2"):
        s = [x for x in strings(args) if isinstance(x, str)]
        if len(s) == 2:
            out.append("mv -f %s %s" % (shlex.quote(absolute(pid, s[0])), shlex.quote(absolute(pid, s[1]))))
    elif call in ("mkdir", "mkdirat"):
        s = [x for x in strings(args) if isinstance(x, str)]
        if s:
            out.append("mkdir -p %s" % shlex.quote(absolute(pid, s[0], args)))
    elif call == "rmdir" or (call == "unlinkat" and "AT_REMOVEDIR" in args):
        s = [x for x in strings(args) if isinstance(x, str)]
        if s:
            out.append("rmdir %s 2>/dev/null" % shlex.quote(absolute(pid, s[0], args)))
    elif call in ("unlink", "unlinkat"):
        s = [x for x in strings(args) if isinstance(x, str)]
        if s:
            out.append("rm -f %s" % shlex.quote(absolute(pid, s[0], args)))
print("\n".join(out))
