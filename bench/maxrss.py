#!/usr/bin/env python3
"""Runs a command and prints the peak resident memory of it (and anything it waited for) in kB.

Usage: bench/maxrss.py COMMAND [ARGS...]. The command's own output is discarded; its exit code
is passed on, so a failing run is not mistaken for a measurement."""
import resource
import subprocess
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__)
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
# On Linux ru_maxrss is in kilobytes.
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(status)
