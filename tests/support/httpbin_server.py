"""Debian's httpbin echo service on a free loopback port, which it prints on
stdout once it listens. Werkzeug's request log is left out."""
import logging
import sys

import lifeline

from httpbin.core import app
from werkzeug.serving import make_server

logging.getLogger("werkzeug").setLevel(logging.ERROR)
server = make_server("127.0.0.1", 0, app, threaded=True)
print(server.socket.getsockname()[1], flush=True)
sys.stdout.close()
lifeline.hold()
server.serve_forever()
