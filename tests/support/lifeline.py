"""Ends a test server when the test process that started it ends, however it
ends (killed, crashed, or done): the test holds the server's standard input
open, and its end closes it. On Linux the parent's death also sends SIGTERM."""
import ctypes
import os
import sys
import threading

PR_SET_PDEATHSIG = 1
SIGTERM = 15


def hold():
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, SIGTERM)
    except (OSError, AttributeError):
        pass
    if os.getppid() == 1:
        os._exit(0)  # the parent is gone already

    def watch():
        try:
            sys.stdin.buffer.read()
        finally:
            os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
