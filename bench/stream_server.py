"""Loopback server for bench_response --live; prints its port.

GET /text?bytes=N   a text/plain body of N bytes, as fast as the client takes it
GET /sse?rate=R&seconds=S   R events a second for S seconds (a batch every 10 ms), then closes
POST /echo          the number of body bytes it read, as JSON
"""
import http.server
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/text":
            total = int(query.get("bytes", "1000000"))
            line = b"2026-12-16 10:00:00 INFO a line of a log that streams, served at full speed\n"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(total))
            self.end_headers()
            block = line * (65536 // len(line))
            sent = 0
            while sent < total:
                piece = block[: total - sent]
                self.wfile.write(piece)
                sent += len(piece)
            return
        rate = int(query.get("rate", "10000"))
        seconds = float(query.get("seconds", "10"))
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        batch = max(1, rate // 100)
        start = time.monotonic()
        index = 0
        while time.monotonic() - start < seconds:
            events = b"".join(b"id: %d\ndata: {\"n\": %d}\n\n" % (index + i, index + i) for i in range(batch))
            self.wfile.write(events)
            self.wfile.flush()
            index += batch
            wait = start + index / rate - time.monotonic()
            if wait > 0:
                time.sleep(wait)
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        left = length
        while left > 0:
            left -= len(self.rfile.read(min(left, 1 << 20)))
        body = b'{"received": %d}' % length
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
